// Click feedback, the drop-down, the latency bars and the camera width rule.
#include <gtest/gtest.h>

#include "client/backend/session_manager.h"
#include "client/host/android_haptic_feedback.h"
#include "client/shell/ui_audio_manager.h"
#include "client/shell/ui_button.h"
#include "client/ui_toolkit/consistent_horizontal_camera_fov.h"
#include "client/ui_toolkit/network_indicator.h"
#include "client/ui_toolkit/ui_drop_down.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_factory.h"
#include "tests/host/fake_host_channel.h"
#include "tests/support/core/log_recorder.h"
#include "tests/support/core/test_app.h"

namespace Kelmir {
namespace {

using Networking::Session::SessionManager;

// Latency is a static member, so one value serves the whole process. The first half calls the pure
// LevelFor function. The second half lets the component read that shared value once per stepped
// frame block.
TEST(NetworkIndicatorTest, LatencyPicksTheLevelOfTheLastStepPassed) {
    using GamePlay::Utilities::LatencyStep;
    using GamePlay::Utilities::NetworkIndicator;
    // Each pair is a threshold and the level it gives.
    const std::vector<LatencyStep> steps = {{100, 0}, {200, 1}, {300, 2}};
    // 250 has passed 200 but not 300, so it gives level 1. A latency of 50 is below the first step
    // and still gets level 0. Exactly -1 gives -1, the no-connection case, while -0.5 is treated
    // as an ordinary low latency.
    const std::pair<double, int> cases[] = {{250, 1}, {50, 0}, {100, 0}, {350, 2}, {-1, -1}, {-0.5, 0}};
    for (auto [latency, level] : cases)
        EXPECT_EQ(NetworkIndicator::LevelFor(latency, steps), level) << latency;

    Testing::TestApp app;
    auto* canvas = Engine::UiFactory::CreateCanvas("Hud");
    auto* indicator = canvas->AddComponent<NetworkIndicator>();
    indicator->latencySteps = steps;
    for (int i = 0; i < 3; ++i) indicator->images.emplace_back(Engine::UiFactory::CreateImage(canvas, "Bar"));
    indicator->noInternet = Engine::UiFactory::CreateImage(canvas, "NoInternet");
    indicator->ms = Engine::UiFactory::CreateText(canvas, "Ms", "");
    // 250.7 must be shown as 250ms: the fraction is cut off, since rounding would give 251. Its
    // level is 1, so the image at index 1 is lit and the one at index 0 is not.
    NetworkIndicator::Latency = 250.7;
    app.StepSeconds(0.1);
    EXPECT_EQ(indicator->ms->text, "250ms");
    EXPECT_TRUE(indicator->images[1]->gameObject()->ActiveSelf());
    EXPECT_FALSE(indicator->images[0]->gameObject()->ActiveSelf());
    EXPECT_FALSE(indicator->noInternet->gameObject()->ActiveSelf());
    NetworkIndicator::Latency = -1;
    app.StepSeconds(0.1);
    EXPECT_TRUE(indicator->noInternet->gameObject()->ActiveSelf());
    for (auto& image : indicator->images) EXPECT_FALSE(image->gameObject()->ActiveSelf());
    // The value would outlive this test, so the -1 is cleared before another test can read it.
    NetworkIndicator::Latency = 0;
}

TEST(CameraWidthTest, SizeKeepsTheWidthButNeverDropsBelowTheFloor) {
    using GamePlay::Utilities::ConsistentHorizontalCameraFOV;
    // 1080 / 1920 is 0.5625, and 5 / 0.5625 is about 8.89, which is below the floor.
    EXPECT_FLOAT_EQ(ConsistentHorizontalCameraFOV::SizeFor(5, 1080, 1920), 9.6f);  // 8.9 raised to 9.6
    // 12 / 0.5625 is about 21.33, above the floor, so the result is used unchanged.
    EXPECT_FLOAT_EQ(ConsistentHorizontalCameraFOV::SizeFor(12, 1080, 1920), 12 / (1080.0f / 1920.0f));
    // A zero width makes the ratio zero, and the floor is expected instead of an infinite size.
    EXPECT_FLOAT_EQ(ConsistentHorizontalCameraFOV::SizeFor(5, 0, 1920), 9.6f);
}

// Keeps the values in arrival order with repeats, so a doubled or missing notification shows up in
// the list.
struct Listener : UI::IDropDownHandler {
    std::vector<std::string> values;
    void OnDropDownValueChange(const std::string& value) override { values.push_back(value); }
};

TEST(DropDownTest, OptionsMatchTextsByPositionAndEverySelectionNotifies) {
    Testing::TestApp app;
    auto* canvas = Engine::UiFactory::CreateCanvas("Page");
    auto* content = Engine::UiFactory::CreateObject(canvas, "Options");
    // Creation order sets the option positions: All is 0, Won is 1 and Lost is 2.
    for (const char* label : {"All", "Won", "Lost"}) Engine::UiFactory::CreateButton(content, label, label);
    auto* title = Engine::UiFactory::CreateText(canvas, "Title", "All");
    auto* dropDown = canvas->AddComponent<UI::UIDropDown>();
    dropDown->titleText = title;
    dropDown->dropDownContent = content;
    Listener listener;
    dropDown->AddDropDownHandler(&listener);
    // If the second registration counted, the two selections of Won below would record four values
    // instead of two.
    dropDown->AddDropDownHandler(&listener);  // once only
    app.StepFrames(1);
    EXPECT_FALSE(content->ActiveSelf());

    dropDown->OnTitleClicked();
    EXPECT_TRUE(content->ActiveSelf());
    dropDown->OnOptionSelected(1);
    dropDown->OnOptionSelected(1);
    // Valid positions end at 2, so this is the first one out of range.
    dropDown->OnOptionSelected(3);  // no such option: nothing
    EXPECT_EQ(listener.values, (std::vector<std::string>{"Won", "Won"}));
    EXPECT_EQ(title->text, "Won");
    EXPECT_FALSE(content->ActiveSelf());

    dropDown->OnTitleClicked();
    // Goes through the button's own click event, which shows that the option buttons are wired to
    // the selection and not just that OnOptionSelected works when called directly.
    content->Find("Lost")->GetComponent<Engine::Button>()->onClick.Invoke();
    EXPECT_EQ(listener.values.back(), "Lost");
}

TEST(UIButtonTest, ClickVibratesAndClicksEvenWithSoundOffTheVibrationStays) {
    Testing::TestApp app;
    Testing::FakeHostChannel host;
    Testing::LogRecorder log;
    auto* audioObject = Engine::GameObject::Create("UIAudioManager");
    auto* audio = audioObject->AddComponent<UI::Audio::UIAudioManager>();
    UI::Audio::Clip<UI::Audio::AudioClipType> click;
    click.key = UI::Audio::AudioClipType::BUTTONCLICK;
    click.clip = std::make_shared<Engine::Audio::AudioClip>("click", 0.1);
    // The clip has to be registered under BUTTONCLICK before the clicks, because the plays are
    // counted from the log line carrying that key.
    audio->clips.push_back(click);
    auto* canvas = Engine::UiFactory::CreateCanvas("Page");
    auto* button = Engine::UiFactory::CreateButton(canvas, "Play", "Play");
    button->gameObject()->AddComponent<UI::Utilities::UIButton>();
    auto* toggle = Engine::UiFactory::CreateToggle(canvas, "Music", "Music");
    toggle->gameObject()->AddComponent<UI::Utilities::UIButton>();
    app.StepFrames(1);

    button->onClick.Invoke();
    button->onClick.Invoke();  // forced: plays again at once
    toggle->SetIsOn(true);
    // Two button clicks and one toggle change make three vibrations.
    EXPECT_EQ(host.vibrator.calls.size(), 3u);
    EXPECT_EQ(host.vibrator.calls[0].args, (Native::HostArguments{std::int64_t{20}}));
    int plays = 0;
    for (auto& [level, text] : log.Lines()) plays += text == "Audio Play : BUTTONCLICK";
    EXPECT_EQ(plays, 3);

    // The sound setting lives in a singleton that outlasts this test, so it is switched back on
    // straight after the one silent click.
    SessionManager::GetInstance().SetIsGameSound(false);
    button->onClick.Invoke();
    SessionManager::GetInstance().SetIsGameSound(true);
    EXPECT_EQ(host.vibrator.calls.size(), 4u);
    int after = 0;
    for (auto& [level, text] : log.Lines()) after += text == "Audio Play : BUTTONCLICK";
    // The log still holds the three earlier plays, so an unchanged count means the fourth click
    // was silent, although the vibrations went from 3 to 4.
    EXPECT_EQ(after, 3);
}

}  // namespace
}  // namespace Kelmir
