// Scene builders of the client.
#include "desktop/scenes.h"

#include <string>

#include "client/backend/api_manager.h"
#include "client/host/android_haptic_feedback.h"
#include "client/host/native_platform_communicator.h"
#include "client/lobby/lobby_pages.h"
#include "client/match_screens/ludo_gameplay_scene.h"
#include "client/onboarding/onboarding_pages.h"
#include "client/profile/profile_pages.h"
#include "client/shell/app_scene_manager.h"
#include "client/shell/auth_view_controller.h"
#include "client/shell/generic_popup.h"
#include "client/shell/location_permission_popup.h"
#include "client/shell/ludo_audio_manager.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/page_registry.h"
#include "client/shell/ui_audio_manager.h"
#include "client/shell/ui_button.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "client/support_chat/support_pages.h"
#include "client/ui_toolkit/main_thread_dispatcher.h"
#include "client/wallet/wallet_pages.h"
#include "engine/anim/clip_player.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/audio_source.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::App {

using Engine::AnimationClip;
using Engine::AnimationCurve;
using Engine::AnimProperty;
using Engine::GameObject;
using Engine::UiFactory;
using Engine::Gfx::Color;
using Engine::Gfx::Vec2;
using UI::UIPageType;

namespace {

// Colours are packed as 0xRRGGBB, so 0x4624A1 is red 70, green 36, blue 161. Opacity is not part
// of the number; it goes to Color::Rgb as a separate second argument where a builder needs it.
constexpr uint32_t Purple = 0x4624A1;
constexpr uint32_t Gold = 0xFFC700;

// The caller works out `exists` from the service's own static instance, because this template has
// no common way to ask a type T whether it is already running. When it is true nothing is created,
// so repeated calls do not stack up duplicates.
template <class T>
void EnsureService(bool exists, const char* name) {
    if (exists) return;
    auto* object = GameObject::Create(name);
    object->AddComponent<T>();
    // Without this the next scene load would take the service away together with the scene that
    // happened to create it.
    Engine::DontDestroyOnLoad(object);
}

// Builds the toast as a bar that moves only vertically. The three clips animate the bar's own
// anchored Y (the empty track path means the object itself), and UIToast receives the text, the
// background and the clip player to work with.
void BuildToast(GameObject* canvas) {
    auto* bg = UiFactory::CreateImage(canvas, "UIToast", Color::Rgb(0xD93A3A));
    bg->type = Engine::ImageType::Rounded;
    bg->cornerRadius = 24;
    auto* rect = bg->rectTransform();
    // Anchored to the middle of the canvas's top edge and parked 200 units above it, which keeps
    // the 100-unit-high bar out of view until a clip brings it down.
    rect->Place({0.5f, 1}, {0, 200}, {640, 100});
    auto* text = UiFactory::CreateText(bg->gameObject(), "Message", "", 30, Color::Rgb(0xFFFFFF));
    text->alignment = Engine::TextAnchor::MiddleCenter;
    text->rectTransform()->Stretch(24, 8, 24, 8);
    auto* anims = bg->gameObject()->AddComponent<Engine::ClipPlayer>();
    // A constant curve over 0.01 s amounts to a jump to the parked position. The clip does not
    // loop, so it applies its last frame and stops, leaving the bar there.
    AnimationClip hidden{"UIToastHidden", 0.01f};
    hidden.Track("", AnimProperty::AnchoredPositionY, AnimationCurve::Constant(200));
    AnimationClip show{"UIShowToast", 0.25f};
    // Show runs from 200 to -40 and hide runs back from -40 to 200. The end values have to agree
    // with each other, with the hidden clip and with the starting position above, or the bar jumps
    // when one clip follows another.
    show.Track("", AnimProperty::AnchoredPositionY, AnimationCurve::EaseInOut(200, -40));
    AnimationClip hide{"UIHideToast", 0.25f};
    hide.Track("", AnimProperty::AnchoredPositionY, AnimationCurve::EaseInOut(-40, 200));
    // Clips are looked up by the name given in their constructor, and playing an unknown name
    // fails with a log line, so renaming one means changing the code that plays it too.
    anims->AddClip(hidden);
    anims->AddClip(show);
    anims->AddClip(hide);
    auto* toast = bg->gameObject()->AddComponent<UI::UIToast>();
    toast->messageTxt = text;
    toast->bgImage = bg;
    toast->anims = anims;
}

// The dimmed full-canvas image is the parent of the card and also carries the UILoadingScreen
// component, so switching that one object on or off takes the card and caption with it.
void BuildLoadingScreen(GameObject* canvas) {
    auto* blocker = UiFactory::CreateImage(canvas, "UILoadingScreen", Color::Rgb(0x000000, 0.6f));
    blocker->rectTransform()->Stretch();
    auto* card = UiFactory::CreateImage(blocker->gameObject(), "Card", Color::Rgb(0xFFFFFF));
    card->type = Engine::ImageType::Rounded;
    card->cornerRadius = 24;
    card->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {420, 200});
    auto* caption =
        UiFactory::CreateText(card->gameObject(), "LoadingText", "Loading...", 34, Color::Rgb(Purple));
    caption->alignment = Engine::TextAnchor::MiddleCenter;
    caption->rectTransform()->Stretch();
    auto* screen = blocker->gameObject()->AddComponent<UI::UILoadingScreen>();
    screen->LoadingText = caption;
}

// Builds one popup with empty title and message, then hands its parts to GenericPopup, which fills
// them in. Parts are created from back to front: the full-canvas backdrop button, then the box
// with its header, icon, texts and two buttons.
void BuildPopupTemplate(GameObject* canvas) {
    auto* holder = UiFactory::CreateObject(canvas, "PopupHolder");
    UiFactory::Rect(holder)->Stretch();
    auto* root = UiFactory::CreateObject(holder, "GenericPopup");
    UiFactory::Rect(root)->Stretch();
    auto* dismisser = UiFactory::CreateButton(root, "BgDismisser", "", Color::Rgb(0x000000, 0.6f));
    UiFactory::Rect(dismisser->gameObject())->Stretch();
    dismisser->colors.disabled = Color::White();  // a modal backdrop looks the same either way
    auto* box = UiFactory::CreateImage(root, "Box", Color::Rgb(0xFFFFFF));
    box->type = Engine::ImageType::Rounded;
    box->cornerRadius = 32;
    box->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {600, 520});
    auto* header = UiFactory::CreateImage(box->gameObject(), "Header", Color::Rgb(Purple));
    header->type = Engine::ImageType::Rounded;
    header->cornerRadius = 32;
    // The header has the same width (600) and corner radius (32) as the box, so the upper corners
    // of the two line up.
    header->rectTransform()->Place({0.5f, 1}, {0, 0}, {600, 100});
    auto* icon = UiFactory::CreateImage(box->gameObject(), "Icon");
    icon->rectTransform()->Place({0.5f, 1}, {0, -110}, {96, 96});
    // The icon has no sprite yet, so it stays inactive until a popup needs one.
    icon->gameObject()->SetActive(false);
    auto* title = UiFactory::CreateText(header->gameObject(), "Title", "", 38, Color::Rgb(0xFFFFFF));
    title->bold = true;
    title->alignment = Engine::TextAnchor::MiddleCenter;
    title->rectTransform()->Stretch(24, 0, 24, 0);
    auto* message = UiFactory::CreateText(box->gameObject(), "Message", "", 30, Color::Rgb(0x2B2B2B));
    message->alignment = Engine::TextAnchor::MiddleCenter;
    // The insets keep the text off the other parts: 110 is more than the header's height of 100,
    // and 140 is more than the buttons' offset plus height, 30 + 88 = 118. What remains for the
    // text is 520 wide and 270 high.
    message->rectTransform()->Stretch(40, 140, 40, 110);
    auto* yes = UiFactory::CreateButton(box->gameObject(), "YesButton", "Okay", Color::Rgb(Gold));
    // With centres at +130 and -130 and a width of 240, the two buttons cover 10 to 250 and -250
    // to -10. That leaves a gap of 20 between them and 50 to each side of the 600-wide box.
    UiFactory::Rect(yes->gameObject())->Place({0.5f, 0}, {130, 30}, {240, 88});
    auto* no = UiFactory::CreateButton(box->gameObject(), "NoButton", "Cancel", Color::Rgb(Purple));
    UiFactory::Rect(no->gameObject())->Place({0.5f, 0}, {-130, 30}, {240, 88});
    auto* popup = root->AddComponent<UI::Popup::GenericPopup>();
    popup->icon = icon;
    popup->title = title;
    popup->message = message;
    popup->yesButton = yes;
    // The factory puts a button's caption in a child named "Text". The lookup depends on that
    // name, here and for the tab labels.
    popup->yesButtonTitle = yes->gameObject()->Find("Text")->GetComponent<Engine::Text>();
    popup->noButton = no;
    popup->noButtonTitle = no->gameObject()->Find("Text")->GetComponent<Engine::Text>();
    popup->bgDismisser = dismisser;
}

// Popup, loading screen and toast share one root, so a single DontDestroyOnLoad on the canvas
// keeps all three across scene loads.
void BuildSharedCanvas() {
    auto* canvas = UiFactory::CreateCanvas("SharedCanvas", 100);
    BuildPopupTemplate(canvas);
    BuildLoadingScreen(canvas);
    BuildToast(canvas);
    Engine::DontDestroyOnLoad(canvas);
}

// Only wires the music source and the click sound to the manager; nothing here starts playback.
// The object outlives scene loads, unlike the match's own audio manager in BuildLudoScene.
void BuildAudio() {
    auto* object = GameObject::Create("UIAudioManager");
    auto* music = object->AddComponent<Engine::AudioSource>();
    music->clip = Engine::AudioSource::LoadGeneratedSound("music_loop");
    music->loop = true;
    music->volume = 0.4f;
    auto* manager = object->AddComponent<UI::Audio::UIAudioManager>();
    manager->bgMusic = music;
    UI::Audio::Clip<UI::Audio::AudioClipType> click;
    click.key = UI::Audio::AudioClipType::BUTTONCLICK;
    click.clip = Engine::AudioSource::LoadGeneratedSound("click");
    manager->clips.push_back(click);
    Engine::DontDestroyOnLoad(object);
}

// Adds every page of `types` under `canvas` to `controller`.
void AddPages(UI::UIViewController* controller, GameObject* canvas, std::initializer_list<UIPageType> types) {
    auto* holder = UiFactory::CreateObject(canvas, "Pages");
    UiFactory::Rect(holder)->Stretch();
    for (auto type : types) {
        // Reset to true for each page, so a builder that leaves the flag alone gets the default
        // and not the previous page's answer.
        bool canGoBack = true;
        auto* page = UI::PageRegistry::Build(type, holder, &canGoBack);
        controller->pages.push_back(UI::UIPage{page, type, canGoBack});
    }
}

// This is the only scene builder that calls EnsureSharedServices. The Main and Ludo builders
// create none of those services, so they depend on this scene, or a direct call, having come
// first.
void BuildAuthScene(Engine::Scene&) {
    EnsureSharedServices();
    auto* canvas = UiFactory::CreateCanvas("AuthCanvas");
    auto* controller = canvas->AddComponent<UI::AuthViewController>();
    AddPages(controller, canvas,
             {UIPageType::SPLASH, UIPageType::LOGIN, UIPageType::VERIFYOTP, UIPageType::COMPLETEPROFILE,
              UIPageType::APPUPDATE});
}

// Builds the bar, its glow and five equal tabs. The loop index ties everything together: it picks
// the label, icon and handler name, sets the tab's place in the bar, and is the number passed to
// OnSelectedTab.
void BuildTabbar(UI::MainViewController* controller, GameObject* canvas) {
    auto* bar = UiFactory::CreateImage(canvas, "UIBottomTabbar", Color::Rgb(Purple));
    bar->rectTransform()->anchorMin = {0, 0};
    bar->rectTransform()->anchorMax = {1, 0};
    bar->rectTransform()->pivot = {0.5f, 0};
    // The anchors span the canvas from left to right, so a width delta of 0 means full width.
    // Vertically both anchors are 0, so 120 is the actual height.
    bar->rectTransform()->sizeDelta = {0, 120};
    auto* tabbar = bar->gameObject()->AddComponent<UI::UIBottomTabbar>();
    tabbar->showY = 0;
    // The pivot is on the bar's bottom edge, so at -140 the top of the 120-high bar lies 20 units
    // below the canvas and nothing shows.
    tabbar->hideY = -140;
    auto* glow = UiFactory::CreateImage(bar->gameObject(), "SelectionGlow", Color::Rgb(Gold, 0.25f));
    glow->type = Engine::ImageType::Rounded;
    glow->cornerRadius = 20;
    // The glow is decoration and must not take clicks meant for the tabs. The icons below are
    // excluded for the same reason.
    glow->raycastTarget = false;
    glow->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {120, 104});
    tabbar->selectionGlow = glow->rectTransform();
    // Labels, icons and handlers are parallel arrays, and the loop bound of 5 has to match their
    // length. Adding or reordering a tab means changing all three, and the divisor in the anchors
    // as well if the count changes.
    static const char* labels[] = {"Home", "Leaderboard", "Refer", "Settings", "Wallet"};
    static const char* icons[] = {"icons/tabs/home.svg", "icons/tabs/leaderboard.svg", "icons/tabs/refer.svg",
                                  "icons/tabs/profile.svg", "icons/tabs/wallet.svg"};
    static const char* handlers[] = {"UIBottomTabbar.OnSelectedTab.0", "UIBottomTabbar.OnSelectedTab.1",
                                     "UIBottomTabbar.OnSelectedTab.2", "UIBottomTabbar.OnSelectedTab.3",
                                     "UIBottomTabbar.OnSelectedTab.4"};
    for (int i = 0; i < 5; ++i) {
        // The button's colour has alpha 0, so the bar and the glow show through it.
        auto* button = UiFactory::CreateButton(bar->gameObject(), std::string("Tab") + std::to_string(i), "",
                                               Color::Rgb(Purple, 0));
        auto* rect = UiFactory::Rect(button->gameObject());
        // Tab 2 covers 0.4 to 0.6 of the bar, whatever the canvas width. The divisor must be a
        // float: with integers, i / 5 would be 0 for every tab.
        rect->anchorMin = {i / 5.0f, 0};
        rect->anchorMax = {(i + 1) / 5.0f, 1};
        rect->sizeDelta = {0, 0};
        auto* icon = UiFactory::CreateImage(button->gameObject(), "Icon");
        icon->sprite = Engine::Sprite::FromAsset(icons[i]);
        icon->preserveAspect = true;
        icon->raycastTarget = false;
        icon->rectTransform()->Place({0.5f, 1}, {0, -14}, {52, 52});
        auto* label = button->gameObject()->Find("Text")->GetComponent<Engine::Text>();
        label->text = labels[i];
        label->fontSize = 22;
        label->alignment = Engine::TextAnchor::LowerCenter;
        label->rectTransform()->Stretch(0, 10, 0, 0);
        auto* tab = button->gameObject()->AddComponent<UI::UITabbarButton>();
        tab->icon = icon;
        tab->buttonText = label;
        // The listener holds a Ref and tests it before use, so a click after the bar is gone does
        // nothing. The index is captured by value because each listener needs its own.
        Engine::Ref<UI::UIBottomTabbar> bar_(tabbar);
        button->onClick.AddListener(
            [bar_, i] {
                if (bar_) bar_->OnSelectedTab(i);
            },
            handlers[i]);
        // Buttons are added in index order, so a button's position in this list equals the number
        // its click reports.
        tabbar->buttons.emplace_back(tab);
    }
    controller->tabbar = tabbar;
}

void BuildMainScene(Engine::Scene&) {
    auto* canvas = UiFactory::CreateCanvas("MainCanvas");
    auto* controller = canvas->AddComponent<UI::MainViewController>();
    AddPages(controller, canvas,
             {UIPageType::HOME,
              UIPageType::PROFILE,
              UIPageType::WALLET,
              UIPageType::SETTINGS,
              UIPageType::BATTLELIST,
              UIPageType::GAMEHISTORY,
              UIPageType::GAMEHISTORYDETAIL,
              UIPageType::EDITPROFILE,
              UIPageType::ADDMONEY,
              UIPageType::TRANSACTIONHISTORY,
              UIPageType::TRANSACTIONDETAIL,
              UIPageType::KYCDETAILS,
              UIPageType::BATTLE_DETAILS,
              UIPageType::LEADERBOARD,
              UIPageType::REFERRAL,
              UIPageType::WITHDRAWMONEY,
              UIPageType::ADDBANKDETAILS,
              UIPageType::NOTIFICATIONS,
              UIPageType::HOWTOPLAY,
              UIPageType::SUPPORT,
              UIPageType::TDSDETAILS,
              UIPageType::TOURNAMENTLIST,
              UIPageType::TOURNAMENTDETAIL,
              UIPageType::VERIFYPAN,
              UIPageType::CMS,
              UIPageType::FAQ,
              UIPageType::SUPPORTINFO});
    // The tab bar is a sibling of the "Pages" holder, not a child, so it belongs to no single page
    // and can be moved or hidden separately.
    BuildTabbar(controller, canvas);
}

void BuildLudoScene(Engine::Scene&) {
    // The audio manager comes first so that it starts before the match screens ask for music.
    auto* audio = GameObject::Create("LudoAudioManager");
    auto* music = audio->AddComponent<Engine::AudioSource>();
    music->clip = Engine::AudioSource::LoadGeneratedSound("music_loop");
    music->loop = true;
    // This object is not marked to survive loads, so it goes away with the match scene and is
    // built afresh for the next match.
    auto* manager = audio->AddComponent<Ludo::Gameplay::LudoAudioManager>();
    manager->bgMusic = music;
    using Ludo::Gameplay::AudioClipType;
    // Pairs each match event with the name of a generated sound, for example ROLLDICE with
    // "dice_roll". The loop below loads each one and adds it to the manager under its key.
    const std::pair<AudioClipType, const char*> sounds[] = {
        {AudioClipType::PAWNKILL, "capture"},       {AudioClipType::TURNCHANGE, "turn_alert"},
        {AudioClipType::TIMERENDING, "timer_tick"}, {AudioClipType::ROLLDICE, "dice_roll"},
        {AudioClipType::PAWNINGOAL, "goal"},        {AudioClipType::EMOJISR, "emoji"},
        {AudioClipType::GAMEOVER_WINNER, "win"},    {AudioClipType::TOKENMOVE, "pawn_hop"}};
    for (const auto& [type, name] : sounds) {
        Ludo::Gameplay::Clip clip;
        clip.key = type;
        clip.clip = Engine::AudioSource::LoadGeneratedSound(name);
        manager->clips.push_back(clip);
    }

    Ludo::Gameplay::UI::BuildLudoGameplayContent();
}

}  // namespace

// Each service is tested separately, so a call after the first builds only what is absent.
void EnsureSharedServices() {
    UI::Utilities::UIButton::InstallOnEveryClick();
    EnsureService<Networking::APIManager>(Networking::APIManager::Instance != nullptr, "APIManager");
    EnsureService<Native::NativePlatformCommunicator>(Native::NativePlatformCommunicator::Instance != nullptr,
                                                      Native::NativePlatformCommunicator::ObjectName);
    EnsureService<SceneManagement::AppSceneManager>(SceneManagement::AppSceneManager::Instance != nullptr,
                                                    "AppSceneManager");
    // The dispatcher is tracked by a static Ref here instead of an instance pointer on its class.
    // The Ref tests false before the first call and once the object is destroyed, and either case
    // leads to a new one.
    static Engine::Ref<GameObject> dispatcher;
    if (!dispatcher) {
        dispatcher = GameObject::Create("MainThreadDispatcher");
        dispatcher->AddComponent<Extensions::MainThreadDispatcher>();
        Engine::DontDestroyOnLoad(dispatcher.get());
    }
    // The toast stands for the whole shared canvas: if it exists, the loading screen and popup
    // template are taken to exist too, since BuildSharedCanvas makes them together.
    if (!UI::UIToast::self) BuildSharedCanvas();
    if (!UI::Audio::UIAudioManager::Instnace) BuildAudio();
    Native::AndroidHapticFeedback::Instance();
    // The bridge sits below the shell, so the shell's popup is handed to it here.
    Native::NativePlatformCommunicator::AskForLocationPermission = UI::Popup::ShowLocationPermissionPopup;
}

// Has to run before the first scene is loaded. Pages are registered as well as scenes because the
// builders ask the registry for them at load time, and a type not registered by then appears as a
// placeholder.
void RegisterScenes() {
    UI::RegisterOnboardingPages();
    UI::RegisterLobbyPages();
    UI::SupportChat::RegisterSupportPages();
    UI::RegisterWalletPages();
    UI::RegisterProfilePages();
    Engine::SceneManager::RegisterScene(SceneManagement::AppSceneManager::AuthScene, BuildAuthScene);
    Engine::SceneManager::RegisterScene(SceneManagement::AppSceneManager::MainScene, BuildMainScene);
    Engine::SceneManager::RegisterScene(SceneManagement::AppSceneManager::LudoGameScene, BuildLudoScene);
}

}  // namespace Kelmir::App
