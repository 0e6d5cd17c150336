// The app shell through the real scenes: scene flow, the page stack and back key, the tab bar,
// pages launched by server actions, toasts, the loading screen, popups and sounds.
#include <gtest/gtest.h>

#include "client/backend/session_manager.h"
#include "client/shell/app_scene_manager.h"
#include "client/shell/auth_view_controller.h"
#include "client/shell/generic_popup.h"
#include "client/shell/ludo_audio_manager.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/page_registry.h"
#include "client/shell/ui_alert_badge.h"
#include "client/shell/ui_audio_manager.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "desktop/scenes.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input.h"
#include "engine/ui/ui_factory.h"
#include "tests/host/fake_host_channel.h"
#include "tests/support/core/log_recorder.h"
#include "tests/support/core/test_app.h"

namespace Kelmir::UI {
namespace {

using Engine::LogLevel;
using Engine::SceneManager;
using Networking::Session::SessionManager;
using SceneManagement::AppSceneManager;

// Every test starts on the sign-in scene with SPLASH as the only page, driven by a clock that
// moves only when a test steps it. Tests call the controllers or send real key and tap events,
// step some frames, then read the page stack, the objects and the recorded log.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The popup list is static, so a popup left open by one test would still be counted in the
        // next.
        Popup::PopupBox::popups.clear();
        Engine::Input::Reset();
        App::RegisterScenes();
        // The stack rules are the controller's own: placeholder pages keep page logic out.
        PageRegistry::Clear();
        SceneManager::LoadScene(AppSceneManager::AuthScene);
        app.StepFrames(2);
        // A fatal failure in SetUp makes gtest skip the test body, so the bodies can dereference
        // Instance without checking it again.
        ASSERT_NE(AuthViewController::Instance, nullptr);
    }

    // Only the release of Escape is reported; the frame after it gives the shell its turn to react
    // before the caller looks at the stack.
    void PressBack() {
        Engine::Input::ReportKeyUp(Engine::KeyCode::Escape);
        app.StepFrames(1);
    }

    // Call it from the sign-in scene. gtest's ASSERT macros return void and cannot be used in a
    // function with a result, hence EXPECT. The reference is good only while the main scene stays
    // loaded: logout takes the controller away.
    MainViewController& EnterLobby() {
        AppSceneManager::LoadMainUIScene();
        app.StepFrames(3);
        EXPECT_NE(MainViewController::Instance, nullptr);
        return *MainViewController::Instance;
    }

    // Page types from the root at the front to the visible page at the back. Repeats are kept, so
    // HOME shown over HOME gives two entries.
    std::vector<UIPageType> Stack(const UIViewController& controller) {
        std::vector<UIPageType> out;
        for (const auto& entry : controller.activePagesStack) out.push_back(entry.pageType);
        return out;
    }

    // Members are built in this order and destroyed in reverse, so the app outlives the other
    // three. The log already records when SetUp loads the scene.
    Testing::TestApp app;
    Testing::FakeHostChannel host;
    Testing::LogRecorder log;
    Engine::EventSystem events;
};

TEST_F(ShellTest, BackKeyIsRefusedOnTheRootPageAndWhileLoading) {
    auto& auth = *AuthViewController::Instance;
    ASSERT_EQ(Stack(auth), std::vector<UIPageType>{UIPageType::SPLASH});
    PressBack();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Cannot pop default page")) << log.Dump();
    EXPECT_EQ(Stack(auth), std::vector<UIPageType>{UIPageType::SPLASH});

    auth.ShowPage(UIPageType::LOGIN);
    // With LOGIN above SPLASH the root rule no longer applies, so only the loading screen can
    // refuse the key here.
    UILoadingScreen::Instance->Show();
    PressBack();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Cannot go back while loading."));
    EXPECT_EQ(Stack(auth).size(), 2u);

    UILoadingScreen::Instance->Hide();
    PressBack();
    EXPECT_EQ(Stack(auth), std::vector<UIPageType>{UIPageType::SPLASH});
    // Popping switches the page object off but keeps its entry in the controller, so FindPage
    // still finds it.
    EXPECT_FALSE(auth.FindPage(UIPageType::LOGIN)->page->isActive());
    EXPECT_TRUE(auth.FindPage(UIPageType::SPLASH)->page->isActive());
}

TEST_F(ShellTest, PageThatCannotGoBackIgnoresTheBackKeyAndUnknownTypesAreLogged) {
    auto& auth = *AuthViewController::Instance;
    // Taken by reference, so the flag changes in the controller's own list and not in a copy.
    for (auto& entry : auth.pages)
        if (entry.pageType == UIPageType::APPUPDATE) entry.canGoBack = false;
    auth.ShowPage(UIPageType::APPUPDATE);
    PressBack();
    // Two pages are on the stack, so it is canGoBack that holds the page, not the rule for the
    // root page.
    EXPECT_EQ(Stack(auth), (std::vector<UIPageType>{UIPageType::SPLASH, UIPageType::APPUPDATE}));

    auth.ShowPage(UIPageType::HOME);  // a page of the other controller
    EXPECT_TRUE(log.Contains(LogLevel::Error, "HOME is not found."));
    EXPECT_EQ(Stack(auth).size(), 2u);
}

TEST_F(ShellTest, LoginReplacesTheAuthSceneAndAMatchSwitchesTheLobbyOffAndOn) {
    auto& main = EnterLobby();
    EXPECT_EQ(SceneManager::GetSceneByName(AppSceneManager::AuthScene), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), AppSceneManager::MainScene);
    EXPECT_EQ(Stack(main), std::vector<UIPageType>{UIPageType::HOME});

    main.ShowPage(UIPageType::BATTLE_DETAILS);
    AppSceneManager::LoadLudoGamePlayScene();
    app.StepFrames(2);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), AppSceneManager::LudoGameScene);
    // During a match the main scene stays loaded with each root switched off. That is why main
    // remains valid and its stack can be compared after the match.
    for (auto* root : SceneManager::GetSceneByName(AppSceneManager::MainScene)->RootObjects())
        EXPECT_FALSE(root->ActiveSelf()) << root->name;
    ASSERT_NE(Ludo::Gameplay::LudoAudioManager::Instnace, nullptr);

    // The flag decides what the lobby returns to: false keeps HOME and BATTLE_DETAILS as they
    // were, true, used for the second match below, cuts the stack back to HOME.
    AppSceneManager::UnloadLudoGamePlayScene(false);
    app.StepFrames(2);
    EXPECT_EQ(SceneManager::GetSceneByName(AppSceneManager::LudoGameScene), nullptr);
    EXPECT_TRUE(MainViewController::Instance->gameObject()->ActiveInHierarchy());
    EXPECT_EQ(Stack(main), (std::vector<UIPageType>{UIPageType::HOME, UIPageType::BATTLE_DETAILS}));

    AppSceneManager::LoadLudoGamePlayScene();
    app.StepFrames(2);
    AppSceneManager::UnloadLudoGamePlayScene(true);
    app.StepFrames(2);
    EXPECT_TRUE(log.Contains("B"));
    EXPECT_EQ(Stack(main), std::vector<UIPageType>{UIPageType::HOME});
    // The stack alone would not show a page left switched on, so each page object is checked too,
    // BATTLE_DETAILS among them.
    for (const auto& entry : main.pages)
        EXPECT_EQ(entry.page->isActive(), entry.pageType == UIPageType::HOME) << ToString(entry.pageType);

    AppSceneManager::LoadAuthUIScene();  // logout: the lobby goes with its page state
    app.StepFrames(3);
    EXPECT_EQ(SceneManager::GetSceneByName(AppSceneManager::MainScene), nullptr);
    EXPECT_EQ(MainViewController::Instance, nullptr);
    // Instance is read afresh because the sign-in scene was unloaded on entering the lobby and has
    // now been built again.
    EXPECT_EQ(Stack(*AuthViewController::Instance), std::vector<UIPageType>{UIPageType::SPLASH});
}

TEST_F(ShellTest, TabBarShowsOnTabPagesAndHidesElsewhere) {
    auto& main = EnterLobby();
    auto& bar = *main.tabbar;
    // The selection is read from what the player sees: the index of the first button whose icon
    // has its selected colour, or -1 if none has.
    auto selectedTab = [&] {
        for (size_t i = 0; i < bar.buttons.size(); ++i)
            if (bar.buttons[i]->icon->color == bar.buttons[i]->selectedIconColor) return static_cast<int>(i);
        return -1;
    };
    auto barY = [&] { return bar.GetComponent<Engine::RectTransform>()->anchoredPosition.y; };

    main.ShowPage(UIPageType::WALLET);
    app.StepSeconds(1);
    EXPECT_EQ(selectedTab(), 4);
    EXPECT_EQ(barY(), bar.showY);

    main.ShowPage(UIPageType::ADDMONEY);
    EXPECT_TRUE(bar.isAnimating);
    // At 60 frames a second five frames are about 0.083 s, so the bar has moved some 50 units at
    // this point.
    app.StepFrames(5);
    EXPECT_GT(barY(), bar.hideY);  // on its way at 600 units a second, not there at once
    app.StepSeconds(1);
    EXPECT_FALSE(bar.isAnimating);
    EXPECT_EQ(barY(), bar.hideY);
    // ADDMONEY has no tab of its own, so the highlight stays on the wallet tab, index 4, while the
    // bar is away.
    EXPECT_EQ(selectedTab(), 4);

    PressBack();
    app.StepSeconds(1);
    EXPECT_EQ(Stack(main), (std::vector<UIPageType>{UIPageType::HOME, UIPageType::WALLET}));
    EXPECT_EQ(barY(), bar.showY);
    EXPECT_EQ(selectedTab(), 4);

    bar.OnSelectedTab(1);
    bar.OnSelectedTab(7);  // not a tab: nothing
    EXPECT_EQ(Stack(main).back(), UIPageType::LEADERBOARD);
    // A tab pushes its page like ShowPage does: HOME, WALLET, LEADERBOARD. The call with 7 added
    // nothing.
    EXPECT_EQ(Stack(main).size(), 3u);
    EXPECT_EQ(selectedTab(), 1);
}

TEST_F(ShellTest, ServerActionsOpenPagesByExactNameOrNumber) {
    auto& main = EnterLobby();
    // One launch and the state expected after it. The stack and urls are running totals, since all
    // rows share one controller and one host.
    struct Case {
        const char* action;
        const char* data;
        std::vector<UIPageType> stack;
        size_t urls;
    };
    // The order of rows matters because each builds on the one before. "HOME" and "4" name the
    // same page and each pushes it once more, while "home" differs in case and pushes nothing.
    // WALLET with the data "anything" is not opened, yet BATTLELIST with "2" is. Only the URL row
    // raises the count of opened addresses, from 0 to 1.
    const Case cases[] = {
        {"", "", {UIPageType::HOME}, 0},
        {"URL", "https://kelmir.example/offer", {UIPageType::HOME}, 1},
        {"HOME", "", {UIPageType::HOME, UIPageType::HOME}, 1},
        {"4", "", {UIPageType::HOME, UIPageType::HOME, UIPageType::HOME}, 1},
        {"home", "", {UIPageType::HOME, UIPageType::HOME, UIPageType::HOME}, 1},
        {"WALLET", "anything", {UIPageType::HOME, UIPageType::HOME, UIPageType::HOME}, 1},
        {"BATTLELIST",
         "2",
         {UIPageType::HOME, UIPageType::HOME, UIPageType::HOME, UIPageType::BATTLELIST},
         1},
    };
    for (const auto& c : cases) {
        main.LaunchPageByActionAndData(c.action, c.data);
        EXPECT_EQ(Stack(main), c.stack) << "action \"" << c.action << "\"";
        EXPECT_EQ(host.openedUrls.size(), c.urls) << "action \"" << c.action << "\"";
    }
    EXPECT_EQ(host.openedUrls.front(), "https://kelmir.example/offer");

    // Drops the four entries left by the table and leaves a single HOME, unlike ShowPage, which
    // would have added a fifth.
    main.SetRootAndShow(UIPageType::HOME);
    EXPECT_EQ(Stack(main), std::vector<UIPageType>{UIPageType::HOME});
    for (const auto& entry : main.pages)
        EXPECT_EQ(entry.page->isActive(), entry.pageType == UIPageType::HOME);

    // APPUPDATE is a page of the sign-in controller, so the launch leaves the main scene
    // altogether. main must not be used after these frames.
    main.LaunchPageByActionAndData("APPUPDATE", "");
    app.StepFrames(3);
    EXPECT_EQ(SceneManager::GetSceneByName(AppSceneManager::MainScene), nullptr);
    EXPECT_NE(AuthViewController::Instance, nullptr);
}

TEST_F(ShellTest, ASecondToastShowsAtOnceAndStaysAFullThreeSeconds) {
    auto& toast = *UIToast::self;
    EXPECT_FALSE(toast.gameObject()->ActiveSelf());
    UIToast::ShowError("first");
    app.StepSeconds(2);
    UIToast::ShowSuccess("second");
    EXPECT_EQ(toast.messageTxt->text, "second");
    EXPECT_EQ(toast.bgImage->color, toast.SuccessBgColor);
    // Now 4.5 s in. The first toast's three seconds ran out at 3.0 s, so a timer left over from it
    // would already have hidden the second one.
    app.StepSeconds(2.5);
    EXPECT_EQ(toast.anims->PlayCount("UIHideToast"), 0);
    // Now 5.1 s in, 3.1 s after the second toast appeared, so its own time is over.
    app.StepSeconds(0.6);
    EXPECT_EQ(toast.anims->PlayCount("UIHideToast"), 1);
    EXPECT_EQ(toast.anims->PlayCount("UIShowToast"), 2);
    // The hide animation began about 0.1 s ago, and the object stays active while it plays. The
    // third toast therefore arrives in the middle of hiding.
    EXPECT_TRUE(toast.gameObject()->ActiveSelf());
    UIToast::ShowWarning("third");
    EXPECT_EQ(toast.bgImage->color, toast.WarningBgColor);
}

TEST_F(ShellTest, TapsOnAShownToastReachWhatItCovers) {
    // A header's back button sits where the toast slides in.
    auto* canvas = Engine::UiFactory::CreateCanvas("PageCanvas");
    auto* back = Engine::UiFactory::CreateButton(canvas, "BackButton", "");
    // The button fills its canvas, so any point on the toast also lies over the button.
    back->GetComponent<Engine::RectTransform>()->Stretch();
    int taps = 0;
    back->onClick.AddListener([&] { ++taps; }, "Page.OnBackButtonClick");
    UIToast::ShowError("Withdrawal not allowed");
    // Gives the toast time to slide in before its rectangle is read.
    app.StepSeconds(0.5);
    auto r = UIToast::self->GetComponent<Engine::RectTransform>()->WorldRect();
    auto* text = UIToast::self->messageTxt->GetComponent<Engine::RectTransform>();
    auto t = text->WorldRect();
    // One point near the corner of the toast and one in the middle of its text, as the background
    // and the text could each catch a tap on their own.
    for (Engine::Gfx::Vec2 point : {Engine::Gfx::Vec2{r.x + 4, r.y + 4}, {t.x + t.w / 2, t.y + t.h / 2}}) {
        // Without this a point that missed the toast would reach the button anyway and prove
        // nothing.
        ASSERT_TRUE(r.Contains(point));
        events.Tap(point);
        app.StepFrames(1);
    }
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(UIToast::self->messageTxt->text, "Withdrawal not allowed");
}

TEST_F(ShellTest, LoadingScreenCaptions) {
    auto& loading = *UILoadingScreen::Instance;
    loading.Show("Adding money");
    EXPECT_EQ(loading.LoadingText->text, "Adding money");
    EXPECT_TRUE(UILoadingScreen::IsVisible());
    loading.Show();
    // Show without a caption goes back to the default text and does not keep the previous caption.
    EXPECT_EQ(loading.LoadingText->text, "Loading...");
    loading.Hide();
    EXPECT_FALSE(UILoadingScreen::IsVisible());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "UILoadingScreen Show"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "UILoadingScreen Hide"));
}

TEST_F(ShellTest, PopupsCloseOnlyThroughWhatTheyAllow) {
    auto center = [](Engine::Component* c) {
        auto r = c->GetComponent<Engine::RectTransform>()->WorldRect();
        return Engine::Gfx::Vec2{r.x + r.w / 2, r.y + r.h / 2};
    };
    int yes = 0;
    // The last argument of Build says whether a tap beside the box may close the popup. With
    // false, only its button does so here.
    auto* fixed =
        Popup::GenericPopup::Instance->Build("Title", "Message", false)->SetYesButton("Go", [&] { ++yes; });
    fixed->ShowPopup(true);
    app.StepFrames(1);
    events.Tap({10, 10});  // beside the box
    app.StepFrames(1);
    ASSERT_EQ(Popup::PopupBox::popups.size(), 1u);
    events.Tap(center(fixed->yesButton.get()));
    app.StepFrames(1);
    EXPECT_EQ(yes, 1);
    EXPECT_TRUE(Popup::PopupBox::popups.empty());

    // Each Build gives a separate popup, so two can be open at once. Neither gets a SetYesButton
    // call, which leaves the default title "Okay".
    auto* lower = Popup::GenericPopup::Instance->Build("Lower", "", true);
    auto* upper = Popup::GenericPopup::Instance->Build("Upper", "", true);
    EXPECT_EQ(lower->yesButtonTitle->text, "Okay");
    // A Ref tests false once its object is destroyed. The raw pointers cannot tell, so whether
    // each popup is gone is asked through these.
    Engine::Ref<Popup::GenericPopup> lowerRef(lower), upperRef(upper);
    lower->ShowPopup(true);
    upper->ShowPopup(true);
    app.StepFrames(1);
    lower->OnCancelButton();  // closing the lower one leaves the upper one alone
    app.StepFrames(1);
    EXPECT_FALSE(lowerRef);
    ASSERT_TRUE(upperRef);
    ASSERT_EQ(Popup::PopupBox::popups.size(), 1u);
    EXPECT_EQ(Popup::PopupBox::popups[0].get(), upper);
    events.Tap({10, 10});  // dismissable: a tap beside it closes it
    app.StepFrames(1);
    EXPECT_FALSE(upperRef);
}

TEST_F(ShellTest, BadgeShowsOnlyPositiveCounts) {
    auto* object = Engine::GameObject::Create("Badge");
    auto* text = object->AddComponent<Engine::Text>();
    auto* badge = object->AddComponent<UIAlertBadge>();
    badge->badgeCountText = text;
    // The text follows the count even when the badge is hidden, so -2 is still written. The last
    // row comes after two hidden ones and shows that a badge which switched its own object off can
    // come back.
    for (auto [count, visible] : {std::pair{3, true}, {0, false}, {-2, false}, {1, true}}) {
        badge->SetBadgeCount(count);
        EXPECT_EQ(object->ActiveSelf(), visible) << count;
        EXPECT_EQ(text->text, std::to_string(count));
    }
}

// The audio managers built by hand on bare objects, without any scene. The sound and music
// settings live in the shared SessionManager.
class SoundTest : public ::testing::Test {
protected:
    // The tests leave settings off and SessionManager outlives them, so a later test would start
    // muted without this. TearDown also runs after a failed assertion.
    void TearDown() override {
        SessionManager::GetInstance().SetIsGameSound(true);
        SessionManager::GetInstance().SetIsGameMusic(true);
    }
    // A clip with only a name and a length, which is enough for playback to end as the test clock
    // advances.
    static std::shared_ptr<Engine::Audio::AudioClip> Sound(double seconds) {
        return std::make_shared<Engine::Audio::AudioClip>("test", seconds);
    }
    Testing::TestApp app;
    Testing::LogRecorder log;
};

TEST_F(SoundTest, ClicksAreSkippedWhilePlayingUnlessForcedAndSilentWithSoundOff) {
    auto* object = Engine::GameObject::Create("UIAudioManager");
    auto* manager = object->AddComponent<Audio::UIAudioManager>();
    Audio::Clip<Audio::AudioClipType> click;
    click.key = Audio::AudioClipType::BUTTONCLICK;
    click.clip = Sound(1.0);
    manager->clips.push_back(click);
    // The clip was pushed without a source, and the manager has one for it after this frame. The
    // list holds a copy, so later checks go through manager->clips and not click.
    app.StepFrames(1);
    ASSERT_EQ(Audio::UIAudioManager::Instnace, manager);

    // Counts the lines logged for actual starts, so a skipped or muted request does not count.
    auto plays = [&] {
        int n = 0;
        for (auto& [level, text] : log.Lines()) n += text == "Audio Play : BUTTONCLICK";
        return n;
    };
    manager->Play(Audio::AudioClipType::BUTTONCLICK, false);
    manager->Play(Audio::AudioClipType::BUTTONCLICK, false);  // still playing: skipped
    EXPECT_EQ(plays(), 1);
    manager->Play(Audio::AudioClipType::BUTTONCLICK, true);
    EXPECT_EQ(plays(), 2);
    app.StepSeconds(1.2);
    manager->Play(Audio::AudioClipType::BUTTONCLICK, false);  // it ended: plays again
    EXPECT_EQ(plays(), 3);

    SessionManager::GetInstance().SetIsGameSound(false);
    // The third play is still sounding. Unless it is stopped first, isPlaying would report that
    // one and not the muted request.
    manager->clips[0].source->Stop();
    manager->Play(Audio::AudioClipType::BUTTONCLICK, true);
    EXPECT_EQ(plays(), 3);
    EXPECT_FALSE(manager->clips[0].source->isPlaying());
}

TEST_F(SoundTest, MatchSoundsFollowTheSoundAndMusicSettings) {
    using Ludo::Gameplay::AudioClipType;
    auto* object = Engine::GameObject::Create("LudoAudioManager");
    auto* music = object->AddComponent<Engine::AudioSource>();
    music->clip = Sound(16);
    music->loop = true;
    auto* manager = object->AddComponent<Ludo::Gameplay::LudoAudioManager>();
    manager->bgMusic = music;
    // The order fixes the indices used below: clips[0] is TIMERENDING and clips[1] is TOKENMOVE.
    for (auto type : {AudioClipType::TIMERENDING, AudioClipType::TOKENMOVE}) {
        Ludo::Gameplay::Clip clip;
        clip.key = type;
        clip.clip = Sound(1.0);
        manager->clips.push_back(clip);
    }
    app.StepFrames(1);
    auto& timer = *manager->clips[0].source;

    // Asked every frame without force, the tick plays through and then again, never cut short.
    int starts = 0;
    // 150 frames are 2.5 s, so the tick starts at about 0, 1 and 2 s. Silence is counted before
    // Play is called: if Play restarted the clip on each call, it would never fall silent again
    // and starts would stay at 1.
    for (int frame = 0; frame < 150; ++frame) {
        if (!timer.isPlaying()) ++starts;
        manager->Play(AudioClipType::TIMERENDING, false);
        EXPECT_TRUE(timer.isPlaying());
        app.StepFrames(1);
    }
    EXPECT_EQ(starts, 3);  // 2.5 s of one-second ticks

    manager->PlayBGMusic();
    manager->Play(AudioClipType::TOKENMOVE, true);
    manager->StopAllSounds();
    EXPECT_FALSE(timer.isPlaying());
    EXPECT_FALSE(manager->clips[1].source->isPlaying());
    EXPECT_TRUE(music->isPlaying());  // music on: restarted

    SessionManager::GetInstance().SetIsGameMusic(false);
    // The music was playing until now, so with the setting off PlayBGMusic must leave it stopped,
    // not merely decline to start it.
    manager->PlayBGMusic();
    EXPECT_FALSE(music->isPlaying());

    SessionManager::GetInstance().SetIsGameSound(false);
    // StopAllSounds silenced this clip earlier, so silence here means that even a forced Play is
    // refused with sound off.
    manager->Play(AudioClipType::TOKENMOVE, true);
    EXPECT_FALSE(manager->clips[1].source->isPlaying());
    // Sound goes on just long enough to get the clip playing, so that the Stop below has something
    // it could stop.
    SessionManager::GetInstance().SetIsGameSound(true);
    manager->Play(AudioClipType::TOKENMOVE, true);
    SessionManager::GetInstance().SetIsGameSound(false);
    manager->Stop(AudioClipType::TOKENMOVE);  // with sound off Stop does nothing either
    EXPECT_TRUE(manager->clips[1].source->isPlaying());
    manager->Play(AudioClipType::DEFAULT, true);  // no clip for the type: nothing, no fault
}

}  // namespace
}  // namespace Kelmir::UI
