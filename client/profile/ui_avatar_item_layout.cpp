// Layout of a stock avatar: the picture in a round frame with a gold ring while chosen.
#include "client/profile/ui_avatar_item_layout.h"

#include "client/style/lobby_style.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI {

using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;

// Builds an avatar cell as round images stacked on a button, back to front: gold ring,
// field-coloured disc, picture. The parts are stored in the UIAvatarItem added to the button's
// object, whose SetSelected later shows or hides the ring.
UIAvatarItem* BuildUIAvatarItem(Engine::GameObject* parent) {
    auto* button = UiFactory::CreateButton(parent, "UIAvatarItem", "", Palette::Field);
    if (auto* text = button->gameObject()->Find("Text")) text->SetActive(false);
    auto* face = button->gameObject()->GetComponent<Engine::Image>();
    face->type = Engine::ImageType::Rounded;
    // Half of the 76 side, which turns the square face into a circle.
    face->cornerRadius = 38;
    UiFactory::Rect(button->gameObject())->sizeDelta = {76, 76};
    auto* size = button->gameObject()->AddComponent<Engine::LayoutElement>();
    size->preferredWidth = size->preferredHeight = 76;
    auto* item = button->gameObject()->AddComponent<UIAvatarItem>();
    item->button = button;
    auto* ring = UiFactory::CreateImage(button->gameObject(), "Border", Gold);
    ring->type = Engine::ImageType::Rounded;
    ring->cornerRadius = 38;
    ring->raycastTarget = false;
    ring->rectTransform()->Stretch();
    auto* inner = UiFactory::CreateImage(ring->gameObject(), "BorderInner", Palette::Field);
    inner->type = Engine::ImageType::Rounded;
    // The disc is inset by 4 on each side, so it is 76 - 8 = 68 across and its radius is 34; a
    // gold band 4 wide stays visible.
    inner->cornerRadius = 34;
    inner->raycastTarget = false;
    inner->rectTransform()->Stretch(4, 4, 4, 4);
    // Both are listed because the disc belongs to the ring: SetSelected switches them together.
    item->avatarBorders = {ring, inner};
    auto* picture = UiFactory::CreateImage(button->gameObject(), "AvatarImage", Card);
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    picture->rectTransform()->Stretch(8, 8, 8, 8);
    item->avatarImage = picture;
    return item;
}

}  // namespace Kelmir::UI
