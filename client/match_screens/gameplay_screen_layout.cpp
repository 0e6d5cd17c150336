// The gameplay overlay: room bar, the player panels of two-seat and bigger rooms, upcoming dice,
// turn banner and chat.
#include "client/match_screens/gameplay_screen_layout.h"

#include <functional>
#include <memory>
#include <string>

#include "client/match_screens/adjust_size_with_margin.h"
#include "client/match_screens/gameplay_player_ui_layout.h"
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
#include "engine/gfx/canvas_transform.h"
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

// Lays the active children out in rows of six 48-unit cells, 6 apart, from the top-left.
class DiceGrid : public Engine::Component {
    ENGINE_REFS(DiceGrid)

protected:
    // Placing the cells anew on each update means that whoever adds, hides or removes dice under
    // the content object never has to position them.
    void LateUpdate() override {
        int i = 0;
        for (auto* child : gameObject()->Children()) {
            // Skipped children don't advance the index, so the visible dice close up without
            // holes.
            if (!child->ActiveSelf() || child->IsDestroying()) continue;
            auto* rect = child->GetComponent<Engine::RectTransform>();
            if (!rect) continue;
            const int col = i % UpcomingDiceUI::PerRow;
            const int row = i / UpcomingDiceUI::PerRow;
            // Rows go down from the top-left anchor, hence the negative y. With 48-unit cells and
            // gaps of 6, index 7 falls in column 1, row 1 and lands at (54, -54).
            rect->Place({0, 1},
                        {col * (UpcomingDiceUI::RowHeight + UpcomingDiceUI::RowGap),
                         -row * (UpcomingDiceUI::RowHeight + UpcomingDiceUI::RowGap)},
                        {UpcomingDiceUI::RowHeight, UpcomingDiceUI::RowHeight});
            ++i;
        }
    }
};

// The panels stand above, below and beside the board, which the camera keeps in the middle of
// the screen: placed for the 720 x 1280 reference from an edge, a panel is anchored to the middle
// instead at the same place, so on a taller or wider screen the bars move to the edges and the
// panels stay by the board.
void KeepByTheBoard(GameObject* panel) {
    auto* rect = panel->GetComponent<Engine::RectTransform>();
    // A rectangle whose anchors span a range has no single anchor point to convert, so it is left
    // as it is.
    if (!rect || rect->anchorMin.x != rect->anchorMax.x || rect->anchorMin.y != rect->anchorMax.y) return;
    const Vec2 reference{Engine::Gfx::CanvasTransform::CanvasWidth,
                         Engine::Gfx::CanvasTransform::CanvasHeight};
    // Adds the distance from the screen's middle to the old anchor. On the 1280-high reference, a
    // panel anchored at the top with y -104 becomes -104 + 640 = 536 above the middle; a left
    // anchor takes 360 off x in the same way.
    rect->anchoredPosition = rect->anchoredPosition + Vec2{(rect->anchorMin.x - 0.5f) * reference.x,
                                                           (rect->anchorMin.y - 0.5f) * reference.y};
    // The anchors change only after the offset is worked out, because the sum above reads the old
    // ones.
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
}

constexpr float Phrase = 0.015f;  // the bubble shrinks phrase copies by this
constexpr float Emoji = 0.01f;    // and emoji copies by this

// ---- chat items ------------------------------------------------------------------------------

struct EmojiArt {
    // Also the end of the template object's name, as in "EmojiSmile". All pointers in this struct
    // are borrowed, so the text behind them has to outlive it.
    const char* name;
    const char* face;       // disc colour
    const char* frames[3];  // what is drawn over the disc in each frame
};

// Builds the drawings on the first call and returns an entry of a static table. The strings must
// stay static because the table keeps their c_str() pointers; as plain locals they would leave
// those pointers dangling. The index isn't checked, so callers have to stay within 0 to
// EmojiCount() - 1.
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
    // Extends the finished sad face with a drop, so it has to be defined after it.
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
    // The position in this table is the chat index of the emoji, and the number of entries must
    // agree with EmojiCount(). Frames may repeat: Sad keeps its tear for two frames, and Angry
    // stays still because its three frames are the same.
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

// Wraps the frame's shapes in an SVG document and renders it at 128 x 128. The disc is written
// first so that the eyes and mouth come out on top of it. The frame number must be 0 to 2.
Engine::Sprite EmojiFrame(const EmojiArt& art, int frame) {
    std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='128' height='128' viewBox='0 0 128 128'>"
        "<circle cx='64' cy='64' r='58' fill='" +
        std::string(art.face) + "' stroke='#C98A00' stroke-width='4'/>" + art.frames[frame] + "</svg>";
    auto image = Engine::Gfx::Image::RenderSvg(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size()), 128,
        128);
    // A drawing that can't be rendered gives an empty sprite, so the item stays in its list and
    // the chat indices after it don't shift.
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
    // 96 / 0.01 makes the template 9600 units wide, which the bubble's factor turns back into 96.
    image->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {96 / Emoji, 96 / Emoji});
    auto* anim = image->gameObject()->AddComponent<Kelmir::UI::Helpers::ImageAnimation>();
    for (int f = 0; f < 3; ++f) anim->_textureArray.push_back(EmojiFrame(art, f));
    anim->rendererDelegate = image;
    anim->AnimationSpeed = 0.5f;  // 0.2 s per frame for three frames
    anim->delayBetweenLoop = 0.4f;
    // Gives the image its first picture at once, without waiting for the animation to set one.
    image->sprite = anim->_textureArray.front();
    return image->gameObject();
}

// The same scaling with the phrase factor 0.015: 300 units become 20000 and 26-unit text about
// 1733. The label is stretched over the root, so only the root carries a size.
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
    // Rounds up so that a part-filled last row still gets its height: 8 phrases in 2 columns make
    // (8 + 1) / 2 = 4 rows, 6 emoji in 6 columns make 1.
    const int rows = (count + columns - 1) / columns;
    const float cellH = emoji ? 100 : 80;
    // Stands 100 above the bottom edge, clear of the picker buttons, which end at 14 + 70 = 84.
    // Four phrase rows give a height of 4 * 92 + 24 = 392.
    card->rectTransform()->Place({0, 0}, {20, 100}, {680, rows * (cellH + 12) + 24});
    Engine::Ref<GameplayScreen> target(screen);
    for (int i = 0; i < count; ++i) {
        // The chat index counts across both pickers, while i is the place in this one. The first
        // phrase is i = 0 but index 6, so layout and phrase lookup use i, and the click and the
        // emoji drawing use index.
        const int index = firstIndex + i;
        const int col = i % columns;
        const int row = i / columns;
        // Shares out what is left after a margin of 12 on each side and 12 between columns: (656 -
        // 12) / 2 = 322 for phrases, (656 - 60) / 6, about 99, for emoji.
        const float cellW = (680 - 24 - (columns - 1) * 12.0f) / columns;
        auto* button = UiFactory::CreateButton(card->gameObject(), "Item" + std::to_string(index), "",
                                               emoji ? Color::Rgb(0xF3EFFB) : Palette::Primary);
        UiFactory::Rect(button->gameObject())
            ->Place({0, 1}, {12 + col * (cellW + 12), -(12 + row * (cellH + 12))}, {cellW, cellH});
        // Relies on the factory giving each button a child called "Text"; the result of Find is
        // used without a test.
        auto* text = button->gameObject()->Find("Text")->GetComponent<Text>();
        if (emoji) {
            text->gameObject()->SetActive(false);
            auto* face = UiFactory::CreateImage(button->gameObject(), "Face");
            face->sprite = EmojiFrame(EmojiAt(index), 0);
            face->preserveAspect = true;
            // The face covers most of the button, so it must not take the taps meant for the
            // button under it.
            face->raycastTarget = false;
            face->rectTransform()->Stretch(8, 8, 8, 8);
        } else {
            text->text = ChatPhrases()[static_cast<size_t>(i)];
            text->fontSize = Style::TextSize::Small;
            text->bold = true;
        }
        // Captures the reference and index by value because the handler runs long after this loop
        // has ended, and tests the reference before calling the screen.
        button->onClick.AddListener(
            [target, index] {
                if (target) target->OnEmojiButton(index);
            },
            "GameplayScreen.OnEmojiButton." + std::to_string(index));
    }
    // Starts closed. The toggle buttons open it, and OnEmojiButton closes it after a choice.
    card->gameObject()->SetActive(false);
    return card->gameObject();
}

// Builds the dice card, wires its two buttons to the UpcomingDiceUI on it, and returns that
// component with the card inactive.
UpcomingDiceUI* BuildUpcomingDice(GameObject* parent) {
    auto* card = Card(parent, "UpcomingDice", Palette::PrimaryDark.WithAlpha(0.9f), 20);
    card->rectTransform()->Place({0.5f, 1}, {0, -96}, {420, UpcomingDiceUI::ClosedHeight});
    auto* content = UiFactory::CreateObject(card->gameObject(), "Content");
    auto* contentRect = UiFactory::Rect(content);
    // Six cells need 6 * 48 + 5 * 6 = 318 units, which fits the 330 given. The content ends at
    // 342, just before the buttons, which begin at 420 - 8 - 64 = 348.
    contentRect->Place({0, 1}, {12, -19}, {330, 48});
    content->AddComponent<DiceGrid>();
    // The pattern for one die, passed on as itemTemplate. It sits under the grid's own content
    // object, so the grid gives it a cell whenever it is active.
    auto* item = Card(content, "ItemTemplate", Color::Rgb(0xFFFFFF), 10);
    item->rectTransform()->sizeDelta = {48, 48};
    auto* value =
        Label(item->gameObject(), "Value", "", 28, Palette::TextOnCard, TextAnchor::MiddleCenter, true);
    value->rectTransform()->Stretch();
    auto* viewAll =
        IconButton(card->gameObject(), "ViewAll", "All", {1, 1}, {-8, -19}, {64, 48}, Palette::Primary);
    // Has the same spot and size as the view-all button, so the two cover each other unless one is
    // hidden.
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

// Clock, pulse and timer component live on one card, so showing or hiding the card takes all of
// them along. It starts hidden until a started move-mode room shows it.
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
    // Makes one complete picture with the first `lit` bars in the given colour and the rest muted.
    // Each comes back hidden, leaving the indicator to choose which one shows.
    auto bars = [&](const std::string& name, int lit, Color on) {
        // An image with zero alpha: it draws nothing itself and serves as the parent of the bars.
        auto* level = UiFactory::CreateImage(root, name, Palette::PrimaryDark.WithAlpha(0));
        level->raycastTarget = false;
        level->rectTransform()->Place({0.5f, 1}, {0, -6}, {44, 36});
        for (int i = 0; i < Bars; ++i) {
            auto* mark =
                Card(level->gameObject(), "Bar" + std::to_string(i), i < lit ? on : Palette::TextMuted, 2);
            // Bars grow in steps of 9 up to 36, the full height of the picture. The last one
            // starts at 2 + 33 = 35 and ends at 43, inside the width of 44.
            float height = 9.0f * static_cast<float>(i + 1);
            mark->rectTransform()->Place({0, 0}, {2 + 11.0f * static_cast<float>(i), 0}, {8, height});
        }
        level->gameObject()->SetActive(false);
        return level;
    };
    const Color levelColours[Bars] = {Palette::Error, Palette::OnlineYellow, Palette::OnlineGreen,
                                      Palette::OnlineGreen};
    // Pictures go in by level, since latencySteps names them by position: entry {150, 2} picks
    // images[2], which has three bars lit.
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
    // The inset of 44 at the top keeps the text below the bars, which end at 6 + 36 = 42.
    ms->rectTransform()->Stretch(0, 4, 0, 44);
    indicator->ms = ms;
    // Under 150 ms full signal, then one bar less at 150, 300 and 600 ms.
    indicator->latencySteps = {{0, 3}, {150, 2}, {300, 1}, {600, 0}};
    return indicator;
}

}  // namespace

// Builds the overlay under the canvas and returns its screen component with the references filled
// in. `settings` must not be null, as its object is read for the menu button. Objects come first
// and the references last, because the screen has to exist before the pickers that call it.
GameplayScreen* BuildGameplayScreen(GameObject* canvas, SettingsPopupUI* settings) {
    auto* root = UiFactory::CreateObject(canvas, "GameplayScreen");
    UiFactory::Rect(root)->Stretch();

    // Room bar.
    auto* bar = Card(root, "RoomBar", Palette::PrimaryDark.WithAlpha(0.85f), 0);
    // The width of 0 is no mistake: once the two lines below spread the anchors to both side
    // edges, the bar takes its width from the screen and only the height of 96 is fixed.
    bar->rectTransform()->Place({0.5f, 1}, {0, 0}, {0, 96});
    bar->rectTransform()->anchorMin.x = 0;
    bar->rectTransform()->anchorMax.x = 1;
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
    // Shares the middle of the bar with the prize pool and, in move mode, the clock. SetDiceMoves
    // makes sure that the counter and the prize pool are not shown together.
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
    // Holds a reference to the popup's object and tests it on each tap, so the button does nothing
    // once the popup is gone.
    settingsButton->onClick.AddListener(
        [settingsObject] {
            if (settingsObject) settingsObject->SetActive(true);
        },
        "GameplayScreen.OnSettingsButton");

    // Tournament: the score to beat under the bar.
    auto* tournament = Card(root, "Tournament", Palette::Gold, 20);
    // Wide enough, at the small size, for the service's "be the first" line on one line.
    tournament->rectTransform()->Place({0.5f, 1}, {0, -104}, {620, 56});
    auto* scoreToBeat = Label(tournament->gameObject(), "ScoreToBeat", "", Style::TextSize::Small,
                              Palette::TextOnCard, TextAnchor::MiddleCenter, true);
    scoreToBeat->rectTransform()->Stretch(12, 0, 12, 0);
    tournament->gameObject()->SetActive(false);

    auto* opponent = BuildGameplayPanel(root, {"OpponentPlayer", false, OpponentColour(), 104});
    // The name is more than a label: the animator's tracks further down find this panel by
    // "SelfPlayer", so both must change together.
    auto* self = BuildGameplayPanel(root, {"SelfPlayer", true, OwnColour(), 1010});
    // A bigger room: one panel by each yard, in the corner order of the unturned board
    // (bottom-left, top-left, top-right, bottom-right), the rows where the two-seat panels stand.
    const SeatPanelPlace corners[] = {{"SeatPanel0", true, 100, false},
                                      {"SeatPanel1", false, 104, false},
                                      {"SeatPanel2", false, 104, true},
                                      {"SeatPanel3", true, 100, true}};
    std::vector<Engine::Ref<GameplayPlayerUI>> seatPanels;
    // Keeps the order of the table, as the screen uses the position in the list as the corner
    // number. SeatLayout expects exactly four, so dropping an entry would switch the corner layout
    // off.
    for (const auto& corner : corners) seatPanels.emplace_back(BuildSeatPanel(root, corner));
    // Runs after the panels are built, because it converts the edge anchors that the builders gave
    // them.
    for (auto* panel : {opponent, self}) KeepByTheBoard(panel->gameObject());
    for (auto& panel : seatPanels) KeepByTheBoard(panel->gameObject());

    auto* upcoming = BuildUpcomingDice(root);

    // Turn banner over the middle of the board.
    auto* banner = Card(root, "TurnMessage", Palette::PrimaryDark.WithAlpha(0.92f), 44);
    banner->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {600, 96});
    auto* bannerText = Label(banner->gameObject(), "Text", "", Style::TextSize::Heading, Palette::Gold,
                             TextAnchor::MiddleCenter, true);
    bannerText->rectTransform()->Stretch(20, 0, 20, 0);
    auto* bannerAnims = banner->gameObject()->AddComponent<Engine::ClipPlayer>();
    // The clip names are the strings that GameplayScreen plays, so a rename has to be made in both
    // places.
    AnimationClip showBanner{"UIShowTurnMessage", 0.3f};
    // The hide clip ends with the object inactive, so the show clip must switch it on again.
    showBanner.Track("", AnimProperty::Active, AnimationCurve::Constant(1));
    showBanner.Track("", AnimProperty::Alpha, AnimationCurve::Linear(0, 1));
    // Grows from 0.6 to slightly over full size at 70% of the clip, then settles at 1.
    showBanner.Track("", AnimProperty::Scale, AnimationCurve::Piecewise({{0, 0.6f}, {0.7f, 1.06f}, {1, 1}}));
    AnimationClip hideBanner{"UIHideTurnMessage", 0.25f};
    hideBanner.Track("", AnimProperty::Alpha, AnimationCurve::Linear(1, 0));
    // Stays active until 99% of the clip, so the fade can be seen before the object is switched
    // off.
    hideBanner.Track("", AnimProperty::Active, AnimationCurve::Piecewise({{0, 1}, {0.99f, 1}, {1, 0}}));
    bannerAnims->AddClip(showBanner);
    bannerAnims->AddClip(hideBanner);

    // Chat: the templates (hidden), the pickers and their buttons.
    auto* templates = UiFactory::CreateObject(root, "ChatItems");
    // The templates stay hidden through their inactive parent, while each one keeps its own active
    // flag.
    templates->SetActive(false);
    std::vector<Engine::Ref<GameObject>> items;
    // Emoji go in before phrases, which fixes the chat indices at 0 to 5 and 6 to 13. The pickers
    // below count the same way, and OnChat looks items up by that number.
    for (int i = 0; i < EmojiCount(); ++i) items.emplace_back(BuildEmojiTemplate(templates, i));
    for (const char* phrase : ChatPhrases()) items.emplace_back(BuildPhraseTemplate(templates, phrase));

    // Added before its fields are set, because both pickers need a reference to it for their
    // buttons.
    auto* screen = root->AddComponent<GameplayScreen>();
    auto* emojiPicker = BuildPicker(root, screen, "EmojiPopup", 0, EmojiCount(), true);
    auto* chatPicker =
        BuildPicker(root, screen, "ChatPopup", EmojiCount(), static_cast<int>(ChatPhrases().size()), false);
    auto* emojiButton = IconButton(root, "EmojiButton", ":)", {0, 0}, {24, 14}, {150, 70}, Palette::Primary);
    auto* chatButton = IconButton(root, "ChatButton", "Chat", {0, 0}, {190, 14}, {150, 70}, Palette::Primary);
    Engine::Ref<GameObject> emojiRef(emojiPicker), chatRef(chatPicker);
    // Each toggle closes the other picker before switching its own, so the two cards, which share
    // a place on the screen, are not open together.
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
        // OnRoomUpdated sets this parameter by name when a room has STARTED.
        c->AddParameter("GameStarted", AnimatorParameterType::Bool, 0);
        AnimationClip waiting{"Waiting", 0.1f};
        waiting.Track("SelfPlayer", AnimProperty::Alpha, AnimationCurve::Constant(0.6f));
        c->AddState("Waiting", waiting);
        AnimationClip started{"Started", 0.4f};
        // Begins at the 0.6 that Waiting holds, so the own panel brightens over 0.4 s without a
        // jump.
        started.Track("SelfPlayer", AnimProperty::Alpha, AnimationCurve::Linear(0.6f, 1));
        c->AddState("Started", started);
        // The only transition. With none leading back, a started overlay stays at full brightness.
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
    // Copies the references in corner order; until this is set, SeatLayout is false for every
    // room.
    screen->seatPanels = seatPanels;
    return screen;
}

// A phrase is sent as its place here plus EmojiCount(): "Oops!" at place 2 has chat index 8. Both
// players look the number up in their own list, so inserting or reordering phrases changes what a
// client with a different list shows.
const std::vector<const char*>& ChatPhrases() {
    static const std::vector<const char*> phrases = {"Well played!", "Good luck!", "Oops!",     "Hurry up!",
                                                     "Nice move!",   "So close!",  "Thank you", "Let's go!"};
    return phrases;
}

// Has to match the table in EmojiAt, which is indexed without a check. It is also the index of the
// first phrase, so a new emoji shifts every phrase by one.
int EmojiCount() {
    return 6;
}

}  // namespace Kelmir::Ludo::Gameplay::UI
