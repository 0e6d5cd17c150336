// The flip-book, fade, countdown and pulse helpers on the manual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui_toolkit/alpha_animator.h"
#include "client/ui_toolkit/image_animation.h"
#include "client/ui_toolkit/oscillate.h"
#include "client/ui_toolkit/timer_ui.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/core/test_app.h"

namespace {

using Kelmir::Engine::GameObject;
using Kelmir::Engine::Image;
using Kelmir::Engine::Sprite;
using Kelmir::Engine::Text;
using Kelmir::Testing::TestApp;
using Kelmir::UI::Helpers::AlphaAnimator;
using Kelmir::UI::Helpers::ImageAnimation;
using Kelmir::UI::Helpers::ImageState;
using Kelmir::UI::Helpers::TimerUI;

// Three frames, one step every 1/32 s, frames of 1/256 s: eight frames per step, no rounding.
constexpr double Frame = 1.0 / 256.0;

// The object is built inactive, so a test can still change fields such as doLoopAnimation before
// SetActive(true) starts playback. The pointers are raw and stop being usable once the object is
// removed.
class ImageAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        object = GameObject::Create("Flipbook");
        object->SetActive(false);
        image = object->AddComponent<Image>();
        animation = object->AddComponent<ImageAnimation>();
        animation->rendererDelegate = image;
        animation->idealFrameRate = 1.0f / 32.0f;
        // With three sprites and speed 3 the step time is 1/32 * 3 / 3 = 1/32 s, which is what
        // makes eight frames of Frame length equal one step in Steps and Watch.
        animation->AnimationSpeed = 3;
        for (int i = 0; i < 3; ++i)
            animation->_textureArray.push_back(Sprite::FromSvg("frame" + std::to_string(i) + ".svg"));
    }
    std::string Shown() const { return image->sprite.svg.string(); }
    // Takes fractions so that checks fall between two steps: Steps(1.5) runs 12 frames and ends 4
    // frames after a step. A product that is not whole is cut down to whole frames.
    void Steps(double steps) { app.StepFrames(static_cast<int>(steps * 8), Frame); }
    // Every frame change over the coming steps.
    std::vector<std::string> Watch(int steps) {
        // The list opens with the picture already shown and grows when the picture differs from
        // the last entry, so a step that shows the same frame again leaves no trace in it.
        std::vector<std::string> shown{Shown()};
        for (int f = 0; f < steps * 8; ++f) {
            app.StepFrames(1, Frame);
            if (shown.back() != Shown()) shown.push_back(Shown());
        }
        return shown;
    }

    TestApp app;
    GameObject* object = nullptr;
    Image* image = nullptr;
    ImageAnimation* animation = nullptr;
};

TEST_F(ImageAnimationTest, TheStepTimeGrowsWithTheFrameCount) {
    ImageAnimation defaults;
    defaults._textureArray.resize(30);
    object->SetActive(true);
    EXPECT_FLOAT_EQ(animation->delayBetweenAnimation, 1.0f / 32.0f);
    EXPECT_FLOAT_EQ(defaults.idealFrameRate * 30 / defaults.AnimationSpeed, 0.2f);
}

TEST_F(ImageAnimationTest, PlaysWhenEnabledWithTheFirstFrameLastingTwoSteps) {
    object->SetActive(true);
    EXPECT_EQ(animation->currentAnimationState, ImageState::PLAYING);
    EXPECT_EQ(Shown(), "frame0.svg");
    Steps(1.5);
    EXPECT_EQ(Shown(), "frame0.svg");  // the first step shows frame 0 again
    Steps(1);
    EXPECT_EQ(Shown(), "frame1.svg");
    // Playback stands at step 2.5 here, so the four steps watched fall at 3, 4, 5 and 6. Frame 0
    // lasts a single step this time: its double length belongs to the start, not to later cycles.
    EXPECT_EQ(Watch(4), (std::vector<std::string>{"frame1.svg", "frame2.svg", "frame0.svg", "frame1.svg",
                                                  "frame2.svg"}));
}

TEST_F(ImageAnimationTest, APauseBetweenCyclesDelaysOnlyTheFirstFrameOfTheNext) {
    animation->delayBetweenLoop = 1.0f / 16.0f;  // two steps
    object->SetActive(true);
    Steps(3.5);
    EXPECT_EQ(Shown(), "frame2.svg");
    // frame2 came up at step 3 and would give way at step 4. The two extra steps move that to step
    // 6, so step 5.5 still shows it and step 6.5 shows frame0.
    Steps(2);
    EXPECT_EQ(Shown(), "frame2.svg");
    Steps(1);
    EXPECT_EQ(Shown(), "frame0.svg");
}

TEST_F(ImageAnimationTest, WithoutLoopingItEndsOnTheLastFrameAndNeedsAStop) {
    animation->doLoopAnimation = false;
    object->SetActive(true);
    Steps(8);
    EXPECT_EQ(Shown(), "frame2.svg");
    EXPECT_EQ(animation->currentAnimationState, ImageState::PLAYING);
    EXPECT_FALSE(animation->StepPending());

    // Starting again only resets the index while the state is not NONE.
    animation->StartAnimation();
    Steps(4);
    EXPECT_EQ(Shown(), "frame2.svg");
    // The stop is what lets the next start take effect: after it, StartAnimation shows frame0 at
    // once and has a step pending again.
    animation->StopAnimation();
    animation->StartAnimation();
    EXPECT_EQ(Shown(), "frame0.svg");
    EXPECT_TRUE(animation->StepPending());
}

TEST_F(ImageAnimationTest, PauseHoldsTheFrameAndResumeCarriesOn) {
    object->SetActive(true);
    Steps(2.5);
    EXPECT_EQ(Shown(), "frame1.svg");
    animation->PauseAnimation();
    EXPECT_EQ(animation->currentAnimationState, ImageState::PAUSED);
    Steps(8);
    EXPECT_EQ(Shown(), "frame1.svg");
    animation->ResumeAnimation();
    EXPECT_EQ(animation->currentAnimationState, ImageState::PLAYING);
    Steps(1.5);
    EXPECT_EQ(Shown(), "frame2.svg");
}

TEST_F(ImageAnimationTest, ADelayedStartWaitsAFifthOfASecondAndRemovesTheObjectLater) {
    object->SetActive(true);
    animation->StartDelayedAnimation();
    EXPECT_FALSE(animation->IsEnabled());
    EXPECT_EQ(animation->currentAnimationState, ImageState::NONE);
    app.StepSeconds(0.15);
    EXPECT_FALSE(animation->IsEnabled());
    app.StepSeconds(0.1);
    EXPECT_TRUE(animation->IsEnabled());
    EXPECT_EQ(animation->currentAnimationState, ImageState::PLAYING);
    // The Ref turns false once the object is gone. The fixture's own pointers would then dangle,
    // so nothing after this point reads them.
    Kelmir::Engine::Ref<GameObject> ref(object);
    app.StepSeconds(6.1);
    EXPECT_FALSE(ref);
}

TEST(AlphaAnimator, FadesInHoldsAndFadesOutAndRestartsFromZero) {
    TestApp app;
    auto* root = GameObject::Create("Bubble");
    auto* label = GameObject::Create("Label", root)->AddComponent<Text>();
    auto* hidden = GameObject::Create("Icon", root);
    auto* icon = hidden->AddComponent<Image>();
    hidden->SetActive(false);
    label->color = Kelmir::Engine::Gfx::Color::Rgb(0x4624A1);
    auto* fader = root->AddComponent<AlphaAnimator>();

    fader->StartAnimate();
    EXPECT_FLOAT_EQ(label->color.a, 0);
    app.StepSeconds(1.0, 0.1);
    // The fade from 0 to 1 takes about 2 s, so 1 s gives 0.5. One 0.1 s frame is worth 0.05 of
    // alpha, and the tolerance of 0.06 allows for being one frame off.
    EXPECT_NEAR(label->color.a, 0.5f, 0.06f);
    EXPECT_NEAR(icon->color.a, label->color.a, 1e-6);  // inactive ones too
    app.StepSeconds(1.1, 0.1);
    EXPECT_FLOAT_EQ(label->color.a, 1);
    EXPECT_FLOAT_EQ(label->color.r, Kelmir::Engine::Gfx::Color::Rgb(0x4624A1).r);

    // A restart mid-way begins again from 0.
    fader->StartAnimate();
    EXPECT_FLOAT_EQ(label->color.a, 0);
    app.StepSeconds(2.1 + 1.0 + 2.1, 0.1);
    EXPECT_FLOAT_EQ(label->color.a, 0);
    EXPECT_FALSE(fader->IsAnimating());
}

TEST(TimerUI, ShowsMinutesAndSecondsAndStopsAtZero) {
    EXPECT_EQ(TimerUI::Format(61000), "01:01");
    // Part seconds are cut off, not rounded: 59999 ms is 59 whole seconds, where rounding would
    // give 01:00.
    EXPECT_EQ(TimerUI::Format(59999), "00:59");
    EXPECT_EQ(TimerUI::Format(0), "00:00");

    TestApp app;
    auto* object = GameObject::Create("Timer");
    auto* label = GameObject::Create("Label", object)->AddComponent<Text>();
    auto* timer = object->AddComponent<TimerUI>();
    timer->timerLbl = label;
    app.StepFrames(1);
    EXPECT_EQ(label->text, "01:00");  // starts at a minute
    timer->UpdateTimer(1010);
    app.StepFrames(1, 0.5);
    EXPECT_EQ(label->text, "00:01");
    // Four half-second frames take 2000 ms off 1010, and the remaining time stops at 0 rather than
    // going to -990.
    app.StepFrames(3, 0.5);
    EXPECT_EQ(timer->_remainingTime, 0);
    EXPECT_EQ(label->text, "00:00");
}

TEST(Oscillate, PulsesAroundTheStartScaleAndStopsBackOnIt) {
    TestApp app;
    auto* object = GameObject::Create("Clock");
    auto* rect = object->AddComponent<Kelmir::Engine::RectTransform>();
    rect->localScale = {2, 2};
    auto* pulse = object->AddComponent<Oscillate>();
    pulse->curve = Kelmir::Engine::AnimationCurve::Constant(1);
    pulse->magnitude = 0.5f;
    pulse->frequency = 10;  // curve time runs 1 per second
    app.StepFrames(1);

    pulse->Play(true);
    app.StepSeconds(0.5, 0.05);
    EXPECT_GT(rect->localScale.x, 2.5f);
    EXPECT_LE(rect->localScale.x, 3.0f);
    app.StepSeconds(1.0, 0.05);
    EXPECT_FALSE(pulse->isPlaying);  // a single play ends and keeps its scale
    EXPECT_GT(rect->localScale.x, 2.5f);

    pulse->Play(false);
    app.StepSeconds(2.0, 0.05);
    EXPECT_TRUE(pulse->isPlaying);
    // The single play left the scale above 2.5 and the second play started from there, so Stop has
    // to use the scale kept from before the first play to get back to 2.
    pulse->Stop();
    EXPECT_FLOAT_EQ(rect->localScale.x, 2);
    EXPECT_FLOAT_EQ(pulse->curveTime, 0);
}

}  // namespace
