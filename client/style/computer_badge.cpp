// The tag on a computer-played seat.
#include "client/style/computer_badge.h"

#include "client/style/style.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::Style {

// The label is a child of the pill, so switching the returned object on or off shows or hides both
// together.
Engine::GameObject* ComputerBadge(Engine::GameObject* parent, Engine::Gfx::Vec2 anchor,
                                  Engine::Gfx::Vec2 position, Engine::Gfx::Vec2 size) {
    auto* pill = Engine::UiFactory::CreateImage(parent, "ComputerBadge", Palette::Computer);
    pill->type = Engine::ImageType::Rounded;
    // Half the height turns the short ends into full semicircles: a size.y of 40 gives a radius of
    // 20.
    pill->cornerRadius = size.y * 0.5f;
    // The label below opts out of raycasts too, so a tap on the badge reaches whatever lies under
    // it.
    pill->raycastTarget = false;
    pill->rectTransform()->Place(anchor, position, size);
    auto* label = Engine::UiFactory::CreateText(pill->gameObject(), "Text", ComputerPlayerName,
                                                TextSize::Caption, Palette::TextOnPrimary);
    label->alignment = Engine::TextAnchor::MiddleCenter;
    label->bold = true;
    label->font = Fonts::SemiBold;
    label->raycastTarget = false;
    label->wordWrap = false;
    label->rectTransform()->Stretch();
    pill->gameObject()->SetActive(false);
    return pill->gameObject();
}

}  // namespace Kelmir::Style
