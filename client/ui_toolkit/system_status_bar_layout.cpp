// Layout of the in-app status bar.
#include "client/ui_toolkit/system_status_bar_layout.h"

#include "client/style/style.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI {

using Engine::UiFactory;
namespace Palette = Style::Palette;
namespace Metrics = Style::Metrics;

// Builds the strip's objects and hands the two that change, the level image and the clock text, to
// the SystemStatusBar component on the strip itself. The strip is anchored to both top corners of
// the parent, so the zero in sizeDelta means the parent's full width. Everything inside is placed
// from the right edge and takes no touches. The level and the text start empty and stay so until
// the component fills them.
SystemStatusBar* BuildSystemStatusBar(Engine::GameObject* parent) {
    auto* object = UiFactory::CreateObject(parent, "SystemStatusBar");
    auto* rect = UiFactory::Rect(object);
    rect->anchorMin = {0, 1};
    rect->anchorMax = {1, 1};
    rect->pivot = {0.5f, 1};
    rect->sizeDelta = {0, Metrics::StatusBarHeight};
    rect->anchoredPosition = {0, 0};
    auto* bar = object->AddComponent<SystemStatusBar>();

    // Battery: an outline with the level filled from the left, and the terminal's nub.
    constexpr float BatteryWidth = 34, BatteryHeight = 16;
    auto* shell = UiFactory::CreateImage(object, "Battery", Palette::Card);
    shell->type = Engine::ImageType::Rounded;
    shell->cornerRadius = 3;
    shell->raycastTarget = false;
    // The extra 4 is the nub's width, so the shell ends where the nub begins.
    shell->rectTransform()->Place({1, 0.5f}, {-Metrics::Margin - 4, 0}, {BatteryWidth, BatteryHeight});
    auto* hollow = UiFactory::CreateImage(shell->gameObject(), "Hollow", Palette::Primary);
    hollow->raycastTarget = false;
    hollow->rectTransform()->Stretch(2, 2, 2, 2);
    auto* level = UiFactory::CreateImage(hollow->gameObject(), "BatteryLevel", Palette::Card);
    level->type = Engine::ImageType::Filled;
    level->fillMethod = Engine::FillMethod::Horizontal;
    level->fillAmount = 0;
    level->raycastTarget = false;
    // The insets of 2 and then 1 leave a level bar of 28 by 10 inside the 34 by 16 shell.
    level->rectTransform()->Stretch(1, 1, 1, 1);
    auto* nub = UiFactory::CreateImage(object, "BatteryNub", Palette::Card);
    nub->raycastTarget = false;
    nub->rectTransform()->Place({1, 0.5f}, {-Metrics::Margin, 0}, {4, 8});
    bar->batteryImage = level;

    auto* time = UiFactory::CreateText(object, "TimeText", "", Style::TextSize::Caption, Palette::Card);
    time->alignment = Engine::TextAnchor::MiddleRight;
    time->bold = true;
    time->raycastTarget = false;
    // The 16 covers the nub's 4 and a gap of 12 between the clock and the shell.
    time->rectTransform()->Place({1, 0.5f}, {-Metrics::Margin - BatteryWidth - 16, 0},
                                 {96, Metrics::StatusBarHeight});
    bar->timeText = time;
    return bar;
}

}  // namespace Kelmir::UI
