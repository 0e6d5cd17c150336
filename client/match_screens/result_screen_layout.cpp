// The battle result screen.
#include "client/match_screens/result_screen_layout.h"

#include <functional>
#include <memory>
#include <string>

#include "client/match_screens/adjust_size_with_margin.h"
#include "client/match_screens/match_layout_parts.h"
#include "client/match_screens/ui_dice_verification_layout.h"
#include "client/match_screens/ui_play_again_popup_layout.h"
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

// Builds the object tree of the battle result and hands its parts to the ResultScreen component.
// Everything hangs under one full-size background object, which also carries the Animator and the
// component. All outcomes are built at once, with win, lose and tie titles, two cards and four
// rows, and ResultScreen later picks what to show through the lists filled here. Children made
// later lie over earlier ones, so the order of creation is also the order of layers.
AnimatorController* ResultController(std::shared_ptr<AnimatorController>& holder) {
    holder = std::make_shared<AnimatorController>();
    holder->AddParameter("IsWinner", AnimatorParameterType::Bool, 0);
    AnimationClip lose{"Lose", 0.5f};
    lose.Track("Title", AnimProperty::Scale, AnimationCurve::EaseInOut(0.8f, 1));
    holder->AddState("Lose", lose);
    AnimationClip win{"Win", 0.9f};
    // The title grows from 0.3 past its full size to 1.15 and settles at 1, while the glow peaks
    // at 0.9 and rests at 0.6. The track names match the object names given in BuildResultScreen,
    // so rename both together.
    win.Track("Title", AnimProperty::Scale, AnimationCurve::Piecewise({{0, 0.3f}, {0.6f, 1.15f}, {1, 1}}));
    win.Track("Glow", AnimProperty::Alpha, AnimationCurve::Piecewise({{0, 0}, {0.6f, 0.9f}, {1, 0.6f}}));
    holder->AddState("Win", win);
    // "IsWinner" is the name ResultScreen::OnGameover sets. The pair of transitions lets the same
    // screen go back from Win to Lose when a later match is not won.
    holder->AddTransition("Lose", "Win", {{"IsWinner", AnimatorConditionMode::If, 0}});
    holder->AddTransition("Win", "Lose", {{"IsWinner", AnimatorConditionMode::IfNot, 0}});
    return holder.get();
}

}  // namespace

ResultScreen* BuildResultScreen() {
    auto* canvas = UiFactory::CreateCanvas("ResultCanvas", 20);
    auto* bg = UiFactory::CreateImage(canvas, "ResultScreen", Palette::PrimaryDark.WithAlpha(0.96f));
    bg->rectTransform()->Stretch();
    GameObject* root = bg->gameObject();
    // Made right after the background so that titles and panels lie over it.
    auto* glow = Card(root, "Glow", Palette::Gold.WithAlpha(0.5f), 300);
    glow->rectTransform()->Place({0.5f, 1}, {0, -60}, {600, 260});
    // The win, lose and tie titles share one spot at the top; that works because OnGameover shows
    // only one of the three groups.
    auto* winTitle = Label(root, "Title", "You Won!", 64, Palette::Gold, TextAnchor::MiddleCenter, true);
    winTitle->rectTransform()->Place({0.5f, 1}, {0, -130}, {660, 100});
    auto* loseTitle = Label(root, "LoseTitle", "Better Luck Next Time", Style::TextSize::Title,
                            Palette::TextOnPrimary, TextAnchor::MiddleCenter, true);
    loseTitle->rectTransform()->Place({0.5f, 1}, {0, -130}, {660, 100});
    auto* tieTitle =
        Label(root, "TieTitle", "It's a Tie!", 64, Palette::Gold, TextAnchor::MiddleCenter, true);
    tieTitle->rectTransform()->Place({0.5f, 1}, {0, -130}, {660, 100});
    auto* tieText =
        Label(root, "TieText", "", Style::TextSize::Small, Palette::TextOnPrimary, TextAnchor::MiddleCenter);
    tieText->rectTransform()->Place({0.5f, 1}, {0, -215}, {660, 60});
    // The two cards mirror each other about the centre, at x -175 and 175.
    auto* self = BuildResultPanel(root, "SelfResult", {-175, 40}, OwnColour());
    auto* opponent = BuildResultPanel(root, "OpponentResult", {175, 40}, OpponentColour());
    // A bigger room: one row a player under the title, in finishing order.
    std::vector<Engine::Ref<ResultPlayerUI>> rows;
    // Each row sits 136 further than the one before: 226, 362, 498, 634. The count of 4 is also
    // the most results ShowRows can display.
    for (int i = 0; i < 4; ++i)
        rows.emplace_back(BuildResultRow(root, "ResultRow" + std::to_string(i), 226 + i * 136.0f));
    auto* animator = root->AddComponent<Engine::Animator>();
    std::shared_ptr<AnimatorController> controller;
    // The returned raw pointer is not needed here: the shared pointer goes to the animator, so the
    // controller outlives this function.
    ResultController(controller);
    animator->controller = controller;
    // The component must exist before ResultButtons, which is given a pointer to it.
    auto* screen = root->AddComponent<ResultScreen>();
    ResultButtons(root, screen, "ResultScreen", "Play Again");
    BuildUIDiceVerification(root);
    // Last, so that it lies over everything of the result while it is open.
    screen->playAgainPopup = BuildUIPlayAgainPopup(root);
    screen->animator = animator;
    // The order is fixed: ShowTwoPanels writes the own entry to element 0 and the opponent's to
    // element 1.
    screen->playerUIs = {self, opponent};
    // The glow belongs to the win elements, so a loss or a tie hides it together with the title.
    screen->winElements = {winTitle->gameObject(), glow->gameObject()};
    screen->loseElements = {loseTitle->gameObject()};
    screen->tieElements = {tieTitle->gameObject(), tieText->gameObject()};
    screen->tieText = tieText;
    screen->playerRows = rows;
    // Cards and rows alike add their caption and score to one list, 6 panels with 2 objects each,
    // so OnGameover can switch the scores by mode without knowing which form is shown.
    std::vector<ResultPlayerUI*> scored = {self, opponent};
    for (auto& row : rows) scored.push_back(row.get());
    for (auto* panel : scored) {
        GameObject* p = panel->gameObject();
        screen->scoreElements.emplace_back(p->Find("ScoreCaption"));
        screen->scoreElements.emplace_back(p->Find("ScoreText"));
    }
    return screen;
}

}  // namespace Kelmir::Ludo::Gameplay::UI
