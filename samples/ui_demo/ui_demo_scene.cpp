// Builds the UI demo scene by code.
#include "samples/ui_demo/ui_demo_scene.h"

#include "client/style/board_layout.h"
#include "client/style/style.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/gfx/asset_paths.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/transform.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::Samples {

using namespace Engine;
namespace Layout = Style::BoardLayout;
using Gfx::Color;

namespace {
// World width of the square board. At the camera's 70 canvas units per world unit this is 672
// canvas units, the same width as the list below, which leaves a margin of 24 on both sides of a
// 720-wide canvas.
constexpr float BoardWorld = 9.6f;
constexpr float Cell = BoardWorld / Layout::Size;

// Board points have y growing downwards and world points have y growing upwards, hence the swapped
// subtraction for y. A point with both coordinates equal to Layout::Size / 2 lands on the world
// origin, where the board object stays.
Gfx::Vec2 BoardToWorld(Layout::Point p) {
    return {(p.x - Layout::Size / 2) * Cell, (Layout::Size / 2 - p.y) * Cell};
}

void BuildWorld(const UiDemoOptions& options) {
    GameObject* cam = GameObject::Create("Main Camera");
    // Lowering the camera by 3 units shows the origin 210 canvas units above the middle. On a
    // 1280-high canvas the board then spans about 94 to 766, between the header ending at 84 and
    // the widgets starting at 776. Changing the zoom or this offset means checking those limits
    // again.
    cam->AddComponent<Transform>()->localPosition = {0, -3.0f};      // the board sits above the widgets
    cam->AddComponent<Camera>()->orthographicSize = 640.0f / 70.0f;  // 70 canvas units per world unit

    GameObject* board = GameObject::Create("Board");
    board->AddComponent<Transform>();
    auto* boardSprite = board->AddComponent<SpriteRenderer>();
    boardSprite->sprite = Sprite::FromAsset("board/board_seat0.svg");
    boardSprite->size = {BoardWorld, BoardWorld};

    // The curves begin and end at scale 1, so the looping clips repeat without a jump.
    AnimationClip idle("TokenIdle", 1.2f, WrapMode::Loop);
    idle.Track("", AnimProperty::Scale, AnimationCurve::Piecewise({{0, 1}, {0.5f, 1.08f}, {1, 1}}));
    AnimationClip active("TokenActive", 0.5f, WrapMode::Loop);
    active.Track("", AnimProperty::Scale, AnimationCurve::Piecewise({{0, 1}, {0.5f, 1.25f}, {1, 1}}));

    for (int i = 0; i < options.pawns; ++i) {
        int seat = i % 4, n = (i / 4) % 4;
        // The first 16 pawns fill the yards, one seat after another: pawn 5 gets seat 1, place 1.
        // Later pawns go on the track in steps of 7, so pawn 16 takes cell 112 % 52 = 8. As 7 and
        // 52 share no factor, 52 pawns in a row get different cells before places repeat.
        Layout::Point place = i < 16 ? Layout::YardPlaces[seat][n] : Layout::Cells[(i * 7) % 52];
        GameObject* pawn = GameObject::Create(
            "Pawn_" + std::string(Style::SeatNames[seat]) + "_" + std::to_string(i), board);
        auto* t = pawn->AddComponent<Transform>();
        // The sprite is 1.125 cells tall and centred on its transform, so raising it by 0.3 cell
        // puts its lower edge about 0.26 cell below the place and the pawn seems to stand there.
        t->localPosition = BoardToWorld(place) + Gfx::Vec2{0, Cell * 0.3f};
        auto* s = pawn->AddComponent<SpriteRenderer>();
        s->sprite = Sprite::FromAsset(std::string("pawns/pawn_") + Style::SeatNames[seat] + ".svg");
        s->size = {Cell * 0.9f, Cell * 1.125f};
        // Pawns lower on the board have a larger y and so are drawn over those behind them: y 6.5
        // gives order 75. The cast drops fractions, so pawns less than a tenth of a cell apart can
        // tie and then follow hierarchy order.
        s->sortingOrder = 10 + static_cast<int>(place.y * 10);
        s->raycastTarget = true;
        auto* anims = pawn->AddComponent<ClipPlayer>();
        anims->AddClip(idle);
        anims->AddClip(active);
        if (options.animatePawns) {
            anims->defaultClip = seat == 0 ? "TokenActive" : "TokenIdle";
            anims->playAutomatically = true;
        }
    }
}

// Callers give topLeft with y measured down from the parent's top edge. The anchor is that
// top-left corner with y pointing up, so y is negated, as in PlaceTopLeft.
Text* Label(GameObject* parent, const std::string& name, const std::string& text, float size,
            Gfx::Vec2 topLeft, Gfx::Vec2 box, TextAnchor align = TextAnchor::MiddleLeft) {
    Text* t = UiFactory::CreateText(parent, name, text, size);
    t->font = Style::Fonts::Regular;
    t->alignment = align;
    t->rectTransform()->Place({0, 1}, {topLeft.x, -topLeft.y}, box);
    return t;
}

void PlaceTopLeft(GameObject* o, Gfx::Vec2 topLeft, Gfx::Vec2 size) {
    UiFactory::Rect(o)->Place({0, 1}, {topLeft.x, -topLeft.y}, size);
}
}  // namespace

// The label, toast text and toast player are used unchecked, so the scene builder must set them
// before a click can arrive; the sound, toggle and slider may be null. Volume is read at the
// click, so a slider change is heard from the next tap.
void DemoPage::OnTapButtonClick() {
    ++taps;
    counterText->text = "Taps: " + std::to_string(taps);
    if (clickSound && soundToggle && soundToggle->isOn()) {
        clickSound->SetVolume(volumeSlider ? volumeSlider->value() : 1);
        clickSound->Play();
    }
    toastText->text = "Tapped <b>" + std::to_string(taps) + "</b> times";
    toast->gameObject()->SetActive(true);
    toast->Play("UIShowToast");
    // Stopping the earlier countdown keeps it from hiding the renewed toast too soon: with taps at
    // 0 and 2 seconds, the toast starts to fade at 5 seconds, not at 3.
    StopRoutine(hideRoutine);
    hideRoutine = StartRoutine(HideToast());
}

// The button is built with interactable off, so a logged error here means that a click got through
// regardless.
void DemoPage::OnDisabledButtonClick() {
    Log::Error("DemoPage: the disabled button was clicked");
}

// Clicks alternate between rolling and stopping. Outside RollAnim, STATE becomes 0 and starts the
// roll; during it, 6 leads to Face, as would any other positive number.
void DemoPage::OnDiceButtonClick() {
    dice->SetInteger("STATE", dice->IsInState("RollAnim") ? 6 : 0);
}

Routine DemoPage::HideToast() {
    co_await WaitForSeconds(3);
    toast->Play("UIHideToast");
}

void DemoPage::Update() {
    // The text replaces the tap count on screen only; taps keeps its value and the next tap writes
    // it again.
    if (Input::GetKeyUp(KeyCode::Escape)) {
        ++backKeys;
        counterText->text = "Back pressed";
    }
}

void RegisterUiDemoScene(const UiDemoOptions& options) {
    // The builder runs when the scene is loaded, after this function has returned, so options is
    // captured by copy. A reference could dangle, since the caller may pass a temporary.
    SceneManager::RegisterScene(UiDemoSceneName, [options](Scene&) {
        BuildWorld(options);
        GameObject* canvas = UiFactory::CreateCanvas("Canvas");
        auto* page = canvas->AddComponent<DemoPage>();

        Image* header = UiFactory::CreateImage(canvas, "Header", Style::Palette::Primary);
        PlaceTopLeft(header->gameObject(), {0, 0}, {720, 84});
        Text* title = Label(header->gameObject(), "Title", "<b>Kelmir</b> UI demo", 36, {24, 0}, {420, 84});
        title->font = Style::Fonts::SemiBold;

        // Turn timer ring and dice in the header.
        Image* ring = UiFactory::CreateImage(header->gameObject(), "TimerRing", Style::Palette::Gold);
        ring->sprite = Sprite::FromAsset("marks/timer_ring.svg");
        ring->type = ImageType::Filled;
        // A fixed sample value: the ring shows 65 percent and nothing here counts it down.
        ring->fillAmount = 0.65f;
        ring->raycastTarget = false;
        PlaceTopLeft(ring->gameObject(), {520, 6}, {72, 72});
        Image* diceImage = UiFactory::CreateImage(header->gameObject(), "Dice");
        diceImage->sprite = Sprite::FromAsset("dice/dice_6.svg");
        PlaceTopLeft(diceImage->gameObject(), {616, 6}, {72, 72});
        auto* diceButton = diceImage->gameObject()->AddComponent<Button>();
        auto controller = std::make_shared<AnimatorController>();
        // Starting at -1 selects Idle until the first click.
        controller->AddParameter("STATE", AnimatorParameterType::Int, -1);
        controller->AddState("Idle");
        AnimationClip roll("RollAnim", 0.4f, WrapMode::Loop);
        roll.Track("", AnimProperty::Scale, AnimationCurve::Piecewise({{0, 1}, {0.5f, 0.85f}, {1, 1}}));
        controller->AddState("RollAnim", roll);
        controller->AddState("Face");
        // The three conditions split the integers into zero, positive and negative, so exactly one
        // matches any STATE and the state depends on that value alone, whichever state came
        // before.
        controller->AddAnyStateTransition("RollAnim", {{"STATE", AnimatorConditionMode::Equals, 0}});
        controller->AddAnyStateTransition("Face", {{"STATE", AnimatorConditionMode::Greater, 0}});
        controller->AddAnyStateTransition("Idle", {{"STATE", AnimatorConditionMode::Less, 0}});
        auto* animator = diceImage->gameObject()->AddComponent<Animator>();
        animator->controller = controller;
        page->dice = animator;
        diceButton->onClick.AddListener([page] { page->OnDiceButtonClick(); }, "DemoPage.OnDiceButtonClick");

        // Widgets under the board.
        float y = 776;
        Button* tap = UiFactory::CreateButton(canvas, "TapButton", "Tap me");
        PlaceTopLeft(tap->gameObject(), {24, y}, {300, 80});
        tap->onClick.AddListener([page] { page->OnTapButtonClick(); }, "DemoPage.OnTapButtonClick");
        page->tapButton = tap;
        page->counterText = Label(canvas, "CounterText", "Taps: 0", 32, {348, y}, {348, 80});

        // Here and below, y advances by the height of the row just placed plus a gap: 80 + 16
        // here, then 72 + 16, 56 + 12 and 48 + 8.
        y += 96;
        InputField* name = UiFactory::CreateInputField(canvas, "NameInput", "Your name");
        PlaceTopLeft(name->gameObject(), {24, y}, {300, 72});
        name->characterLimit = 12;
        name->contentType = InputField::ContentType::Name;
        page->nameInput = name;
        InputField* mobile = UiFactory::CreateInputField(canvas, "MobileInput", "Mobile");
        PlaceTopLeft(mobile->gameObject(), {348, y}, {200, 72});
        mobile->characterLimit = 10;
        mobile->contentType = InputField::ContentType::IntegerNumber;
        page->mobileInput = mobile;
        Button* off = UiFactory::CreateButton(canvas, "DisabledButton", "Off", Style::Palette::TextMuted);
        PlaceTopLeft(off->gameObject(), {572, y}, {124, 72});
        off->interactable = false;
        off->onClick.AddListener([page] { page->OnDisabledButtonClick(); }, "DemoPage.OnDisabledButtonClick");
        page->disabledButton = off;

        y += 88;
        Toggle* sound = UiFactory::CreateToggle(canvas, "SoundToggle", "Sound", true);
        PlaceTopLeft(sound->gameObject(), {24, y}, {200, 56});
        page->soundToggle = sound;
        GameObject* groupObject = UiFactory::CreateObject(canvas, "ModeGroup");
        PlaceTopLeft(groupObject, {230, y}, {200, 56});
        auto* group = groupObject->AddComponent<ToggleGroup>();
        for (int i = 0; i < 2; ++i) {
            // Only the first toggle is created on, so the group starts with a single choice.
            Toggle* mode = UiFactory::CreateToggle(groupObject, i == 0 ? "TwoPlayers" : "FourPlayers",
                                                   i == 0 ? "2P" : "4P", i == 0);
            PlaceTopLeft(mode->gameObject(), {i * 108.0f, 0}, {104, 56});
            mode->GetComponentInChildren<Text>()->wordWrap = false;
            mode->SetGroup(group);
        }
        Slider* volume = UiFactory::CreateSlider(canvas, "VolumeSlider");
        // The offset of 12 centres the 32-high slider in its 56-high row.
        PlaceTopLeft(volume->gameObject(), {456, y + 12}, {240, 32});
        volume->SetValueWithoutNotify(0.8f);
        page->volumeSlider = volume;

        y += 68;
        Label(canvas, "RichText",
              "Win <color=#FFC700><b><sprite=0/>500</b></color> <size=70%>in 2 players</size> x<sup>2</sup> "
              "<link=\"tnc\"><color=#6C4BD1>Terms</color></link>",
              30, {24, y}, {672, 48});

        y += 56;
        ScrollRect* list = UiFactory::CreateScrollView(canvas, "List");
        // The list takes what height remains above a bottom margin of 12. Here y is 1084, so it is
        // 184 high and shows between three and four rows at 50 units a row, spacing included.
        PlaceTopLeft(list->gameObject(), {24, y}, {672, 1280 - y - 12});
        auto* listBg = list->GetComponent<Image>();
        listBg->color = Style::Palette::PrimaryLight.WithAlpha(0.35f);
        auto* layout = list->content->GetComponent<VerticalLayoutGroup>();
        layout->spacing = 6;
        layout->padding = {8, 8, 8, 8};
        for (int i = 0; i < options.listRows; ++i) {
            Image* row = UiFactory::CreateImage(list->content->gameObject(), "Row" + std::to_string(i),
                                                Style::Palette::Card);
            row->cornerRadius = 10;
            // Only the size is set, because the layout group positions the rows.
            UiFactory::Rect(row->gameObject())->sizeDelta = {0, 44};
            Text* t =
                Label(row->gameObject(), "Text", "Row " + std::to_string(i + 1), 26, {16, 0}, {400, 44});
            t->color = Style::Palette::TextOnCard;
        }
        page->list = list;

        // Toast over everything, shown by clips.
        Image* toastBg = UiFactory::CreateImage(canvas, "Toast", Style::Palette::Success);
        toastBg->cornerRadius = 20;
        PlaceTopLeft(toastBg->gameObject(), {120, 100}, {480, 72});
        // The toast object stays active but transparent until the first tap plays the show clip.
        toastBg->gameObject()->AddComponent<CanvasGroup>()->alpha = 0;
        page->toastText =
            Label(toastBg->gameObject(), "Message", "", 28, {0, 0}, {480, 72}, TextAnchor::MiddleCenter);
        auto* toastAnims = toastBg->gameObject()->AddComponent<ClipPlayer>();
        // The clip names must match the strings played by OnTapButtonClick and HideToast. Hiding
        // animates alpha alone, since showing ends at scale 1 and begins again from 0.8.
        AnimationClip show("UIShowToast", 0.25f);
        show.Track("", AnimProperty::Alpha, AnimationCurve::Linear(0, 1));
        show.Track("", AnimProperty::Scale, AnimationCurve::EaseInOut(0.8f, 1));
        AnimationClip hide("UIHideToast", 0.25f);
        hide.Track("", AnimProperty::Alpha, AnimationCurve::Linear(1, 0));
        toastAnims->AddClip(show);
        toastAnims->AddClip(hide);
        page->toast = toastAnims;

        auto* click = canvas->AddComponent<AudioSource>();
        click->clip = AudioSource::LoadGeneratedSound("click");
        page->clickSound = click;
    });
}

}  // namespace Kelmir::Samples
