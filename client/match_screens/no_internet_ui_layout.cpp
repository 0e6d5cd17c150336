// The overlay shown while the game socket is away, with its retry and leave popups.
#include "client/match_screens/no_internet_ui_layout.h"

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
#include "engine/anim/clip_player.h"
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

// Builds a full-screen scrim with two centred boxes, of which one is meant to show at a time: a
// notice offering Wait or Quit, and a reconnecting message with a pulsing picture. AlertBox gives
// both their card, title and message and returns the card's object, to which BuildNoInternetUI
// adds the buttons or the picture. The buttons call NoInternetUI: Wait swaps the first box for the
// second, Quit leaves the match. The overlay is handed over inactive, and its OnEnable brings the
// first box back whenever it is shown.
GameObject* AlertBox(GameObject* parent, const std::string& name, const std::string& title,
                     const std::string& body) {
    auto* card = Card(parent, name, Palette::Card, 32);
    card->raycastTarget = true;
    card->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {600, 460});
    auto* header = Label(card->gameObject(), "Title", title, Style::TextSize::Title, Palette::Primary,
                         TextAnchor::MiddleCenter, true);
    header->rectTransform()->Place({0.5f, 1}, {0, -40}, {540, 60});
    auto* message = Label(card->gameObject(), "Message", body, Style::TextSize::Body, Palette::TextOnCard,
                          TextAnchor::MiddleCenter);
    message->rectTransform()->Place({0.5f, 1}, {0, -150}, {520, 120});
    return card->gameObject();
}

}  // namespace

NoInternetUI* BuildNoInternetUI() {
    // Order 50 puts the overlay above the matchmaking canvas at 30 and the gameplay canvas at 10.
    auto* canvas = UiFactory::CreateCanvas("NoInternetCanvas", 50);
    auto* scrim = UiFactory::CreateImage(canvas, "NoInternetUI", Palette::Scrim);
    scrim->rectTransform()->Stretch();
    GameObject* root = scrim->gameObject();
    auto* alert =
        AlertBox(root, "AlertPopup", "Connection Lost",
                 "Your internet connection was lost.\nWait for it to come back or leave the match.");
    auto* retry = PillButton(alert, "RetryButton", "Wait", Palette::Gold, Palette::TextOnCard);
    // The two buttons sit at 140 and -140 and are 240 wide, so 40 units separate them and they
    // span 520 of the box's 600.
    UiFactory::Rect(retry->gameObject())->Place({0.5f, 0}, {140, 40}, {240, 88});
    auto* quit = PillButton(alert, "QuitButton", "Quit", Palette::Error);
    UiFactory::Rect(quit->gameObject())->Place({0.5f, 0}, {-140, 40}, {240, 88});
    auto* reconnecting = AlertBox(root, "ReconnectingPopup", "Reconnecting...",
                                  "Hold on, we are getting you back into the match.");
    auto* spinner = Picture(reconnecting, "Spinner", "dice/dice_roll_1.svg");
    spinner->rectTransform()->Place({0.5f, 0}, {0, 50}, {90, 90});
    auto* spin = spinner->gameObject()->AddComponent<Engine::ClipPlayer>();
    // Despite its name the clip changes size, not rotation: the scale dips from 1 to 0.8 and
    // returns to 1, so the 0.8-second loop has no visible seam.
    AnimationClip turn{"Spin", 0.8f, Engine::WrapMode::Loop};
    turn.Track("", AnimProperty::Scale, AnimationCurve::Piecewise({{0, 1}, {0.5f, 0.8f}, {1, 1}}));
    spin->AddClip(turn);
    // Must match the clip's name above. Together with automatic play it lets the pulse run without
    // any call from NoInternetUI.
    spin->defaultClip = "Spin";
    spin->playAutomatically = true;
    // Both boxes take the same place and size, so this one stays hidden until OnRetryButton swaps
    // them.
    reconnecting->SetActive(false);

    auto* overlay = root->AddComponent<NoInternetUI>();
    overlay->AlertPopup = alert;
    overlay->ReconnectingPopup = reconnecting;
    // The handlers are bound to the component, so it has to be added before the buttons can be
    // connected.
    Engine::BindClick(*retry, overlay, &NoInternetUI::OnRetryButton, "NoInternetUI.OnRetryButton");
    Engine::BindClick(*quit, overlay, &NoInternetUI::OnQuitButton, "NoInternetUI.OnQuitButton");
    // Done last, when boxes and handlers are in place. Activating the returned component's object
    // is what shows the overlay.
    root->SetActive(false);
    return overlay;
}

}  // namespace Kelmir::Ludo::Gameplay::UI
