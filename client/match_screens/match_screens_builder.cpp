// Layout of the match screens. Canvas units: 720 x 1280, y up in Place() anchors. The top strip
// (0..270) holds the room bar and the opponent's panel, the bottom strip (1010..1280) the own
// panel and the chat buttons; the board sits between them in world space.
#include "client/match_screens/match_screens_builder.h"

#include <functional>
#include <memory>
#include <string>

#include "client/match_screens/adjust_size_with_margin.h"
#include "client/match_screens/ui_dice_verification_layout.h"
#include "client/style/style.h"
#include "client/ui_toolkit/alpha_animator.h"
#include "client/ui_toolkit/image_animation.h"
#include "client/ui_toolkit/network_indicator.h"
#include "client/ui_toolkit/oscillate.h"
#include "engine/anim/animation_clip.h"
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

namespace {

// Calls `onEnd` once the animator has played its state `state` to the end.
class AnimatorStateEndHook : public Engine::Component {
    ENGINE_REFS(AnimatorStateEndHook, animator)

public:
    Engine::Ref<Engine::Animator> animator;
    std::string state;
    std::function<void()> onEnd;

protected:
    void LateUpdate() override {
        if (!animator || !animator->IsInState(state)) {
            fired = false;
            return;
        }
        if (fired || animator->CurrentStateNormalizedTime() < 1) return;
        fired = true;
        if (onEnd) onEnd();
    }

private:
    bool fired = false;
};

// Lays the active children out in rows of six 48-unit cells, 6 apart, from the top-left.
class DiceGrid : public Engine::Component {
    ENGINE_REFS(DiceGrid)

protected:
    void LateUpdate() override {
        int i = 0;
        for (auto* child : gameObject()->Children()) {
            if (!child->ActiveSelf() || child->IsDestroying()) continue;
            auto* rect = child->GetComponent<Engine::RectTransform>();
            if (!rect) continue;
            const int col = i % UpcomingDiceUI::PerRow;
            const int row = i / UpcomingDiceUI::PerRow;
            rect->Place({0, 1},
                        {col * (UpcomingDiceUI::RowHeight + UpcomingDiceUI::RowGap),
                         -row * (UpcomingDiceUI::RowHeight + UpcomingDiceUI::RowGap)},
                        {UpcomingDiceUI::RowHeight, UpcomingDiceUI::RowHeight});
            ++i;
        }
    }
};

constexpr float Phrase = 0.015f;  // the bubble shrinks phrase copies by this
constexpr float Emoji = 0.01f;    // and emoji copies by this

Text* Label(GameObject* parent, const std::string& name, const std::string& text, float size, Color color,
            TextAnchor anchor = TextAnchor::MiddleCenter, bool bold = false) {
    auto* label = UiFactory::CreateText(parent, name, text, size, color);
    label->alignment = anchor;
    label->bold = bold;
    label->font = bold ? Style::Fonts::SemiBold : Style::Fonts::Regular;
    label->raycastTarget = false;
    return label;
}

Image* Card(GameObject* parent, const std::string& name, Color color,
            float radius = Style::Metrics::CardRadius) {
    auto* image = UiFactory::CreateImage(parent, name, color);
    image->type = Engine::ImageType::Rounded;
    image->cornerRadius = radius;
    image->raycastTarget = false;
    return image;
}

Image* Picture(GameObject* parent, const std::string& name, const char* asset) {
    auto* image = UiFactory::CreateImage(parent, name);
    image->sprite = Engine::Sprite::FromAsset(asset);
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}

Engine::Button* PillButton(GameObject* parent, const std::string& name, const std::string& text, Color bg,
                           Color fg = Palette::TextOnPrimary) {
    auto* button = UiFactory::CreateButton(parent, name, text, bg);
    if (auto* label = button->gameObject()->Find("Text")->GetComponent<Text>()) {
        label->fontSize = Style::TextSize::Button;
        label->color = fg;
        label->bold = true;
        label->font = Style::Fonts::SemiBold;
    }
    return button;
}

// Seat colours of the own panel and the opponent's: the own seat is drawn bottom-left (red for
// seat 0), the opponent across the board.
Color OwnColour() {
    return Style::SeatColours[0];
}
Color OpponentColour() {
    return Style::SeatColours[2];
}

// ---- dice ---------------------------------------------------------------------------------

std::shared_ptr<const AnimatorController> DiceController() {
    static std::shared_ptr<const AnimatorController> shared = [] {
        auto c = std::make_shared<AnimatorController>();
        c->AddParameter("STATE", AnimatorParameterType::Int, -2);
        const char* faces[] = {"Face1", "Face2", "Face3", "Face4", "Face5", "Face6"};
        const char* rolls[] = {"Roll1", "Roll2", "Roll3", "Roll4"};
        // Every clip decides which picture shows, so states never leave two faces up.
        auto only = [&](AnimationClip& clip, const std::string& shown) {
            for (const char* f : faces)
                clip.Track(std::string("Faces/") + f, AnimProperty::Active,
                           AnimationCurve::Constant(shown == f));
            for (const char* r : rolls)
                clip.Track(std::string("Faces/") + r, AnimProperty::Active, AnimationCurve::Constant(0));
        };
        AnimationClip noAction{"NoAction", 0.2f};
        only(noAction, "Face6");
        noAction.Track("Faces", AnimProperty::Alpha, AnimationCurve::Constant(0.35f));
        noAction.Track("Faces", AnimProperty::Scale, AnimationCurve::EaseInOut(1, 0.85f));
        noAction.Track("Glow", AnimProperty::Active, AnimationCurve::Constant(0));
        c->AddState("NoAction", noAction);

        AnimationClip idle{"Idle", 0.9f, Engine::WrapMode::Loop};
        only(idle, "Face6");
        idle.Track("Faces", AnimProperty::Alpha, AnimationCurve::Constant(1));
        idle.Track("Faces", AnimProperty::Scale, AnimationCurve::Piecewise({{0, 1}, {0.5f, 1.12f}, {1, 1}}));
        idle.Track("Glow", AnimProperty::Active, AnimationCurve::Constant(1));
        idle.Track("Glow", AnimProperty::Alpha,
                   AnimationCurve::Piecewise({{0, 0.25f}, {0.5f, 0.8f}, {1, 0.25f}}));
        c->AddState("Idle", idle);

        AnimationClip roll{"RollAnim", 0.32f, Engine::WrapMode::Loop};
        for (const char* f : faces)
            roll.Track(std::string("Faces/") + f, AnimProperty::Active, AnimationCurve::Constant(0));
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
        c->AddAnyStateTransition("NoAction", {{"STATE", AnimatorConditionMode::Equals, -2}});
        c->AddAnyStateTransition("Idle", {{"STATE", AnimatorConditionMode::Equals, -1}});
        c->AddAnyStateTransition("RollAnim", {{"STATE", AnimatorConditionMode::Equals, 0}});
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
    GameObject* root;
    if (withButton) {
        auto* b = UiFactory::CreateButton(parent, "Dice", "", Color::Rgb(0xFFFFFF, 0));
        b->gameObject()->Find("Text")->SetActive(false);
        root = b->gameObject();
        *button = b;
    } else {
        root = UiFactory::CreateObject(parent, "Dice");
    }
    UiFactory::Rect(root)->Place(anchor, position, {size, size});
    auto* glow = Card(root, "Glow", seat.WithAlpha(0.6f), size * 0.3f);
    glow->rectTransform()->Stretch(-14, -14, -14, -14);
    auto* faces = UiFactory::CreateObject(root, "Faces");
    UiFactory::Rect(faces)->Stretch();
    faces->AddComponent<Engine::CanvasGroup>();  // the state clips fade the faces together
    for (int i = 1; i <= 6; ++i) {
        auto* face =
            Picture(faces, "Face" + std::to_string(i), ("dice/dice_" + std::to_string(i) + ".svg").c_str());
        face->rectTransform()->Stretch();
        face->gameObject()->SetActive(i == 6);
    }
    for (int i = 1; i <= 4; ++i) {
        auto* frame = Picture(faces, "Roll" + std::to_string(i),
                              ("dice/dice_roll_" + std::to_string(i) + ".svg").c_str());
        frame->rectTransform()->Stretch();
        frame->gameObject()->SetActive(false);
    }
    auto* animator = root->AddComponent<Engine::Animator>();
    animator->controller = DiceController();
    auto* dice = root->AddComponent<UIDiceAnimator>();
    dice->animator = animator;
    return dice;
}

// ---- player panels -------------------------------------------------------------------------

Image* Avatar(GameObject* parent, Vec2 anchor, Vec2 position, float size, Color seat) {
    auto* ring = Card(parent, "AvatarRing", seat, size * 0.5f + 6);
    ring->rectTransform()->Place(anchor, position, {size + 12, size + 12});
    auto* picture = UiFactory::CreateImage(ring->gameObject(), "ProfilePic");
    picture->sprite = Engine::Sprite::FromAsset("avatars/avatar_1.svg");
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    picture->rectTransform()->Stretch(6, 6, 6, 6);
    return picture;
}

TurnTimerUI* BuildTurnTimer(GameObject* avatarRing, float size) {
    auto* root = UiFactory::CreateObject(avatarRing, "TurnTimer");
    UiFactory::Rect(root)->Stretch(-10, -10, -10, -10);
    auto* ring = UiFactory::CreateImage(root, "Ring", Palette::Gold);
    ring->sprite = Engine::Sprite::FromAsset("marks/timer_ring.svg");
    ring->type = Engine::ImageType::Filled;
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

// The bubble a received emoji or phrase appears in; it fades in, holds and fades out.
GameObject* BuildEmojiAnchor(GameObject* parent, Vec2 anchor, Vec2 position) {
    auto* bubble = Card(parent, "EmojiChatPlace", Color::Rgb(0xFFFFFF), 26);
    bubble->rectTransform()->Place(anchor, position, {140, 110});
    auto* fitter = bubble->gameObject()->AddComponent<AdjustSizeWithMargin>();
    fitter->widthMargin = 28;
    fitter->heightMargin = 20;
    fitter->minWidth = 110;
    fitter->minHeight = 90;
    auto* fade = bubble->gameObject()->AddComponent<Kelmir::UI::Helpers::AlphaAnimator>();
    fade->duration = 0.35f;
    fade->delay = 2.5f;
    fade->SetAlpha(0);
    return bubble->gameObject();
}

struct PanelPlace {
    const char* name;
    bool own;
    Color seat;
    // Top of the panel, in canvas units from the top edge.
    float top;
};

GameplayPlayerUI* BuildGameplayPanel(GameObject* canvas, const PanelPlace& place) {
    auto* card = Card(canvas, place.name, Palette::Primary.WithAlpha(0.92f));
    card->rectTransform()->Place({0.5f, 1}, {0, -place.top}, {690, 170});
    GameObject* root = card->gameObject();
    auto* stripe = Card(root, "SeatStripe", place.seat, 10);
    stripe->rectTransform()->Place({0, 0.5f}, {0, 0}, {12, 150});

    // Avatar (with the turn ring) on the left, name and lives beside it, dice on the right.
    auto* picture = Avatar(root, {0, 0.5f}, {30, 0}, 116, place.seat);
    GameObject* ring = picture->gameObject()->Parent();
    auto* timer = BuildTurnTimer(ring, 116);

    auto* name = Label(root, "Username", "", Style::TextSize::Heading, Palette::TextOnPrimary,
                       TextAnchor::MiddleLeft, true);
    name->rectTransform()->Place({0, 1}, {176, -22}, {300, 48});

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
    diff->color.a = 0;
    auto* scoreAnims = scorePanel->AddComponent<Engine::ClipPlayer>();
    AnimationClip up{"ScoreUpAnim", 1.2f};
    up.Track("ScoreDiffText", AnimProperty::ColorR, AnimationCurve::Constant(Palette::Success.r));
    up.Track("ScoreDiffText", AnimProperty::ColorG, AnimationCurve::Constant(Palette::Success.g));
    up.Track("ScoreDiffText", AnimProperty::ColorB, AnimationCurve::Constant(Palette::Success.b));
    up.Track("ScoreDiffText", AnimProperty::AnchoredPositionY, AnimationCurve::EaseInOut(-10, 14));
    up.Track("ScoreDiffText", AnimProperty::Alpha,
             AnimationCurve::Piecewise({{0, 0}, {0.15f, 1}, {0.8f, 1}, {1, 0}}));
    AnimationClip down{"ScoreDownAnim", 1.2f};
    down.Track("ScoreDiffText", AnimProperty::ColorR, AnimationCurve::Constant(Palette::Error.r));
    down.Track("ScoreDiffText", AnimProperty::ColorG, AnimationCurve::Constant(Palette::Error.g));
    down.Track("ScoreDiffText", AnimProperty::ColorB, AnimationCurve::Constant(Palette::Error.b));
    down.Track("ScoreDiffText", AnimProperty::AnchoredPositionY, AnimationCurve::EaseInOut(14, -10));
    down.Track("ScoreDiffText", AnimProperty::Alpha,
               AnimationCurve::Piecewise({{0, 0}, {0.15f, 1}, {0.8f, 1}, {1, 0}}));
    scoreAnims->AddClip(up);
    scoreAnims->AddClip(down);
    scorePanel->SetActive(false);

    auto* lives = UiFactory::CreateObject(root, "Lives");
    UiFactory::Rect(lives)->Place({0, 0}, {176, 18}, {150, 40});
    std::vector<Engine::Ref<GameObject>> lifeMarks;
    for (int i = 0; i < 3; ++i) {
        auto* empty = Picture(lives, "LifeSlot" + std::to_string(i), "marks/life_empty.svg");
        empty->rectTransform()->Place({0, 0.5f}, {i * 46.0f, 0}, {38, 38});
        auto* full = Picture(empty->gameObject(), "Life", "marks/life.svg");
        full->rectTransform()->Stretch();
        lifeMarks.emplace_back(full->gameObject());
    }

    Engine::Button* rollButton = nullptr;
    auto* dice = BuildDice(root, {1, 0.5f}, {-34, 0}, 120, place.seat, place.own, &rollButton);

    // The bubble opens towards the board: up from the own panel, down from the opponent's.
    GameObject* anchor =
        place.own ? BuildEmojiAnchor(root, {0, 1}, {40, 130}) : BuildEmojiAnchor(root, {0, 0}, {40, -130});

    auto* panel = root->AddComponent<GameplayPlayerUI>();
    panel->username = name;
    panel->profilePic = picture;
    panel->lifeImages = lifeMarks;
    panel->turnTimer = timer;
    panel->diceAnimator = dice;
    panel->diceButton = rollButton;
    panel->emojiChatPlace = anchor;
    panel->scorePanel = scorePanel;
    panel->scoreBase = badge;
    panel->moverText = mover;
    panel->scoreText = score;
    panel->scoreDiffText = diff;
    panel->blueColor = Palette::FirstMover;
    panel->yellowColor = Palette::SecondMover;
    panel->scoreUpDownAnim = scoreAnims;
    if (rollButton) {
        rollButton->interactable = false;
        Engine::BindClick(*rollButton, panel, &GameplayPlayerUI::OnRollDiceButton,
                          "GameplayPlayerUI.OnRollDiceButton");
    }
    return panel;
}

// ---- chat items ------------------------------------------------------------------------------

struct EmojiArt {
    const char* name;
    const char* face;       // disc colour
    const char* frames[3];  // what is drawn over the disc in each frame
};

const EmojiArt& EmojiAt(int index) {
    static const char* eyes =
        "<circle cx='44' cy='52' r='8' fill='#3a2a10'/><circle cx='84' cy='52' r='8' fill='#3a2a10'/>";
    static const char* closed =
        "<path d='M34 54 q10 -10 20 0 M74 54 q10 -10 20 0' stroke='#3a2a10' stroke-width='6' fill='none' "
        "stroke-linecap='round'/>";
    static const std::string smile =
        std::string(eyes) +
        "<path d='M38 78 q26 26 52 0' stroke='#3a2a10' stroke-width='7' fill='none' "
        "stroke-linecap='round'/>";
    static const std::string laugh =
        std::string(closed) + "<path d='M36 74 h56 q-4 30 -28 30 q-24 0 -28 -30z' fill='#6b1f1f'/>";
    static const std::string laughWide =
        std::string(closed) + "<path d='M32 72 h64 q-4 36 -32 36 q-28 0 -32 -36z' fill='#6b1f1f'/>";
    static const std::string wow =
        std::string(eyes) + "<ellipse cx='64' cy='88' rx='12' ry='16' fill='#6b1f1f'/>";
    static const std::string wowWide =
        std::string(eyes) + "<ellipse cx='64' cy='88' rx='15' ry='20' fill='#6b1f1f'/>";
    static const std::string sad =
        std::string(eyes) +
        "<path d='M40 96 q24 -22 48 0' stroke='#3a2a10' stroke-width='7' fill='none' "
        "stroke-linecap='round'/>";
    static const std::string tear = sad + "<path d='M40 62 q-8 14 0 18 q8 -4 0 -18z' fill='#4fb3ff'/>";
    static const std::string angry =
        "<path d='M30 38 l26 10 M98 38 l-26 10' stroke='#3a2a10' stroke-width='7' stroke-linecap='round'/>" +
        std::string(eyes) + "<path d='M42 94 h44' stroke='#3a2a10' stroke-width='7' stroke-linecap='round'/>";
    static const std::string love =
        "<path d='M44 62 l-12 -12 a7 7 0 0 1 12 -8 a7 7 0 0 1 12 8z M84 62 l-12 -12 a7 7 0 0 1 12 -8 a7 7 0 "
        "0 1 12 "
        "8z' fill='#e53935'/><path d='M38 80 q26 26 52 0' stroke='#3a2a10' stroke-width='7' fill='none' "
        "stroke-linecap='round'/>";
    static const std::string loveBig =
        "<path d='M44 66 l-15 -15 a9 9 0 0 1 15 -10 a9 9 0 0 1 15 10z M84 66 l-15 -15 a9 9 0 0 1 15 -10 a9 9 "
        "0 0 1 "
        "15 10z' fill='#e53935'/><path d='M38 80 q26 26 52 0' stroke='#3a2a10' stroke-width='7' fill='none' "
        "stroke-linecap='round'/>";
    static const std::string wink =
        "<circle cx='44' cy='52' r='8' fill='#3a2a10'/>"
        "<path d='M74 54 q10 -10 20 0' stroke='#3a2a10' stroke-width='6' fill='none' "
        "stroke-linecap='round'/><path d='M38 78 q26 26 52 0' stroke='#3a2a10' "
        "stroke-width='7' fill='none' stroke-linecap='round'/>";
    static const EmojiArt art[] = {
        {"Smile", "#FFC83D", {smile.c_str(), wink.c_str(), smile.c_str()}},
        {"Laugh", "#FFC83D", {laugh.c_str(), laughWide.c_str(), laugh.c_str()}},
        {"Wow", "#FFC83D", {wow.c_str(), wowWide.c_str(), wow.c_str()}},
        {"Love", "#FFC83D", {love.c_str(), loveBig.c_str(), love.c_str()}},
        {"Sad", "#FFC83D", {sad.c_str(), tear.c_str(), tear.c_str()}},
        {"Angry", "#FF7043", {angry.c_str(), angry.c_str(), angry.c_str()}},
    };
    return art[index];
}

Engine::Sprite EmojiFrame(const EmojiArt& art, int frame) {
    std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='128' height='128' viewBox='0 0 128 128'>"
        "<circle cx='64' cy='64' r='58' fill='" +
        std::string(art.face) + "' stroke='#C98A00' stroke-width='4'/>" + art.frames[frame] + "</svg>";
    auto image = Engine::Gfx::Image::RenderSvg(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size()), 128,
        128);
    if (!image) return {};
    return Engine::Sprite::FromImage(std::make_shared<const Engine::Gfx::Image>(std::move(*image)));
}

// Templates are authored at the size the bubble divides them by, so that a copy in the bubble
// comes out at its on-screen size (emoji 96, phrases 300 x 64 with 26-unit text).
GameObject* BuildEmojiTemplate(GameObject* holder, int index) {
    const EmojiArt& art = EmojiAt(index);
    auto* image = UiFactory::CreateImage(holder, std::string("Emoji") + art.name);
    image->raycastTarget = false;
    image->preserveAspect = true;
    image->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {96 / Emoji, 96 / Emoji});
    auto* anim = image->gameObject()->AddComponent<Kelmir::UI::Helpers::ImageAnimation>();
    for (int f = 0; f < 3; ++f) anim->_textureArray.push_back(EmojiFrame(art, f));
    anim->rendererDelegate = image;
    anim->AnimationSpeed = 0.5f;  // 0.2 s per frame for three frames
    anim->delayBetweenLoop = 0.4f;
    image->sprite = anim->_textureArray.front();
    return image->gameObject();
}

GameObject* BuildPhraseTemplate(GameObject* holder, const char* phrase) {
    auto* root = UiFactory::CreateObject(holder, std::string("Phrase ") + phrase);
    UiFactory::Rect(root)->Place({0.5f, 0.5f}, {0, 0}, {300 / Phrase, 64 / Phrase});
    auto* label =
        Label(root, "Text", phrase, 26 / Phrase, Palette::TextOnCard, TextAnchor::MiddleCenter, true);
    label->rectTransform()->Stretch();
    return root;
}

// A picker: a card of buttons, one per item, each sending its chat index.
GameObject* BuildPicker(GameObject* canvas, GameplayScreen* screen, const char* name, int firstIndex,
                        int count, bool emoji) {
    auto* card = Card(canvas, name, Palette::Card, 28);
    card->raycastTarget = true;  // taps on the card's gaps stay on the card
    const int columns = emoji ? 6 : 2;
    const int rows = (count + columns - 1) / columns;
    const float cellH = emoji ? 100 : 80;
    card->rectTransform()->Place({0, 0}, {20, 100}, {680, rows * (cellH + 12) + 24});
    Engine::Ref<GameplayScreen> target(screen);
    for (int i = 0; i < count; ++i) {
        const int index = firstIndex + i;
        const int col = i % columns;
        const int row = i / columns;
        const float cellW = (680 - 24 - (columns - 1) * 12.0f) / columns;
        auto* button = UiFactory::CreateButton(card->gameObject(), "Item" + std::to_string(index), "",
                                               emoji ? Color::Rgb(0xF3EFFB) : Palette::Primary);
        UiFactory::Rect(button->gameObject())
            ->Place({0, 1}, {12 + col * (cellW + 12), -(12 + row * (cellH + 12))}, {cellW, cellH});
        auto* text = button->gameObject()->Find("Text")->GetComponent<Text>();
        if (emoji) {
            text->gameObject()->SetActive(false);
            auto* face = UiFactory::CreateImage(button->gameObject(), "Face");
            face->sprite = EmojiFrame(EmojiAt(index), 0);
            face->preserveAspect = true;
            face->raycastTarget = false;
            face->rectTransform()->Stretch(8, 8, 8, 8);
        } else {
            text->text = ChatPhrases()[static_cast<size_t>(i)];
            text->fontSize = Style::TextSize::Small;
            text->bold = true;
        }
        button->onClick.AddListener(
            [target, index] {
                if (target) target->OnEmojiButton(index);
            },
            "GameplayScreen.OnEmojiButton." + std::to_string(index));
    }
    card->gameObject()->SetActive(false);
    return card->gameObject();
}

// ---- gameplay overlay -------------------------------------------------------------------------

Engine::Button* IconButton(GameObject* parent, const std::string& name, const std::string& text, Vec2 anchor,
                           Vec2 position, Vec2 size, Color bg) {
    auto* button = PillButton(parent, name, text, bg);
    UiFactory::Rect(button->gameObject())->Place(anchor, position, size);
    return button;
}

UpcomingDiceUI* BuildUpcomingDice(GameObject* parent) {
    auto* card = Card(parent, "UpcomingDice", Palette::PrimaryDark.WithAlpha(0.9f), 20);
    card->rectTransform()->Place({0.5f, 1}, {0, -96}, {420, UpcomingDiceUI::ClosedHeight});
    auto* content = UiFactory::CreateObject(card->gameObject(), "Content");
    auto* contentRect = UiFactory::Rect(content);
    contentRect->Place({0, 1}, {12, -19}, {330, 48});
    content->AddComponent<DiceGrid>();
    auto* item = Card(content, "ItemTemplate", Color::Rgb(0xFFFFFF), 10);
    item->rectTransform()->sizeDelta = {48, 48};
    auto* value =
        Label(item->gameObject(), "Value", "", 28, Palette::TextOnCard, TextAnchor::MiddleCenter, true);
    value->rectTransform()->Stretch();
    auto* viewAll =
        IconButton(card->gameObject(), "ViewAll", "All", {1, 1}, {-8, -19}, {64, 48}, Palette::Primary);
    auto* close = IconButton(card->gameObject(), "Close", "X", {1, 1}, {-8, -19}, {64, 48}, Palette::Primary);
    auto* list = card->gameObject()->AddComponent<UpcomingDiceUI>();
    list->itemTemplate = item->gameObject();
    list->content = content;
    list->viewAllBtn = viewAll;
    list->closeBtn = close;
    Engine::BindClick(*viewAll, list, &UpcomingDiceUI::OnViewAllButton, "UpcomingDiceUI.OnViewAllButton");
    Engine::BindClick(*close, list, &UpcomingDiceUI::OnCloseButton, "UpcomingDiceUI.OnCloseButton");
    card->gameObject()->SetActive(false);
    return list;
}

GameplayTimerUI* BuildGameTimer(GameObject* parent) {
    auto* card = Card(parent, "GameTimer", Palette::PrimaryDark, 24);
    card->rectTransform()->Place({0.5f, 1}, {0, -14}, {220, 70});
    auto* label = Label(card->gameObject(), "Clock", "00:00", Style::TextSize::Title, Palette::Gold,
                        TextAnchor::MiddleCenter, true);
    label->rectTransform()->Stretch();
    auto* pulse = card->gameObject()->AddComponent<::Oscillate>();
    pulse->frequency = 12;
    pulse->magnitude = 0.12f;
    auto* timer = card->gameObject()->AddComponent<GameplayTimerUI>();
    timer->timerLbl = label;
    timer->oscillater = pulse;
    card->gameObject()->SetActive(false);
    return timer;
}

// The signal bars in the room bar: one picture per level (level n lights n + 1 of four bars),
// a crossed-out picture for no connection and the time in ms under them.
GamePlay::Utilities::NetworkIndicator* BuildNetworkIndicator(GameObject* bar) {
    constexpr int Bars = 4;
    auto* root = UiFactory::CreateObject(bar, "NetworkIndicator");
    UiFactory::Rect(root)->Place({1, 0.5f}, {-124, 0}, {92, 80});
    auto* indicator = root->AddComponent<GamePlay::Utilities::NetworkIndicator>();
    auto bars = [&](const std::string& name, int lit, Color on) {
        auto* level = UiFactory::CreateImage(root, name, Palette::PrimaryDark.WithAlpha(0));
        level->raycastTarget = false;
        level->rectTransform()->Place({0.5f, 1}, {0, -6}, {44, 36});
        for (int i = 0; i < Bars; ++i) {
            auto* mark =
                Card(level->gameObject(), "Bar" + std::to_string(i), i < lit ? on : Palette::TextMuted, 2);
            float height = 9.0f * static_cast<float>(i + 1);
            mark->rectTransform()->Place({0, 0}, {2 + 11.0f * static_cast<float>(i), 0}, {8, height});
        }
        level->gameObject()->SetActive(false);
        return level;
    };
    const Color levelColours[Bars] = {Palette::Error, Palette::OnlineYellow, Palette::OnlineGreen,
                                      Palette::OnlineGreen};
    for (int i = 0; i < Bars; ++i)
        indicator->images.emplace_back(bars("Level" + std::to_string(i), i + 1, levelColours[i]));
    auto* none = bars("NoInternet", 0, Palette::Error);
    auto* cross = Label(none->gameObject(), "Cross", "X", Style::TextSize::Body, Palette::Error,
                        TextAnchor::MiddleCenter, true);
    cross->rectTransform()->Stretch();
    indicator->noInternet = none;
    auto* ms =
        Label(root, "Ms", "0ms", Style::TextSize::Caption, Palette::TextMuted, TextAnchor::LowerCenter, true);
    ms->wordWrap = false;
    ms->rectTransform()->Stretch(0, 4, 0, 44);
    indicator->ms = ms;
    // Under 150 ms full signal, then one bar less at 150, 300 and 600 ms.
    indicator->latencySteps = {{0, 3}, {150, 2}, {300, 1}, {600, 0}};
    return indicator;
}

GameplayScreen* BuildGameplay(GameObject* canvas, SettingsPopupUI* settings) {
    auto* root = UiFactory::CreateObject(canvas, "GameplayScreen");
    UiFactory::Rect(root)->Stretch();

    // Room bar.
    auto* bar = Card(root, "RoomBar", Palette::PrimaryDark.WithAlpha(0.85f), 0);
    bar->rectTransform()->Place({0.5f, 1}, {0, 0}, {720, 96});
    auto* roomCode = Label(bar->gameObject(), "RoomCode", "", Style::TextSize::Small, Palette::TextMuted,
                           TextAnchor::MiddleLeft, true);
    roomCode->rectTransform()->Place({0, 0.5f}, {24, 0}, {200, 40});
    roomCode->fontSize = Style::TextSize::Caption;
    roomCode->wordWrap = false;
    roomCode->fontSize = Style::TextSize::Caption;
    roomCode->wordWrap = false;

    auto* prize = Card(bar->gameObject(), "PrizePool", Palette::Primary, 22);
    prize->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {260, 72});
    auto* prizeCaption = Label(prize->gameObject(), "Caption", "PRIZE POOL", Style::TextSize::Caption,
                               Palette::TextMuted, TextAnchor::UpperCenter, true);
    prizeCaption->rectTransform()->Stretch(0, 0, 0, 4);
    auto* prizeIcon = Picture(prize->gameObject(), "Rupee", "sprites/rupee.svg");
    prizeIcon->rectTransform()->Place({0.5f, 0}, {-50, 8}, {30, 30});
    auto* prizeText = Label(prize->gameObject(), "Amount", "0", Style::TextSize::Heading, Palette::Gold,
                            TextAnchor::LowerLeft, true);
    prizeText->rectTransform()->Place({0.5f, 0}, {30, 2}, {130, 44});

    auto* moves = Card(bar->gameObject(), "DiceMoves", Palette::Primary, 22);
    moves->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {260, 72});
    auto* movesCaption = Label(moves->gameObject(), "Caption", "MOVES LEFT", Style::TextSize::Caption,
                               Palette::TextMuted, TextAnchor::UpperCenter, true);
    movesCaption->rectTransform()->Stretch(0, 0, 0, 4);
    auto* movesText = Label(moves->gameObject(), "Count", "0", Style::TextSize::Heading, Palette::Gold,
                            TextAnchor::LowerCenter, true);
    movesText->rectTransform()->Stretch(0, 2, 0, 0);
    moves->gameObject()->SetActive(false);

    auto* clock = BuildGameTimer(bar->gameObject());
    BuildNetworkIndicator(bar->gameObject());

    auto* settingsButton = IconButton(bar->gameObject(), "SettingsButton", "Menu", {1, 0.5f}, {-16, 0},
                                      {104, 64}, Palette::Primary);
    if (auto* label = settingsButton->gameObject()->Find("Text")->GetComponent<Text>()) label->fontSize = 24;
    Engine::Ref<GameObject> settingsObject(settings->gameObject());
    settingsButton->onClick.AddListener(
        [settingsObject] {
            if (settingsObject) settingsObject->SetActive(true);
        },
        "GameplayScreen.OnSettingsButton");

    // Tournament: the score to beat under the bar.
    auto* tournament = Card(root, "Tournament", Palette::Gold, 20);
    tournament->rectTransform()->Place({0.5f, 1}, {0, -104}, {520, 56});
    auto* scoreToBeat = Label(tournament->gameObject(), "ScoreToBeat", "", Style::TextSize::Body,
                              Palette::TextOnCard, TextAnchor::MiddleCenter, true);
    scoreToBeat->rectTransform()->Stretch(12, 0, 12, 0);
    tournament->gameObject()->SetActive(false);

    auto* opponent = BuildGameplayPanel(root, {"OpponentPlayer", false, OpponentColour(), 104});
    auto* self = BuildGameplayPanel(root, {"SelfPlayer", true, OwnColour(), 1010});

    auto* upcoming = BuildUpcomingDice(root);

    // Turn banner over the middle of the board.
    auto* banner = Card(root, "TurnMessage", Palette::PrimaryDark.WithAlpha(0.92f), 44);
    banner->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {600, 96});
    auto* bannerText = Label(banner->gameObject(), "Text", "", Style::TextSize::Heading, Palette::Gold,
                             TextAnchor::MiddleCenter, true);
    bannerText->rectTransform()->Stretch(20, 0, 20, 0);
    auto* bannerAnims = banner->gameObject()->AddComponent<Engine::ClipPlayer>();
    AnimationClip showBanner{"UIShowTurnMessage", 0.3f};
    showBanner.Track("", AnimProperty::Active, AnimationCurve::Constant(1));
    showBanner.Track("", AnimProperty::Alpha, AnimationCurve::Linear(0, 1));
    showBanner.Track("", AnimProperty::Scale, AnimationCurve::Piecewise({{0, 0.6f}, {0.7f, 1.06f}, {1, 1}}));
    AnimationClip hideBanner{"UIHideTurnMessage", 0.25f};
    hideBanner.Track("", AnimProperty::Alpha, AnimationCurve::Linear(1, 0));
    hideBanner.Track("", AnimProperty::Active, AnimationCurve::Piecewise({{0, 1}, {0.99f, 1}, {1, 0}}));
    bannerAnims->AddClip(showBanner);
    bannerAnims->AddClip(hideBanner);

    // Chat: the templates (hidden), the pickers and their buttons.
    auto* templates = UiFactory::CreateObject(root, "ChatItems");
    templates->SetActive(false);
    std::vector<Engine::Ref<GameObject>> items;
    for (int i = 0; i < EmojiCount(); ++i) items.emplace_back(BuildEmojiTemplate(templates, i));
    for (const char* phrase : ChatPhrases()) items.emplace_back(BuildPhraseTemplate(templates, phrase));

    auto* screen = root->AddComponent<GameplayScreen>();
    auto* emojiPicker = BuildPicker(root, screen, "EmojiPopup", 0, EmojiCount(), true);
    auto* chatPicker =
        BuildPicker(root, screen, "ChatPopup", EmojiCount(), static_cast<int>(ChatPhrases().size()), false);
    auto* emojiButton = IconButton(root, "EmojiButton", ":)", {0, 0}, {24, 14}, {150, 70}, Palette::Primary);
    auto* chatButton = IconButton(root, "ChatButton", "Chat", {0, 0}, {190, 14}, {150, 70}, Palette::Primary);
    Engine::Ref<GameObject> emojiRef(emojiPicker), chatRef(chatPicker);
    emojiButton->onClick.AddListener(
        [emojiRef, chatRef] {
            if (chatRef) chatRef->SetActive(false);
            if (emojiRef) emojiRef->SetActive(!emojiRef->ActiveSelf());
        },
        "GameplayScreen.OnEmojiPickerButton");
    chatButton->onClick.AddListener(
        [emojiRef, chatRef] {
            if (emojiRef) emojiRef->SetActive(false);
            if (chatRef) chatRef->SetActive(!chatRef->ActiveSelf());
        },
        "GameplayScreen.OnChatPickerButton");

    auto* animator = root->AddComponent<Engine::Animator>();
    {
        auto c = std::make_shared<AnimatorController>();
        c->AddParameter("GameStarted", AnimatorParameterType::Bool, 0);
        AnimationClip waiting{"Waiting", 0.1f};
        waiting.Track("SelfPlayer", AnimProperty::Alpha, AnimationCurve::Constant(0.6f));
        c->AddState("Waiting", waiting);
        AnimationClip started{"Started", 0.4f};
        started.Track("SelfPlayer", AnimProperty::Alpha, AnimationCurve::Linear(0.6f, 1));
        c->AddState("Started", started);
        c->AddTransition("Waiting", "Started", {{"GameStarted", AnimatorConditionMode::If, 0}});
        animator->controller = c;
    }

    screen->animator = animator;
    screen->_selfPlayer = self;
    screen->_opponentPlayer = opponent;
    screen->emojiPopup = emojiPicker;
    screen->chatPopup = chatPicker;
    screen->emojiBtn = emojiButton->gameObject();
    screen->chatBtn = chatButton->gameObject();
    screen->upcomingDiceUI = upcoming;
    screen->emojiChatItems = items;
    screen->roomCodeText = roomCode;
    screen->turnMessage = bannerText;
    screen->turnMessageAnim = bannerAnims;
    screen->tournamentObject = tournament->gameObject();
    screen->scoreToBeatText = scoreToBeat;
    screen->movesText = movesText;
    screen->diceMovesObj = moves->gameObject();
    screen->gameTimeObject = clock;
    screen->prizePoolObj = prize->gameObject();
    screen->_prizePoolText = prizeText;
    return screen;
}

// ---- matchmaking -----------------------------------------------------------------------------

PlayerUI* BuildPlainPanel(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 position, Color seat,
                          const std::string& placeholderName) {
    auto* card = Card(parent, name, Palette::Primary, 28);
    card->rectTransform()->Place(anchor, position, {300, 380});
    auto* picture = Avatar(card->gameObject(), {0.5f, 1}, {0, -30}, 160, seat);
    auto* label = Label(card->gameObject(), "Username", placeholderName, Style::TextSize::Heading,
                        Palette::TextOnPrimary, TextAnchor::MiddleCenter, true);
    label->rectTransform()->Place({0.5f, 1}, {0, -220}, {280, 50});
    auto* fee = Label(card->gameObject(), "BetAmount", "", Style::TextSize::Amount, Palette::Gold,
                      TextAnchor::MiddleCenter, true);
    fee->rectTransform()->Place({0.5f, 0}, {0, 36}, {280, 56});
    auto* feeCaption = Label(card->gameObject(), "FeeCaption", "Entry", Style::TextSize::Caption,
                             Palette::TextMuted, TextAnchor::MiddleCenter);
    feeCaption->rectTransform()->Place({0.5f, 0}, {0, 92}, {200, 30});
    auto* panel = card->gameObject()->AddComponent<PlayerUI>();
    panel->username = label;
    panel->betAmount = fee;
    panel->profilePic = picture;
    return panel;
}

MatchMakingScreen* BuildMatchMaking() {
    auto* canvas = UiFactory::CreateCanvas("MatchMakingCanvas", 30);
    auto* bg = UiFactory::CreateImage(canvas, "MatchMakingScreen", Palette::PrimaryDark);
    bg->rectTransform()->Stretch();
    GameObject* root = bg->gameObject();

    auto* title = Label(root, "Title", "Finding a Match", Style::TextSize::Title, Palette::TextOnPrimary,
                        TextAnchor::MiddleCenter, true);
    title->rectTransform()->Place({0.5f, 1}, {0, -90}, {640, 70});
    auto* walletCard = Card(root, "Wallet", Palette::Primary, 30);
    walletCard->rectTransform()->Place({1, 1}, {-24, -24}, {220, 60});
    auto* wallet = Label(walletCard->gameObject(), "WalletAmount", "", Style::TextSize::Body, Palette::Gold,
                         TextAnchor::MiddleCenter, true);
    wallet->rectTransform()->Stretch();

    auto* battle = UiFactory::CreateObject(root, "BattlePanel");
    UiFactory::Rect(battle)->Stretch();
    auto* self = BuildPlainPanel(battle, "SelfPlayer", {0.5f, 0.5f}, {-180, 60}, OwnColour(), "You");
    auto* opponent =
        BuildPlainPanel(battle, "OpponentPlayer", {0.5f, 0.5f}, {180, 60}, OpponentColour(), "?");
    auto* versus = Card(battle, "Versus", Palette::Gold, 44);
    versus->rectTransform()->Place({0.5f, 0.5f}, {0, 60}, {88, 88});
    auto* vs = Label(versus->gameObject(), "Text", "VS", Style::TextSize::Heading, Palette::TextOnCard,
                     TextAnchor::MiddleCenter, true);
    vs->rectTransform()->Stretch();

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
    c->AddParameter("MatchFound", AnimatorParameterType::Bool, 0);
    AnimationClip searching{"Searching", 1.2f, Engine::WrapMode::Loop};
    searching.Track("BattlePanel/Versus", AnimProperty::Scale,
                    AnimationCurve::Piecewise({{0, 1}, {0.5f, 1.15f}, {1, 1}}));
    c->AddState("Searching", searching);
    AnimationClip found{"Found", 2.0f};
    found.Track("", AnimProperty::Alpha, AnimationCurve::Piecewise({{0, 1}, {0.7f, 1}, {1, 0}}));
    c->AddState("Found", found);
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

    auto* hook = root->AddComponent<AnimatorStateEndHook>();
    hook->animator = animator;
    hook->state = "Found";
    Engine::Ref<MatchMakingScreen> ref(screen);
    hook->onEnd = [ref] {
        if (ref) ref->HideAnimEnded();
    };
    return screen;
}

// ---- results -----------------------------------------------------------------------------------

ResultPlayerUI* BuildResultPanel(GameObject* parent, const std::string& name, Vec2 position, Color seat) {
    auto* card = Card(parent, name, Palette::Primary, 28);
    card->rectTransform()->Place({0.5f, 0.5f}, position, {320, 420});
    auto* crown = Card(card->gameObject(), "WinnerBadge", Palette::Gold, 20);
    crown->rectTransform()->Place({0.5f, 1}, {0, 20}, {160, 44});
    auto* crownText = Label(crown->gameObject(), "Text", "WINNER", Style::TextSize::Small,
                            Palette::TextOnCard, TextAnchor::MiddleCenter, true);
    crownText->rectTransform()->Stretch();
    auto* picture = Avatar(card->gameObject(), {0.5f, 1}, {0, -40}, 150, seat);
    auto* label = Label(card->gameObject(), "Username", "", Style::TextSize::Heading, Palette::TextOnPrimary,
                        TextAnchor::MiddleCenter, true);
    label->rectTransform()->Place({0.5f, 1}, {0, -220}, {300, 50});
    auto* scoreCaption = Label(card->gameObject(), "ScoreCaption", "Score", Style::TextSize::Small,
                               Palette::TextMuted, TextAnchor::MiddleCenter);
    scoreCaption->rectTransform()->Place({0.5f, 1}, {-70, -276}, {120, 30});
    auto* score = Label(card->gameObject(), "ScoreText", "0", Style::TextSize::Amount, Palette::TextOnPrimary,
                        TextAnchor::MiddleCenter, true);
    score->rectTransform()->Place({0.5f, 1}, {-70, -316}, {120, 50});
    auto* amountCaption = Label(card->gameObject(), "AmountCaption", "Won", Style::TextSize::Small,
                                Palette::TextMuted, TextAnchor::MiddleCenter);
    amountCaption->rectTransform()->Place({0.5f, 1}, {70, -276}, {140, 30});
    auto* amount = Label(card->gameObject(), "WinAmount", "", Style::TextSize::Amount, Palette::Gold,
                         TextAnchor::MiddleCenter, true);
    amount->rectTransform()->Place({0.5f, 1}, {70, -316}, {160, 50});
    auto* panel = card->gameObject()->AddComponent<ResultPlayerUI>();
    panel->username = label;
    panel->profilePic = picture;
    panel->scoreText = score;
    panel->winAmountText = amount;
    panel->winElemetns = {crown->gameObject()};
    panel->scoreText = score;
    // The score column belongs to move mode; the screen shows it through its score elements.
    (void)scoreCaption;
    return panel;
}

// The two buttons under a result: back to the lobby's home page, or to the battle to play again.
template <class Screen>
void ResultButtons(GameObject* root, Screen* screen, const std::string& type) {
    auto* homeButton = PillButton(root, "HomeButton", "Home", Palette::Primary);
    UiFactory::Rect(homeButton->gameObject())->Place({0.5f, 0}, {-160, 90}, {290, 96});
    Engine::BindClick(*homeButton, screen, &Screen::OnHomeButton, type + ".OnHomeButton");
    auto* again = PillButton(root, "ReturnButton", "Play Again", Palette::Gold, Palette::TextOnCard);
    UiFactory::Rect(again->gameObject())->Place({0.5f, 0}, {160, 90}, {290, 96});
    Engine::BindClick(*again, screen, &Screen::OnReturnToBattleButton, type + ".OnReturnToBattleButton");
}

AnimatorController* ResultController(std::shared_ptr<AnimatorController>& holder) {
    holder = std::make_shared<AnimatorController>();
    holder->AddParameter("IsWinner", AnimatorParameterType::Bool, 0);
    AnimationClip lose{"Lose", 0.5f};
    lose.Track("Title", AnimProperty::Scale, AnimationCurve::EaseInOut(0.8f, 1));
    holder->AddState("Lose", lose);
    AnimationClip win{"Win", 0.9f};
    win.Track("Title", AnimProperty::Scale, AnimationCurve::Piecewise({{0, 0.3f}, {0.6f, 1.15f}, {1, 1}}));
    win.Track("Glow", AnimProperty::Alpha, AnimationCurve::Piecewise({{0, 0}, {0.6f, 0.9f}, {1, 0.6f}}));
    holder->AddState("Win", win);
    holder->AddTransition("Lose", "Win", {{"IsWinner", AnimatorConditionMode::If, 0}});
    holder->AddTransition("Win", "Lose", {{"IsWinner", AnimatorConditionMode::IfNot, 0}});
    return holder.get();
}

ResultScreen* BuildResult() {
    auto* canvas = UiFactory::CreateCanvas("ResultCanvas", 20);
    auto* bg = UiFactory::CreateImage(canvas, "ResultScreen", Palette::PrimaryDark.WithAlpha(0.96f));
    bg->rectTransform()->Stretch();
    GameObject* root = bg->gameObject();
    auto* glow = Card(root, "Glow", Palette::Gold.WithAlpha(0.5f), 300);
    glow->rectTransform()->Place({0.5f, 1}, {0, -60}, {600, 260});
    auto* winTitle = Label(root, "Title", "You Won!", 64, Palette::Gold, TextAnchor::MiddleCenter, true);
    winTitle->rectTransform()->Place({0.5f, 1}, {0, -130}, {660, 100});
    auto* loseTitle = Label(root, "LoseTitle", "Better Luck Next Time", Style::TextSize::Title,
                            Palette::TextOnPrimary, TextAnchor::MiddleCenter, true);
    loseTitle->rectTransform()->Place({0.5f, 1}, {0, -130}, {660, 100});
    auto* self = BuildResultPanel(root, "SelfResult", {-175, 40}, OwnColour());
    auto* opponent = BuildResultPanel(root, "OpponentResult", {175, 40}, OpponentColour());
    auto* animator = root->AddComponent<Engine::Animator>();
    std::shared_ptr<AnimatorController> controller;
    ResultController(controller);
    animator->controller = controller;
    auto* screen = root->AddComponent<ResultScreen>();
    ResultButtons(root, screen, "ResultScreen");
    BuildUIDiceVerification(root);
    screen->animator = animator;
    screen->playerUIs = {self, opponent};
    screen->winElements = {winTitle->gameObject(), glow->gameObject()};
    screen->loseElements = {loseTitle->gameObject()};
    for (auto* panel : {self, opponent}) {
        GameObject* p = panel->gameObject();
        screen->scoreElements.emplace_back(p->Find("ScoreCaption"));
        screen->scoreElements.emplace_back(p->Find("ScoreText"));
    }
    return screen;
}

TournamentResultScreen* BuildTournamentResult() {
    auto* canvas = UiFactory::CreateCanvas("TournamentResultCanvas", 21);
    auto* bg =
        UiFactory::CreateImage(canvas, "TournamentResultScreen", Palette::PrimaryDark.WithAlpha(0.96f));
    bg->rectTransform()->Stretch();
    GameObject* root = bg->gameObject();
    auto* title = Label(root, "Title", "Entry Complete", 56, Palette::Gold, TextAnchor::MiddleCenter, true);
    title->rectTransform()->Place({0.5f, 1}, {0, -130}, {660, 90});
    auto* panel = BuildResultPanel(root, "PlayerResult", {-175, 60}, OwnColour());

    auto* best = Card(root, "BestScore", Palette::Primary, 28);
    best->rectTransform()->Place({0.5f, 0.5f}, {175, 60}, {320, 420});
    auto* bestCaption = Label(best->gameObject(), "Caption", "Top Score", Style::TextSize::Small,
                              Palette::TextMuted, TextAnchor::MiddleCenter, true);
    bestCaption->rectTransform()->Place({0.5f, 1}, {0, -12}, {280, 30});
    auto* bestPic = Avatar(best->gameObject(), {0.5f, 1}, {0, -50}, 150, Palette::Gold);
    auto* bestName = Label(best->gameObject(), "TopScoreUsername", "", Style::TextSize::Heading,
                           Palette::TextOnPrimary, TextAnchor::MiddleCenter, true);
    bestName->rectTransform()->Place({0.5f, 1}, {0, -230}, {300, 50});
    auto* bestScore =
        Label(best->gameObject(), "TopScore", "", 56, Palette::Gold, TextAnchor::MiddleCenter, true);
    bestScore->rectTransform()->Place({0.5f, 1}, {0, -300}, {300, 70});
    auto* screen = root->AddComponent<TournamentResultScreen>();
    ResultButtons(root, screen, "TournamentResultScreen");
    screen->playerUI = panel;
    screen->topScoreUsername = bestName;
    screen->topScoreUserPic = bestPic;
    screen->topScore = bestScore;
    return screen;
}

// ---- settings and connection ---------------------------------------------------------------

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

SettingsPopupUI* BuildSettings() {
    auto* canvas = UiFactory::CreateCanvas("SettingsCanvas", 40);
    auto* scrim = UiFactory::CreateImage(canvas, "SettingsPopup", Palette::Scrim);
    scrim->rectTransform()->Stretch();
    GameObject* root = scrim->gameObject();
    auto* card = Card(root, "Card", Palette::Card, 32);
    card->raycastTarget = true;
    card->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {600, 640});
    auto* title = Label(card->gameObject(), "Title", "Settings", Style::TextSize::Title, Palette::Primary,
                        TextAnchor::MiddleCenter, true);
    title->rectTransform()->Place({0.5f, 1}, {0, -30}, {500, 60});
    auto* sound = SettingRow(card->gameObject(), "Sound", "Sound", -110);
    auto* music = SettingRow(card->gameObject(), "Music", "Music", -200);
    auto* haptic = SettingRow(card->gameObject(), "Vibration", "Vibration", -290);
    auto* quit = PillButton(card->gameObject(), "QuitButton", "Quit Match", Palette::Error);
    UiFactory::Rect(quit->gameObject())->Place({0.5f, 0}, {-140, 130}, {250, 88});
    auto* report = PillButton(card->gameObject(), "ReportButton", "Report", Palette::Primary);
    UiFactory::Rect(report->gameObject())->Place({0.5f, 0}, {140, 130}, {250, 88});
    auto* close = PillButton(card->gameObject(), "CloseButton", "Close", Palette::Gold, Palette::TextOnCard);
    UiFactory::Rect(close->gameObject())->Place({0.5f, 0}, {0, 26}, {250, 88});

    auto* popup = root->AddComponent<SettingsPopupUI>();
    popup->soundOnBtn = sound;
    popup->musicOnBtn = music;
    popup->hapticOnBtn = haptic;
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
    close->onClick.AddListener(
        [rootRef] {
            if (rootRef) rootRef->SetActive(false);
        },
        "SettingsPopupUI.OnCloseButton");
    root->SetActive(false);
    return popup;
}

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

NoInternetUI* BuildNoInternet() {
    auto* canvas = UiFactory::CreateCanvas("NoInternetCanvas", 50);
    auto* scrim = UiFactory::CreateImage(canvas, "NoInternetUI", Palette::Scrim);
    scrim->rectTransform()->Stretch();
    GameObject* root = scrim->gameObject();
    auto* alert =
        AlertBox(root, "AlertPopup", "Connection Lost",
                 "Your internet connection was lost.\nWait for it to come back or leave the match.");
    auto* retry = PillButton(alert, "RetryButton", "Wait", Palette::Gold, Palette::TextOnCard);
    UiFactory::Rect(retry->gameObject())->Place({0.5f, 0}, {140, 40}, {240, 88});
    auto* quit = PillButton(alert, "QuitButton", "Quit", Palette::Error);
    UiFactory::Rect(quit->gameObject())->Place({0.5f, 0}, {-140, 40}, {240, 88});
    auto* reconnecting = AlertBox(root, "ReconnectingPopup", "Reconnecting...",
                                  "Hold on, we are getting you back into the match.");
    auto* spinner = Picture(reconnecting, "Spinner", "dice/dice_roll_1.svg");
    spinner->rectTransform()->Place({0.5f, 0}, {0, 50}, {90, 90});
    auto* spin = spinner->gameObject()->AddComponent<Engine::ClipPlayer>();
    AnimationClip turn{"Spin", 0.8f, Engine::WrapMode::Loop};
    turn.Track("", AnimProperty::Scale, AnimationCurve::Piecewise({{0, 1}, {0.5f, 0.8f}, {1, 1}}));
    spin->AddClip(turn);
    spin->defaultClip = "Spin";
    spin->playAutomatically = true;
    reconnecting->SetActive(false);

    auto* overlay = root->AddComponent<NoInternetUI>();
    overlay->AlertPopup = alert;
    overlay->ReconnectingPopup = reconnecting;
    Engine::BindClick(*retry, overlay, &NoInternetUI::OnRetryButton, "NoInternetUI.OnRetryButton");
    Engine::BindClick(*quit, overlay, &NoInternetUI::OnQuitButton, "NoInternetUI.OnQuitButton");
    root->SetActive(false);
    return overlay;
}

}  // namespace

const std::vector<const char*>& ChatPhrases() {
    static const std::vector<const char*> phrases = {"Well played!", "Good luck!", "Oops!",     "Hurry up!",
                                                     "Nice move!",   "So close!",  "Thank you", "Let's go!"};
    return phrases;
}

int EmojiCount() {
    return 6;
}

MatchScreens BuildMatchScreens() {
    MatchScreens screens;
    // Built first so the overlay's settings button can open it; drawn above the overlay.
    screens.settings = BuildSettings();
    screens.hudCanvas = UiFactory::CreateCanvas("GameplayCanvas", 10);
    screens.gameplay = BuildGameplay(screens.hudCanvas, screens.settings);
    screens.result = BuildResult();
    screens.tournamentResult = BuildTournamentResult();
    screens.matchMaking = BuildMatchMaking();
    screens.noInternet = BuildNoInternet();
    return screens;
}

}  // namespace Kelmir::Ludo::Gameplay::UI
