// The in-match player panel: avatar with its turn timer, lives, badges, dice and emoji bubble.
#include "client/match_screens/gameplay_player_ui_layout.h"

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

// ---- dice ---------------------------------------------------------------------------------

std::shared_ptr<const AnimatorController> DiceController() {
    // Built on the first call and then shared by every dice. It is handed out as const because a
    // change would show on all panels at once; what differs per dice is the value of STATE, kept
    // outside this object.
    static std::shared_ptr<const AnimatorController> shared = [] {
        auto c = std::make_shared<AnimatorController>();
        // STATE carries both the DiceState values (-2, -1, 0) and the rolled faces (1 to 6), so
        // the numbers here must stay in step with that enum. It starts at -2 to agree with the
        // default state set at the end.
        c->AddParameter("STATE", AnimatorParameterType::Int, -2);
        const char* faces[] = {"Face1", "Face2", "Face3", "Face4", "Face5", "Face6"};
        const char* rolls[] = {"Roll1", "Roll2", "Roll3", "Roll4"};
        // Every clip decides which picture shows, so states never leave two faces up.
        auto only = [&](AnimationClip& clip, const std::string& shown) {
            // The comparison gives 1 for the shown face and 0 for the other five, which the Active
            // track reads as on and off.
            for (const char* f : faces)
                clip.Track(std::string("Faces/") + f, AnimProperty::Active,
                           AnimationCurve::Constant(shown == f));
            for (const char* r : rolls)
                clip.Track(std::string("Faces/") + r, AnimProperty::Active, AnimationCurve::Constant(0));
        };
        // Out of turn: the dice fades to 35% and shrinks from full size to 85% in 0.2 seconds,
        // with the glow off.
        AnimationClip noAction{"NoAction", 0.2f};
        only(noAction, "Face6");
        noAction.Track("Faces", AnimProperty::Alpha, AnimationCurve::Constant(0.35f));
        noAction.Track("Faces", AnimProperty::Scale, AnimationCurve::EaseInOut(1, 0.85f));
        noAction.Track("Glow", AnimProperty::Active, AnimationCurve::Constant(0));
        c->AddState("NoAction", noAction);

        // Waiting for a roll: the dice swells to 1.12 and back every 0.9 seconds, and the glow
        // brightens and dims on the same keys, so the two pulse together.
        AnimationClip idle{"Idle", 0.9f, Engine::WrapMode::Loop};
        only(idle, "Face6");
        // Alpha has to be set again here, since the dice may come from NoAction, which left it at
        // 0.35.
        idle.Track("Faces", AnimProperty::Alpha, AnimationCurve::Constant(1));
        idle.Track("Faces", AnimProperty::Scale, AnimationCurve::Piecewise({{0, 1}, {0.5f, 1.12f}, {1, 1}}));
        idle.Track("Glow", AnimProperty::Active, AnimationCurve::Constant(1));
        idle.Track("Glow", AnimProperty::Alpha,
                   AnimationCurve::Piecewise({{0, 0.25f}, {0.5f, 0.8f}, {1, 0.25f}}));
        c->AddState("Idle", idle);

        AnimationClip roll{"RollAnim", 0.32f, Engine::WrapMode::Loop};
        // `only` does not fit this clip, because the visible picture changes while it runs; the
        // six faces are turned off here and the rolling frames get their own tracks below.
        for (const char* f : faces)
            roll.Track(std::string("Faces/") + f, AnimProperty::Active, AnimationCurve::Constant(0));
        // Key times are fractions of the clip, so each frame owns a quarter of it, about 0.08 of
        // the 0.32 seconds. Frame 1 is off up to 0.25, on from 0.251 to 0.5 and off again from
        // 0.501; the 0.001 steps make the switch look instant instead of a slow ramp.
        for (int i = 0; i < 4; ++i)
            roll.Track(std::string("Faces/") + rolls[i], AnimProperty::Active,
                       AnimationCurve::Piecewise({{0, 0},
                                                  {i * 0.25f, 0},
                                                  {i * 0.25f + 0.001f, 1},
                                                  {(i + 1) * 0.25f, 1},
                                                  {(i + 1) * 0.25f + 0.001f, 0},
                                                  {1, 0}}));
        roll.Track("Faces", AnimProperty::Alpha, AnimationCurve::Constant(1));
        roll.Track("Faces", AnimProperty::Scale,
                   AnimationCurve::Piecewise({{0, 1.05f}, {0.5f, 0.95f}, {1, 1.05f}}));
        roll.Track("Glow", AnimProperty::Active, AnimationCurve::Constant(0));
        c->AddState("RollAnim", roll);
        // Transitions start from any state, so the dice can go from a shown face straight to Idle,
        // or from RollAnim to a face, without a link for each pair.
        c->AddAnyStateTransition("NoAction", {{"STATE", AnimatorConditionMode::Equals, -2}});
        c->AddAnyStateTransition("Idle", {{"STATE", AnimatorConditionMode::Equals, -1}});
        c->AddAnyStateTransition("RollAnim", {{"STATE", AnimatorConditionMode::Equals, 0}});
        // One state per face: STATE 4 picks faces[3], which is "Face4". The picture lands at 1.3
        // times its size, dips to 0.95 at 60% of the clip and settles at 1.
        for (int face = 1; face <= 6; ++face) {
            AnimationClip shown{faces[face - 1], 0.25f};
            only(shown, faces[face - 1]);
            shown.Track("Faces", AnimProperty::Alpha, AnimationCurve::Constant(1));
            shown.Track("Faces", AnimProperty::Scale,
                        AnimationCurve::Piecewise({{0, 1.3f}, {0.6f, 0.95f}, {1, 1}}));
            shown.Track("Glow", AnimProperty::Active, AnimationCurve::Constant(0));
            c->AddState(faces[face - 1], shown);
            c->AddAnyStateTransition(faces[face - 1],
                                     {{"STATE", AnimatorConditionMode::Equals, static_cast<float>(face)}});
        }
        c->defaultState = "NoAction";
        return c;
    }();
    return shared;
}

// The dice: a glow behind it while it waits for a roll, the six faces and four rolling frames.
UIDiceAnimator* BuildDice(GameObject* parent, Vec2 anchor, Vec2 position, float size, Color seat,
                          bool withButton, Engine::Button** button) {
    // The animator, glow and faces all hang from this object, whether it is a button or a plain
    // object, so the clip paths are the same in both cases.
    GameObject* root;
    if (withButton) {
        // A white image with zero alpha: the button catches clicks over the whole dice without
        // drawing anything, and its empty caption is turned off.
        auto* b = UiFactory::CreateButton(parent, "Dice", "", Color::Rgb(0xFFFFFF, 0));
        b->gameObject()->Find("Text")->SetActive(false);
        root = b->gameObject();
        *button = b;
    } else {
        root = UiFactory::CreateObject(parent, "Dice");
    }
    UiFactory::Rect(root)->Place(anchor, position, {size, size});
    // The corner radius follows the size, 36 for a dice of 120 and 24 for one of 80. The negative
    // insets let the glow stick out 14 units on each side, and being created before the faces it
    // lies behind them.
    auto* glow = Card(root, "Glow", seat.WithAlpha(0.6f), size * 0.3f);
    glow->rectTransform()->Stretch(-14, -14, -14, -14);
    // "Faces", "Glow" and the picture names below are the paths used by the clips in
    // DiceController; renaming one here breaks its tracks there.
    auto* faces = UiFactory::CreateObject(root, "Faces");
    UiFactory::Rect(faces)->Stretch();
    faces->AddComponent<Engine::CanvasGroup>();  // the state clips fade the faces together
    for (int i = 1; i <= 6; ++i) {
        auto* face =
            Picture(faces, "Face" + std::to_string(i), ("dice/dice_" + std::to_string(i) + ".svg").c_str());
        face->rectTransform()->Stretch();
        // Face 6 is the one the NoAction clip shows, so the dice looks right even before the
        // animator has run.
        face->gameObject()->SetActive(i == 6);
    }
    for (int i = 1; i <= 4; ++i) {
        auto* frame = Picture(faces, "Roll" + std::to_string(i),
                              ("dice/dice_roll_" + std::to_string(i) + ".svg").c_str());
        frame->rectTransform()->Stretch();
        frame->gameObject()->SetActive(false);
    }
    // Has to sit on the root, since the clip paths "Faces/Face1" and "Glow" start from the
    // animator's object.
    auto* animator = root->AddComponent<Engine::Animator>();
    animator->controller = DiceController();
    auto* dice = root->AddComponent<UIDiceAnimator>();
    dice->animator = animator;
    return dice;
}

// Hangs the countdown on the avatar's ring: a gold ring reaching 10 units past it on each side,
// and a small badge for the seconds at the lower right corner. TurnTimerUI gets both the ring and
// the label, and the ring is of the Filled type so that part of it can be drawn.
TurnTimerUI* BuildTurnTimer(GameObject* avatarRing, float size) {
    auto* root = UiFactory::CreateObject(avatarRing, "TurnTimer");
    UiFactory::Rect(root)->Stretch(-10, -10, -10, -10);
    auto* ring = UiFactory::CreateImage(root, "Ring", Palette::Gold);
    ring->sprite = Engine::Sprite::FromAsset("marks/timer_ring.svg");
    ring->type = Engine::ImageType::Filled;
    // The ring covers the whole avatar, so it must let clicks pass to what lies under it.
    ring->raycastTarget = false;
    ring->rectTransform()->Stretch();
    auto* badge = Card(root, "Badge", Palette::Gold, 22);
    badge->rectTransform()->Place({1, 0}, {8, -8}, {52, 44});
    auto* label =
        Label(badge->gameObject(), "Seconds", "", 28, Palette::TextOnCard, TextAnchor::MiddleCenter, true);
    label->rectTransform()->Stretch();
    (void)size;
    auto* timer = root->AddComponent<TurnTimerUI>();
    timer->timerLbl = label;
    timer->timerImage = ring;
    return timer;
}

// The rising "+n" or falling "-n" beside the score, on the score block's clip player.
void AddScoreClips(GameObject* scorePanel) {
    // The caller must have added the ClipPlayer to the score block already; it is used below
    // without a check. Tracks name "ScoreDiffText", so the label has to be a direct child of that
    // block.
    auto* scoreAnims = scorePanel->GetComponent<Engine::ClipPlayer>();
    // SetScore plays these clips by name, so "ScoreUpAnim" and "ScoreDownAnim" must match the
    // strings there.
    AnimationClip up{"ScoreUpAnim", 1.2f};
    // The colour goes in channel by channel, which leaves alpha free for the fade track below.
    up.Track("ScoreDiffText", AnimProperty::ColorR, AnimationCurve::Constant(Palette::Success.r));
    up.Track("ScoreDiffText", AnimProperty::ColorG, AnimationCurve::Constant(Palette::Success.g));
    up.Track("ScoreDiffText", AnimProperty::ColorB, AnimationCurve::Constant(Palette::Success.b));
    up.Track("ScoreDiffText", AnimProperty::AnchoredPositionY, AnimationCurve::EaseInOut(-10, 14));
    // Over 1.2 seconds the text is fully visible from 0.18 to 0.96 seconds and ends at zero alpha,
    // so nothing stays behind once the clip is over.
    up.Track("ScoreDiffText", AnimProperty::Alpha,
             AnimationCurve::Piecewise({{0, 0}, {0.15f, 1}, {0.8f, 1}, {1, 0}}));
    AnimationClip down{"ScoreDownAnim", 1.2f};
    down.Track("ScoreDiffText", AnimProperty::ColorR, AnimationCurve::Constant(Palette::Error.r));
    down.Track("ScoreDiffText", AnimProperty::ColorG, AnimationCurve::Constant(Palette::Error.g));
    down.Track("ScoreDiffText", AnimProperty::ColorB, AnimationCurve::Constant(Palette::Error.b));
    down.Track("ScoreDiffText", AnimProperty::AnchoredPositionY, AnimationCurve::EaseInOut(14, -10));
    down.Track("ScoreDiffText", AnimProperty::Alpha,
               AnimationCurve::Piecewise({{0, 0}, {0.15f, 1}, {0.8f, 1}, {1, 0}}));
    // Both clips go to the same player, as SetScore picks between them on one object.
    scoreAnims->AddClip(up);
    scoreAnims->AddClip(down);
}

// The bubble a received emoji or phrase appears in; it fades in, holds and fades out.
GameObject* BuildEmojiAnchor(GameObject* parent, Vec2 anchor, Vec2 position) {
    auto* bubble = Card(parent, "EmojiChatPlace", Color::Rgb(0xFFFFFF), 26);
    bubble->rectTransform()->Place(anchor, position, {140, 110});
    // ShowEmojiChat looks for the fitter and the fader on this very object, so both must be added
    // here and not on a child.
    auto* fitter = bubble->gameObject()->AddComponent<AdjustSizeWithMargin>();
    fitter->widthMargin = 28;
    fitter->heightMargin = 20;
    // Keeps the bubble from shrinking around a small item: below these values the target size and
    // margins no longer count.
    fitter->minWidth = 110;
    fitter->minHeight = 90;
    auto* fade = bubble->gameObject()->AddComponent<Kelmir::UI::Helpers::AlphaAnimator>();
    fade->duration = 0.35f;
    fade->delay = 2.5f;
    // The bubble stays active but invisible until ShowEmojiChat starts the fade.
    fade->SetAlpha(0);
    return bubble->gameObject();
}

// Three life slots in a row, each with its full mark over the empty one; returns the full marks.
std::vector<Engine::Ref<GameObject>> BuildLives(GameObject* parent, Vec2 position, Vec2 size, float slot,
                                                float step) {
    auto* lives = UiFactory::CreateObject(parent, "Lives");
    UiFactory::Rect(lives)->Place({0, 0}, position, size);
    std::vector<Engine::Ref<GameObject>> lifeMarks;
    // Slots start at multiples of `step`: with 36 they stand at 0, 36 and 72, and a slot of 32
    // ends the row at 104, the full width the seat panel gives it. The row of the two-seat panel,
    // 46 and 38, ends at 130 of 150.
    for (int i = 0; i < 3; ++i) {
        auto* empty = Picture(lives, "LifeSlot" + std::to_string(i), "marks/life_empty.svg");
        empty->rectTransform()->Place({0, 0.5f}, {i * step, 0}, {slot, slot});
        // The full mark is a child covering the empty one, so when SetLives turns it off the empty
        // mark shows through. Marks are returned from left to right, so lives are lost from the
        // right.
        auto* full = Picture(empty->gameObject(), "Life", "marks/life.svg");
        full->rectTransform()->Stretch();
        lifeMarks.emplace_back(full->gameObject());
    }
    return lifeMarks;
}

// What both panel shapes hand to their GameplayPlayerUI.
struct PanelParts {
    // Both builders fill this struct by position, so a new or moved field must be matched in both
    // calls. Neighbours of the same type, such as `mover`, `score` and `scoreDiff`, would swap
    // without a compile error.
    Text* name = nullptr;
    Image* picture = nullptr;
    std::vector<Engine::Ref<GameObject>> lifeMarks;
    TurnTimerUI* timer = nullptr;
    UIDiceAnimator* dice = nullptr;
    Engine::Button* rollButton = nullptr;
    GameObject* emojiAnchor = nullptr;
    GameObject* scorePanel = nullptr;
    Image* badge = nullptr;
    Text* mover = nullptr;
    Text* score = nullptr;
    Text* scoreDiff = nullptr;
};

// Puts the component on `root` and links the widgets to it. `scorePanel` must be set, since its
// ClipPlayer is fetched without a check; `rollButton` may be null, as on the opponent's two-seat
// panel.
GameplayPlayerUI* AttachPanel(GameObject* root, PanelParts parts) {
    auto* panel = root->AddComponent<GameplayPlayerUI>();
    panel->username = parts.name;
    panel->profilePic = parts.picture;
    panel->lifeImages = std::move(parts.lifeMarks);
    panel->turnTimer = parts.timer;
    panel->diceAnimator = parts.dice;
    panel->diceButton = parts.rollButton;
    panel->emojiChatPlace = parts.emojiAnchor;
    panel->scorePanel = parts.scorePanel;
    panel->scoreBase = parts.badge;
    panel->moverText = parts.mover;
    panel->scoreText = parts.score;
    panel->scoreDiffText = parts.scoreDiff;
    // Replaces the component's default colours, so the badge follows the palette when
    // SetAs1stMover paints it.
    panel->blueColor = Palette::FirstMover;
    panel->yellowColor = Palette::SecondMover;
    panel->scoreUpDownAnim = parts.scorePanel->GetComponent<Engine::ClipPlayer>();
    if (parts.rollButton) {
        // Needed because a new panel is already in NoAction: SetDiceState(NoAction) then returns
        // early and would leave the button enabled. The first Idle enables it.
        parts.rollButton->interactable = false;
        Engine::BindClick(*parts.rollButton, panel, &GameplayPlayerUI::OnRollDiceButton,
                          "GameplayPlayerUI.OnRollDiceButton");
    }
    return panel;
}

}  // namespace

// Builds the two-seat panel, 690 by 170 units, centred and hung from the canvas's top edge; a
// `top` of 40 puts its upper edge at y = -40. Widgets are made first and handed to AttachPanel at
// the end. Only the own panel gets a roll button.
GameplayPlayerUI* BuildGameplayPanel(GameObject* canvas, const PanelPlace& place) {
    auto* card = Card(canvas, place.name, Palette::Primary.WithAlpha(0.92f));
    card->rectTransform()->Place({0.5f, 1}, {0, -place.top}, {690, 170});
    GameObject* root = card->gameObject();
    auto* stripe = Card(root, "SeatStripe", place.seat, 10);
    stripe->rectTransform()->Place({0, 0.5f}, {0, 0}, {12, 150});

    // Avatar (with the turn ring) on the left, name and lives beside it, dice on the right.
    auto* picture = Avatar(root, {0, 0.5f}, {30, 0}, 116, place.seat);
    // Avatar returns the picture, whose parent is the coloured ring around it; the timer goes on
    // that ring so that it surrounds the whole avatar.
    GameObject* ring = picture->gameObject()->Parent();
    auto* timer = BuildTurnTimer(ring, 116);

    auto* name = Label(root, "Username", "", Style::TextSize::Heading, Palette::TextOnPrimary,
                       TextAnchor::MiddleLeft, true);
    name->rectTransform()->Place({0, 1}, {176, -22}, {300, 48});

    // Takes almost the same place as the score block below, which works because SetAs1stMover
    // shows just one of the two when it chooses between them.
    auto* badge = Card(root, "MoverBadge", Palette::FirstMover, 18);
    badge->rectTransform()->Place({0, 1}, {176, -78}, {150, 36});
    auto* mover = Label(badge->gameObject(), "MoverText", "1st Mover", Style::TextSize::Caption,
                        Palette::TextOnPrimary, TextAnchor::MiddleCenter, true);
    mover->rectTransform()->Stretch();

    auto* scorePanel = UiFactory::CreateObject(root, "ScorePanel");
    UiFactory::Rect(scorePanel)->Place({0, 1}, {176, -72}, {220, 48});
    auto* scoreCaption = Label(scorePanel, "Caption", "Score", Style::TextSize::Small, Palette::TextMuted,
                               TextAnchor::MiddleLeft);
    scoreCaption->rectTransform()->Place({0, 0.5f}, {0, 0}, {80, 40});
    auto* score = Label(scorePanel, "ScoreText", "0", Style::TextSize::Amount, Palette::Gold,
                        TextAnchor::MiddleLeft, true);
    score->rectTransform()->Place({0, 0.5f}, {80, 0}, {90, 48});
    auto* diff = Label(scorePanel, "ScoreDiffText", "", Style::TextSize::Body, Palette::Success,
                       TextAnchor::MiddleLeft, true);
    diff->rectTransform()->Place({0, 0.5f}, {170, 0}, {80, 40});
    // The text stays invisible until a score clip drives its alpha.
    diff->color.a = 0;
    // Must come before AddScoreClips, which fetches this component to store the clips in.
    scorePanel->AddComponent<Engine::ClipPlayer>();
    AddScoreClips(scorePanel);
    scorePanel->SetActive(false);

    auto lifeMarks = BuildLives(root, {176, 18}, {150, 40}, 38, 46);

    // Stays null for the opponent, because BuildDice writes it only when asked for a button;
    // AttachPanel then binds no click.
    Engine::Button* rollButton = nullptr;
    auto* dice = BuildDice(root, {1, 0.5f}, {-34, 0}, 120, place.seat, place.own, &rollButton);

    // The bubble opens towards the board: up from the own panel, down from the opponent's.
    GameObject* anchor =
        place.own ? BuildEmojiAnchor(root, {0, 1}, {40, 130}) : BuildEmojiAnchor(root, {0, 0}, {40, -130});

    auto* panel = AttachPanel(root, {name, picture, std::move(lifeMarks), timer, dice, rollButton, anchor,
                                     scorePanel, badge, mover, score, diff});
    panel->computerBadge = Style::ComputerBadge(root, {0, 0}, {26, 6}, {136, 32});
    return panel;
}

GameplayPlayerUI* BuildSeatPanel(GameObject* canvas, const SeatPanelPlace& place) {
    // The centres lie 183.5 units to either side of the middle and half a panel is 169.5, so each
    // panel spans 14 to 353 units from the middle, leaving a gap of 28 between a pair.
    constexpr float Width = 339, Height = 170;
    const float x = place.right ? 183.5f : -183.5f;
    auto* root = UiFactory::CreateObject(canvas, place.name);
    // The sign follows the edge: an `offset` of 20 becomes y = 20 above the bottom edge or y = -20
    // under the top one.
    if (place.bottomRow)
        UiFactory::Rect(root)->Place({0.5f, 0}, {x, place.offset}, {Width, Height});
    else
        UiFactory::Rect(root)->Place({0.5f, 1}, {x, -place.offset}, {Width, Height});

    // The gold rim that lights up while the seat has the turn, behind the card.
    auto* highlight = Card(root, "TurnHighlight", Palette::Gold, Style::Metrics::CardRadius + 5);
    // Reaches 5 units past the card on each side, and its corner radius is larger by the same 5,
    // so the rim keeps an even width round the corners.
    highlight->rectTransform()->Stretch(-5, -5, -5, -5);
    highlight->gameObject()->SetActive(false);
    auto* card = Card(root, "Card", Palette::Primary.WithAlpha(0.92f));
    card->rectTransform()->Stretch();
    // The card's contents hang from `body`, while the rim and the bubble hang from `root`, beside
    // the card.
    GameObject* body = card->gameObject();
    auto* stripe = Card(body, "SeatStripe", Style::SeatColours[0], 8);
    stripe->rectTransform()->Place({0, 0.5f}, {0, 0}, {10, 150});

    // Name across the top; avatar with the turn ring, badge or score, lives and dice under it.
    auto* name = Label(body, "Username", "", Style::TextSize::Body, Palette::TextOnPrimary,
                       TextAnchor::MiddleLeft, true);
    // A long name stays on one line instead of wrapping down over the avatar and badge.
    name->wordWrap = false;
    name->rectTransform()->Place({0, 1}, {22, -8}, {300, 44});

    auto* picture = Avatar(body, {0, 0}, {16, 14}, 80, Style::SeatColours[0]);
    // The ring's image is kept as well as the picture, because SetSeat recolours it together with
    // the stripe.
    auto* ring = picture->gameObject()->Parent()->GetComponent<Image>();
    auto* timer = BuildTurnTimer(ring->gameObject(), 80);

    auto* badge = Card(body, "MoverBadge", Palette::FirstMover, 16);
    badge->rectTransform()->Place({0, 1}, {122, -60}, {112, 32});
    auto* mover = Label(badge->gameObject(), "MoverText", "1st Mover", Style::TextSize::Caption,
                        Palette::TextOnPrimary, TextAnchor::MiddleCenter, true);
    mover->rectTransform()->Stretch();

    auto* scorePanel = UiFactory::CreateObject(body, "ScorePanel");
    UiFactory::Rect(scorePanel)->Place({0, 1}, {122, -54}, {108, 56});
    auto* scoreCaption = Label(scorePanel, "Caption", "Score", Style::TextSize::Caption, Palette::TextMuted,
                               TextAnchor::UpperLeft);
    scoreCaption->rectTransform()->Place({0, 1}, {0, 0}, {70, 22});
    auto* score = Label(scorePanel, "ScoreText", "0", Style::TextSize::Heading, Palette::Gold,
                        TextAnchor::LowerLeft, true);
    score->rectTransform()->Place({0, 0}, {0, 0}, {64, 40});
    auto* diff = Label(scorePanel, "ScoreDiffText", "", Style::TextSize::Small, Palette::Success,
                       TextAnchor::MiddleLeft, true);
    diff->rectTransform()->Place({0, 0}, {60, 0}, {44, 36});
    diff->color.a = 0;
    scorePanel->AddComponent<Engine::ClipPlayer>();
    AddScoreClips(scorePanel);
    scorePanel->SetActive(false);

    auto lifeMarks = BuildLives(body, {128, 16}, {104, 32}, 32, 36);

    // Only fills the parameter: without a button BuildDice does not write to it.
    Engine::Button* unused = nullptr;
    auto* dice = BuildDice(body, {1, 0}, {-14, 18}, 80, Style::SeatColours[0], false, &unused);
    // Every panel can roll; the screen shows this button on the own seat's panel only.
    auto* roll = UiFactory::CreateButton(dice->gameObject(), "RollButton", "", Color::Rgb(0xFFFFFF, 0));
    roll->gameObject()->Find("Text")->SetActive(false);
    // Reaches 8 units past the dice on each side, giving a touch area of 96 by 96 for a dice of
    // 80.
    UiFactory::Rect(roll->gameObject())->Stretch(-8, -8, -8, -8);
    // A separate child object, so it can be turned off on other seats' panels while the dice
    // itself stays visible. BindSeatPanels turns it on for the own seat.
    roll->gameObject()->SetActive(false);

    // The bubble opens towards the board.
    GameObject* anchor = place.bottomRow ? BuildEmojiAnchor(root, {0, 1}, {40, 130})
                                         : BuildEmojiAnchor(root, {0, 0}, {40, -130});

    auto* panel = AttachPanel(root, {name, picture, std::move(lifeMarks), timer, dice, roll, anchor,
                                     scorePanel, badge, mover, score, diff});
    panel->turnHighlight = highlight->gameObject();
    panel->computerBadge = Style::ComputerBadge(body, {0, 0}, {10, 4}, {104, 28});
    // The two pictures SetSeat paints once the panel is bound to a seat.
    panel->seatMarks = {stripe, ring};
    // SetSeat indexes this list by seat number, so the order of the style's colours must be the
    // seat order.
    panel->seatColours.assign(Style::SeatColours.begin(), Style::SeatColours.end());
    // Hidden until BindSeatPanels finds a user for the seat shown at this corner.
    root->SetActive(false);
    return panel;
}

}  // namespace Kelmir::Ludo::Gameplay::UI
