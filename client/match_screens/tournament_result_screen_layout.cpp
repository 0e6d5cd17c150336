// The tournament entry's result screen: the own panel beside the top score.
#include "client/match_screens/tournament_result_screen_layout.h"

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

// Builds the tournament result as one tree under a full-size background: a title, the user's own
// panel on the left and a card with the top score on the right. The TournamentResultScreen
// component sits on the background object and gets references to the panel and to the three parts
// of the card that change. Name and score labels start empty, to be filled through those
// references. Unlike the battle result there is a single outcome, so no animator, outcome lists or
// play-again popup are set up here.
TournamentResultScreen* BuildTournamentResultScreen() {
    auto* canvas = UiFactory::CreateCanvas("TournamentResultCanvas", 21);
    auto* bg =
        UiFactory::CreateImage(canvas, "TournamentResultScreen", Palette::PrimaryDark.WithAlpha(0.96f));
    bg->rectTransform()->Stretch();
    GameObject* root = bg->gameObject();
    auto* title = Label(root, "Title", "Entry Complete", 56, Palette::Gold, TextAnchor::MiddleCenter, true);
    title->rectTransform()->Place({0.5f, 1}, {0, -130}, {660, 90});
    auto* panel = BuildResultPanel(root, "PlayerResult", {-175, 60}, OwnColour());

    // Mirrors the own panel about the centre: x 175 against -175, at the same height of 60. Move
    // both together to keep them level.
    auto* best = Card(root, "BestScore", Palette::Primary, 28);
    best->rectTransform()->Place({0.5f, 0.5f}, {175, 60}, {320, 420});
    auto* bestCaption = Label(best->gameObject(), "Caption", "Top Score", Style::TextSize::Small,
                              Palette::TextMuted, TextAnchor::MiddleCenter, true);
    bestCaption->rectTransform()->Place({0.5f, 1}, {0, -12}, {280, 30});
    // The parts of the card are placed from its top centre downwards, caption at -12, picture at
    // -50, name at -230 and score at -300. A bigger picture needs the name and score moved down
    // too, since nothing here lays them out by itself.
    auto* bestPic = Avatar(best->gameObject(), {0.5f, 1}, {0, -50}, 150, Palette::Gold);
    auto* bestName = Label(best->gameObject(), "TopScoreUsername", "", Style::TextSize::Heading,
                           Palette::TextOnPrimary, TextAnchor::MiddleCenter, true);
    bestName->rectTransform()->Place({0.5f, 1}, {0, -230}, {300, 50});
    auto* bestScore =
        Label(best->gameObject(), "TopScore", "", 56, Palette::Gold, TextAnchor::MiddleCenter, true);
    bestScore->rectTransform()->Place({0.5f, 1}, {0, -300}, {300, 70});
    // Added before the buttons because ResultButtons takes the component's pointer.
    auto* screen = root->AddComponent<TournamentResultScreen>();
    ResultButtons(root, screen, "TournamentResultScreen", "Back to Tournament");
    BuildUIDiceVerification(root);
    // The caption is left out on purpose of use: its text is fixed, so the component needs only
    // the parts that change with the result.
    screen->playerUI = panel;
    screen->topScoreUsername = bestName;
    screen->topScoreUserPic = bestPic;
    screen->topScore = bestScore;
    return screen;
}

}  // namespace Kelmir::Ludo::Gameplay::UI
