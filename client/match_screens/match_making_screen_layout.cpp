// The matchmaking screen: both plain panels, the search text and the countdown.
#include "client/match_screens/match_making_screen_layout.h"

#include <functional>
#include <memory>
#include <string>

#include "client/match_screens/adjust_size_with_margin.h"
#include "client/match_screens/match_layout_parts.h"
#include "client/match_screens/ui_dice_verification_layout.h"
#include "client/style/computer_badge.h"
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

// Calls `onEnd` once the animator has played its state `state` to the end.
class AnimatorStateEndHook : public Engine::Component {
    ENGINE_REFS(AnimatorStateEndHook, animator)

public:
    Engine::Ref<Engine::Animator> animator;
    // Must equal a state name of the animator's controller; with another name the callback does
    // not run.
    std::string state;
    std::function<void()> onEnd;

protected:
    // Polls the animator, because the end of a state is seen only as its normalized time reaching
    // 1. For a clip of 2 seconds, that is 0.5 after one second and 1 at the end.
    void LateUpdate() override {
        if (!animator || !animator->IsInState(state)) {
            // Leaving the state arms the hook again, so a later visit to it reports its end once
            // more. A missing animator is treated as being outside the state.
            fired = false;
            return;
        }
        if (fired || animator->CurrentStateNormalizedTime() < 1) return;
        // Set before the call, so the flag already holds if the callback deactivates this object.
        fired = true;
        if (onEnd) onEnd();
    }

private:
    // True from the reported end until the state is left. Without it onEnd would run on every
    // later update while the animator rests at the end of the state.
    bool fired = false;
};

// The card of one player; `compact` is the shorter card of the four-seat grid.
PlayerUI* BuildPlainPanel(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 position, Color seat,
                          const std::string& placeholderName, bool compact = false) {
    auto* card = Card(parent, name, Palette::Primary, 28);
    // Both sizes share the width and differ in height and offsets, so a change to one piece needs
    // checking in both. Below the top edge, the avatar ring ends at 202 in the full card and 142
    // in the compact one, and the name starts at 200 and 150.
    card->rectTransform()->Place(anchor, position, {300, compact ? 320.0f : 380.0f});
    auto* picture =
        Avatar(card->gameObject(), {0.5f, 1}, {0, compact ? -22.0f : -30.0f}, compact ? 108 : 160, seat);
    auto* label = Label(card->gameObject(), "Username", placeholderName, Style::TextSize::Heading,
                        Palette::TextOnPrimary, TextAnchor::MiddleCenter, true);
    label->rectTransform()->Place({0.5f, 1}, {0, compact ? -150.0f : -200.0f}, {280, 50});
    auto* fee = Label(card->gameObject(), "BetAmount", "", Style::TextSize::Amount, Palette::Gold,
                      TextAnchor::MiddleCenter, true);
    // The fee and its caption are measured from the bottom edge. In the compact card the caption's
    // top is at 78 + 30 = 108, and the name's lower edge is 320 - 200 = 120 from the bottom, which
    // leaves 12 between them.
    fee->rectTransform()->Place({0.5f, 0}, {0, compact ? 24.0f : 36.0f}, {280, 56});
    auto* feeCaption = Label(card->gameObject(), "FeeCaption", "Entry", Style::TextSize::Caption,
                             Palette::TextMuted, TextAnchor::MiddleCenter);
    feeCaption->rectTransform()->Place({0.5f, 0}, {0, compact ? 78.0f : 86.0f}, {200, 30});
    // Both card sizes fill the same fields, so the screen can treat the cards of all three panels
    // alike.
    auto* panel = card->gameObject()->AddComponent<PlayerUI>();
    panel->username = label;
    panel->betAmount = fee;
    panel->profilePic = picture;
    panel->computerBadge =
        Style::ComputerBadge(card->gameObject(), {0.5f, 1}, {0, compact ? -118.0f : -170.0f}, {150, 34});
    return panel;
}

}  // namespace

MatchMakingScreen* BuildMatchMakingScreen() {
    // The order of 30 against the 10 of GameplayCanvas puts this screen over the match overlay.
    auto* canvas = UiFactory::CreateCanvas("MatchMakingCanvas", 30);
    auto* bg = UiFactory::CreateImage(canvas, "MatchMakingScreen", Palette::PrimaryDark);
    bg->rectTransform()->Stretch();
    // The background doubles as the root: the panels, the animator and the screen component all
    // sit on or under it, so fading or deactivating this one object takes the whole screen along.
    GameObject* root = bg->gameObject();

    auto* title = Label(root, "Title", "Finding a Match", Style::TextSize::Title, Palette::TextOnPrimary,
                        TextAnchor::MiddleCenter, true);
    title->rectTransform()->Place({0.5f, 1}, {0, -90}, {640, 70});
    // Tall enough for the balance's big raised rupee sign.
    auto* walletCard = Card(root, "Wallet", Palette::Primary, 36);
    walletCard->rectTransform()->Place({1, 1}, {-24, -24}, {220, 72});
    auto* wallet = Label(walletCard->gameObject(), "WalletAmount", "", Style::TextSize::Body, Palette::Gold,
                         TextAnchor::MiddleCenter, true);
    wallet->rectTransform()->Stretch();

    auto* battle = UiFactory::CreateObject(root, "BattlePanel");
    UiFactory::Rect(battle)->Stretch();
    // The cards are 300 wide with centres at -180 and 180, which leaves a gap of 60 between them.
    // The "VS" disc of 88 laps 14 over each card, and its radius of 44 makes it round.
    auto* self = BuildPlainPanel(battle, "SelfPlayer", {0.5f, 0.5f}, {-180, 60}, OwnColour(), "You");
    auto* opponent =
        BuildPlainPanel(battle, "OpponentPlayer", {0.5f, 0.5f}, {180, 60}, OpponentColour(), "?");
    auto* versus = Card(battle, "Versus", Palette::Gold, 44);
    versus->rectTransform()->Place({0.5f, 0.5f}, {0, 60}, {88, 88});
    auto* vs = Label(versus->gameObject(), "Text", "VS", Style::TextSize::Heading, Palette::TextOnCard,
                     TextAnchor::MiddleCenter, true);
    vs->rectTransform()->Stretch();

    // A bigger room: the players two by two, the user top-left.
    auto* seats = UiFactory::CreateObject(root, "SeatsPanel");
    UiFactory::Rect(seats)->Stretch();
    std::vector<Engine::Ref<PlayerUI>> seatPlayers;
    // The order is the order of the room's user list, with the user in cell 0. Columns are 330
    // apart for cards 300 wide and rows 340 apart for cards 320 high, so the gaps are 30 and 20.
    const Vec2 cells[] = {{-165, 225}, {165, 225}, {-165, -115}, {165, -115}};
    for (int i = 0; i < 4; ++i)
        seatPlayers.emplace_back(BuildPlainPanel(seats, "SeatPlayer" + std::to_string(i), {0.5f, 0.5f},
                                                 cells[i], i == 0 ? OwnColour() : Palette::PrimaryLight,
                                                 i == 0 ? "You" : "?", true));
    // This panel and the tournament one start hidden and the battle panel shown; the screen's
    // Start makes the actual choice.
    seats->SetActive(false);

    auto* tournament = UiFactory::CreateObject(root, "TournamentPanel");
    UiFactory::Rect(tournament)->Stretch();
    auto* tournamentPlayer =
        BuildPlainPanel(tournament, "TournamentPlayer", {0.5f, 0.5f}, {0, 60}, OwnColour(), "You");
    tournament->SetActive(false);

    auto* info =
        Label(root, "InfoText", "", Style::TextSize::Body, Palette::TextOnPrimary, TextAnchor::MiddleCenter);
    info->rectTransform()->Place({0.5f, 0}, {0, 260}, {660, 60});

    // Found: hold the two players a moment, then fade the screen away.
    auto* animator = root->AddComponent<Engine::Animator>();
    auto c = std::make_shared<AnimatorController>();
    // The screen sets this parameter by the same string, so a rename has to be made in both
    // places.
    c->AddParameter("MatchFound", AnimatorParameterType::Bool, 0);
    AnimationClip searching{"Searching", 1.2f, Engine::WrapMode::Loop};
    // The path is made of object names under the animator's object, so it breaks if BattlePanel or
    // Versus is renamed. The scale starts and ends at 1, which lets the loop repeat without a
    // jump. The pulse shows only in the two-player layout, since the other layouts hide
    // BattlePanel.
    searching.Track("BattlePanel/Versus", AnimProperty::Scale,
                    AnimationCurve::Piecewise({{0, 1}, {0.5f, 1.15f}, {1, 1}}));
    c->AddState("Searching", searching);
    AnimationClip found{"Found", 2.0f};
    // The empty path means the animator's own object, the root, so the whole screen fades. Alpha
    // stays at 1 up to the key at 0.7 and then falls to 0.
    found.Track("", AnimProperty::Alpha, AnimationCurve::Piecewise({{0, 1}, {0.7f, 1}, {1, 0}}));
    c->AddState("Found", found);
    // The way is one-directional: no transition leads back, so clearing MatchFound later does not
    // resume the search animation.
    c->AddTransition("Searching", "Found", {{"MatchFound", AnimatorConditionMode::If, 0}});
    animator->controller = c;

    auto* screen = root->AddComponent<MatchMakingScreen>();
    screen->animator = animator;
    screen->_selfPlayer = self;
    screen->_opponentPlayer = opponent;
    screen->_infoText = info;
    screen->_walletAmountText = wallet;
    screen->battlePanel = battle;
    screen->tournamentPanel = tournament;
    screen->_tournamentPlayer = tournamentPlayer;
    screen->seatsPanel = seats;
    screen->_seatPlayers = seatPlayers;

    auto* hook = root->AddComponent<AnimatorStateEndHook>();
    hook->animator = animator;
    // Must match the state added to the controller above, or the screen would stay in place, faded
    // out, with the board still marked as covered.
    hook->state = "Found";
    // The callback holds a Ref and tests it when it runs, instead of keeping a raw pointer that
    // might outlive the screen.
    Engine::Ref<MatchMakingScreen> ref(screen);
    hook->onEnd = [ref] {
        if (ref) ref->HideAnimEnded();
    };
    return screen;
}

}  // namespace Kelmir::Ludo::Gameplay::UI
