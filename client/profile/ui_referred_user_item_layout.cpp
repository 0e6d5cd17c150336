// Layout of a referred user's row.
#include "client/profile/ui_referred_user_item_layout.h"

#include <string>

#include "client/style/lobby_style.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI {

using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;

namespace {

// A caption over a value, with the pending dot beside the value when there is one. Three columns of
// full dates fit inside the card's padding only at a size below the caption's.
Engine::Text* Column(Engine::GameObject* row, const std::string& caption, float x,
                     Engine::Ref<Engine::GameObject>* pending) {
    Label(row, caption + "Caption", caption, {0, 0}, {x, 52}, {200, 30}, Style::TextSize::Caption, Muted);
    // Dates stay on one line under their caption.
    auto* value = Label(row, caption + "Value", "", {0, 0}, {x + (pending ? 18 : 0), 16},
                        {200 - (pending ? 18.0f : 0.0f), 34}, Style::TextSize::Caption - 2, Ink);
    value->wordWrap = false;
    if (pending) {
        auto* dot = UiFactory::CreateImage(row, caption + "Pending", Gold);
        dot->type = Engine::ImageType::Rounded;
        dot->cornerRadius = 7;
        dot->raycastTarget = false;
        dot->rectTransform()->Place({0, 0}, {x, 26}, {14, 14});
        *pending = dot->gameObject();
    }
    return value;
}

}  // namespace

UIReferredUserItem* BuildUIReferredUserItem(Engine::GameObject* parent, float width) {
    auto* card = UiFactory::CreateImage(parent, "UIReferredUserItem", Card);
    card->type = Engine::ImageType::Rounded;
    card->cornerRadius = Style::Metrics::CardRadius;
    auto* rect = card->rectTransform();
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
    rect->sizeDelta = {width, 164};  // the captions start below the picture
    auto* item = card->gameObject()->AddComponent<UIReferredUserItem>();
    auto* picture = UiFactory::CreateImage(card->gameObject(), "ProfilePic", Palette::PicturePlaceholder);
    picture->type = Engine::ImageType::Rounded;
    picture->cornerRadius = 30;
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    picture->rectTransform()->Place({0, 1}, {20, -14}, {60, 60});
    item->profilePic = picture;
    item->nameText = Label(card->gameObject(), "Name", "", {0, 1}, {100, -18}, {360, 40}, 28, Ink);
    item->nameText->bold = true;
    item->amount =
        Label(card->gameObject(), "Amount", "", {1, 1}, {-20, -18}, {180, 40}, 28, Palette::GoldDeep);
    item->amount->alignment = Engine::TextAnchor::MiddleRight;
    item->amount->bold = true;
    item->onboardedDate = Column(card->gameObject(), "Joined", 20, nullptr);
    item->depositDate = Column(card->gameObject(), "Deposit", 228, &item->depositPending);
    item->rewardDate = Column(card->gameObject(), "Reward", 436, &item->rewardPending);
    return item;
}

}  // namespace Kelmir::UI
