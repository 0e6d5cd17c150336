// The in-match settings popup: sound, music and vibration toggles and leaving the match.
#include "client/match_screens/settings_popup_ui_layout.h"

#include <functional>
#include <memory>
#include <string>

#include "client/match_screens/adjust_size_with_margin.h"
#include "client/match_screens/match_layout_parts.h"
#include "client/match_screens/ui_dice_verification_layout.h"
#include "client/style/style.h"
#include "client/ui_toolkit/alpha_animator.h"
#include "client/ui_toolkit/image_animation.h"
#include "client/ui_toolkit/network_indicator.h"
#include "client/ui_toolkit/oscillate.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/gfx/image.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::Ludo::Gameplay::UI {

using Engine::AnimationClip;
using Engine::AnimationCurve;
using Engine::AnimatorConditionMode;
using Engine::AnimatorController;
using Engine::AnimatorParameterType;
using Engine::AnimProperty;
using Engine::GameObject;
using Engine::Image;
using Engine::Text;
using Engine::TextAnchor;
using Engine::UiFactory;
using Engine::Gfx::Color;
using Engine::Gfx::Vec2;
namespace Palette = Style::Palette;

using namespace Layout;

namespace {

// Builds the settings popup as a scrim with a card of three toggle rows and three buttons, then
// wires them to a SettingsPopupUI on the scrim object. A user's change of a toggle goes to the
// matching handler, which stores it and may correct the toggle silently. Listeners hold Refs and
// test them before use, so a call after the popup is gone does nothing. The root is hidden as the
// last step, and showing it later lets the component load the stored values.
Engine::Toggle* SettingRow(GameObject* card, const std::string& name, const std::string& text, float y) {
    auto* toggle = UiFactory::CreateToggle(card, name, text, true);
    UiFactory::Rect(toggle->gameObject())->Place({0.5f, 1}, {0, y}, {520, 80});
    if (auto* label = toggle->gameObject()->Find("Label"))
        if (auto* t = label->GetComponent<Text>()) {
            t->fontSize = Style::TextSize::Heading;
            t->color = Palette::TextOnCard;
        }
    return toggle;
}

}  // namespace

SettingsPopupUI* BuildSettingsPopupUI() {
    auto* canvas = UiFactory::CreateCanvas("SettingsCanvas", 40);
    auto* scrim = UiFactory::CreateImage(canvas, "SettingsPopup", Palette::Scrim);
    scrim->rectTransform()->Stretch();
    GameObject* root = scrim->gameObject();
    auto* card = Card(root, "Card", Palette::Card, 32);
    // Makes the card itself take pointer hits, so a tap between its controls does not pass through
    // to what lies behind.
    card->raycastTarget = true;
    card->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {600, 640});
    auto* title = Label(card->gameObject(), "Title", "Settings", Style::TextSize::Title, Palette::Primary,
                        TextAnchor::MiddleCenter, true);
    title->rectTransform()->Place({0.5f, 1}, {0, -30}, {500, 60});
    // The rows are 80 high and 90 apart, which leaves a gap of 10. They all start switched on, and
    // SettingsPopupUI::OnEnable replaces that with the stored preferences.
    auto* sound = SettingRow(card->gameObject(), "Sound", "Sound", -110);
    auto* music = SettingRow(card->gameObject(), "Music", "Music", -200);
    auto* haptic = SettingRow(card->gameObject(), "Vibration", "Vibration", -290);
    auto* quit = PillButton(card->gameObject(), "QuitButton", "Quit Match", Palette::Error);
    // Quit and Report are 250 wide and centred at -140 and 140, so they span -265 to -15 and 15 to
    // 265: a gap of 30 inside the 600 wide card.
    UiFactory::Rect(quit->gameObject())->Place({0.5f, 0}, {-140, 130}, {250, 88});
    auto* report = PillButton(card->gameObject(), "ReportButton", "Report", Palette::Primary);
    UiFactory::Rect(report->gameObject())->Place({0.5f, 0}, {140, 130}, {250, 88});
    auto* close = PillButton(card->gameObject(), "CloseButton", "Close", Palette::Gold, Palette::TextOnCard);
    // Sits 104 below the Quit and Report pair; with a height of 88 that leaves 16 between them.
    UiFactory::Rect(close->gameObject())->Place({0.5f, 0}, {0, 26}, {250, 88});

    auto* popup = root->AddComponent<SettingsPopupUI>();
    // The handlers correct the toggles through these fields, and Sync skips an unset one, so a
    // toggle left out here would still store its value but never be brought up to date.
    popup->soundOnBtn = sound;
    popup->musicOnBtn = music;
    popup->hapticOnBtn = haptic;
    // One Ref is copied into the three toggle listeners, so they do not rely on the raw `popup`
    // pointer staying valid.
    Engine::Ref<SettingsPopupUI> self(popup);
    sound->onValueChanged.AddListener(
        [self](bool on) {
            if (self) self->OnSoundToggle(on);
        },
        "SettingsPopupUI.OnSoundToggle");
    music->onValueChanged.AddListener(
        [self](bool on) {
            if (self) self->OnMusicToggle(on);
        },
        "SettingsPopupUI.OnMusicToggle");
    haptic->onValueChanged.AddListener(
        [self](bool on) {
            if (self) self->OnHapticToggle(on);
        },
        "SettingsPopupUI.OnHapticToggle");
    Engine::BindClick(*quit, popup, &SettingsPopupUI::OnQuitButton, "SettingsPopupUI.OnQuitButton");
    Engine::BindClick(*report, popup, &SettingsPopupUI::OnReportMatchButton,
                      "SettingsPopupUI.OnReportMatchButton");
    Engine::Ref<GameObject> rootRef(root);
    // Closing only hides the root. Nothing has to be saved here, because each toggle stored its
    // value when it changed.
    close->onClick.AddListener(
        [rootRef] {
            if (rootRef) rootRef->SetActive(false);
        },
        "SettingsPopupUI.OnCloseButton");
    // The component and its listeners stay in place while hidden, so the popup can be shown again
    // without being rebuilt.
    root->SetActive(false);
    return popup;
}

}  // namespace Kelmir::Ludo::Gameplay::UI
