// Clip players and animators on the manual clock.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/transform.h"
#include "engine/ui/ui_factory.h"
#include "tests/support/core/log_recorder.h"
#include "tests/support/core/test_app.h"

namespace Kelmir::Engine {
namespace {

// Linear and EaseInOut take the values at time 0 and time 1; a time outside that range gives the
// nearer end value, so -1 reads as 10 and 2 as 20.
TEST(AnimationCurve, InterpolatesBetweenKeysAndClampsOutside) {
    auto linear = AnimationCurve::Linear(10, 20);
    EXPECT_FLOAT_EQ(linear.Evaluate(0.5f), 15);
    EXPECT_FLOAT_EQ(linear.Evaluate(-1), 10);
    EXPECT_FLOAT_EQ(linear.Evaluate(2), 20);
    auto ease = AnimationCurve::EaseInOut(0, 1);
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f);  // slow start
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    // Keys are {time, value} pairs. Time 0.25 is halfway from key 0 to key 0.5, so the value is
    // halfway from 1 to 2; 0.75 gives the same 1.5 on the way down.
    auto bump = AnimationCurve::Piecewise({{0, 1}, {0.5f, 2}, {1, 1}});
    EXPECT_FLOAT_EQ(bump.Evaluate(0.25f), 1.5f);
    EXPECT_FLOAT_EQ(bump.Evaluate(0.75f), 1.5f);
}

// One image carries both the CanvasGroup that receives alpha and the ClipPlayer that drives it, so
// tests start a clip by name, step the app's clock and read the result off the image.
class ClipPlayerTest : public ::testing::Test {
protected:
    ClipPlayerTest() {
        GameObject* canvas = UiFactory::CreateCanvas("Canvas");
        toast = UiFactory::CreateImage(canvas, "Toast");
        group = toast->gameObject()->AddComponent<CanvasGroup>();
        player = toast->gameObject()->AddComponent<ClipPlayer>();
        AnimationClip show("UIShowToast", 0.5f);
        // Curves run over the clip's whole length, not over seconds: 0.25 s into this 0.5 s clip
        // is curve time 0.5, giving alpha 0.5 and y 50.
        show.Track("", AnimProperty::Alpha, AnimationCurve::Linear(0, 1));
        show.Track("", AnimProperty::AnchoredPositionY, AnimationCurve::Linear(100, 0));
        player->AddClip(show);
        AnimationClip hide("UIHideToast", 0.25f);
        hide.Track("", AnimProperty::Alpha, AnimationCurve::Linear(1, 0));
        player->AddClip(hide);
        AnimationClip pulse("TokenIdle", 1, WrapMode::Loop);
        // The first and last keys share the value 1, so the scale doesn't jump when the loop
        // wraps.
        pulse.Track("", AnimProperty::Scale, AnimationCurve::Piecewise({{0, 1}, {0.5f, 2}, {1, 1}}));
        player->AddClip(pulse);
    }
    Testing::TestApp app;
    Image* toast = nullptr;
    CanvasGroup* group = nullptr;
    ClipPlayer* player = nullptr;
};

TEST_F(ClipPlayerTest, PlayTweensOverTheClipAndStopsAtItsEnd) {
    ASSERT_TRUE(player->Play("UIShowToast"));
    EXPECT_FLOAT_EQ(group->alpha, 0);  // the first frame applies at once
    // One frame moves alpha by about 0.033 and y by about 3.3, so the tolerances below are tight
    // enough to notice a clip running one frame early or late.
    app.StepFrames(15, 1.0 / 60);      // 0.25 s
    EXPECT_TRUE(player->IsPlaying("UIShowToast"));
    EXPECT_NEAR(group->alpha, 0.5f, 0.02f);
    EXPECT_NEAR(toast->rectTransform()->anchoredPosition.y, 50, 1);
    // 35 frames make about 0.58 s, past the 0.5 s clip. The end values must be met exactly and
    // stay applied after the player stops.
    app.StepFrames(20, 1.0 / 60);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_FLOAT_EQ(toast->rectTransform()->anchoredPosition.y, 0);
}

TEST_F(ClipPlayerTest, PlayReplacesTheRunningClipAndRecordsHistory) {
    // The recorder has to exist before the unknown clip is played, or its warning would be missed.
    Testing::LogRecorder log;
    player->Play("UIShowToast");
    app.StepFrames(6);
    player->Play("UIHideToast");
    EXPECT_TRUE(player->IsPlaying("UIHideToast"));
    EXPECT_FALSE(player->IsPlaying("UIShowToast"));
    // An unknown name returns false and logs a warning, yet it still enters the history checked
    // below.
    EXPECT_FALSE(player->Play("Missing"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Missing"));
    EXPECT_EQ(player->Played(), (std::vector<std::string>{"UIShowToast", "UIHideToast", "Missing"}));
    EXPECT_EQ(player->PlayCount("UIHideToast"), 1);
}

TEST_F(ClipPlayerTest, LoopingClipKeepsPlaying) {
    player->Play("TokenIdle");
    app.StepFrames(90, 1.0 / 60);  // 1.5 s: halfway through the second loop
    EXPECT_TRUE(player->IsPlaying("TokenIdle"));
    // The scale peaks at 2 in mid-loop and changes by about 0.033 a frame, so 0.05 allows for one
    // frame of drift.
    EXPECT_NEAR(toast->rectTransform()->localScale.x, 2, 0.05f);
}

// The dice object's controller has two independent parts: STATE drives RollAnim and Face from any
// state, while GameStarted and Hit drive the chain Idle, Started, Flash and back to Started.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        auto c = std::make_shared<AnimatorController>();
        // Starting at -1 keeps both any-state transitions quiet, as one needs exactly 0 and the
        // other more than 0. A start value of 0 would meet the RollAnim condition at once.
        c->AddParameter("STATE", AnimatorParameterType::Int, -1);
        c->AddParameter("GameStarted", AnimatorParameterType::Bool);
        c->AddParameter("Hit", AnimatorParameterType::Trigger);
        c->AddState("Idle");
        AnimationClip roll("RollAnim", 0.5f, WrapMode::Loop);
        roll.Track("", AnimProperty::Rotation, AnimationCurve::Linear(0, 360));
        c->AddState("RollAnim", roll);
        c->AddState("Face");
        c->AddState("Started");
        c->AddState("Flash", AnimationClip("Flash", 0.5f));
        c->AddAnyStateTransition("RollAnim", {{"STATE", AnimatorConditionMode::Equals, 0}});
        c->AddAnyStateTransition("Face", {{"STATE", AnimatorConditionMode::Greater, 0}});
        c->AddTransition("Idle", "Started", {{"GameStarted", AnimatorConditionMode::If}});
        c->AddTransition("Started", "Flash", {{"Hit", AnimatorConditionMode::If}});
        // This transition has no condition, so the exit time alone holds Flash until its 0.5 s
        // clip has ended.
        c->AddTransition("Flash", "Started").hasExitTime = true;
        GameObject* o = GameObject::Create("Dice");
        o->AddComponent<Transform>();
        animator = o->AddComponent<Animator>();
        animator->controller = c;
    }
    Testing::TestApp app;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ParametersMoveBetweenStatesOnTheNextFrame) {
    app.StepFrames(1);
    EXPECT_TRUE(animator->IsInState("Idle"));
    animator->SetInteger("STATE", 0);
    EXPECT_TRUE(animator->IsInState("Idle"));  // transitions are taken in the frame's update
    app.StepFrames(1);
    EXPECT_TRUE(animator->IsInState("RollAnim"));
    app.StepFrames(10);
    EXPECT_TRUE(animator->IsInState("RollAnim"));                      // no transition to itself
    EXPECT_GT(animator->GetComponent<Transform>()->localRotation, 0);  // its clip plays
    // 4 is greater than 0, so the any-state transition leads from RollAnim straight to Face.
    animator->SetInteger("STATE", 4);
    app.StepFrames(1);
    EXPECT_TRUE(animator->IsInState("Face"));
    // RollAnim is listed once although STATE stayed 0 for eleven frames; entering it again each
    // frame would add entries and restart its clip.
    EXPECT_EQ(animator->StatesEntered(), (std::vector<std::string>{"Idle", "RollAnim", "Face"}));
}

TEST_F(AnimatorTest, TriggersAreSpentAndExitTimeWaitsForTheClip) {
    animator->SetBool("GameStarted", true);
    app.StepFrames(2);
    EXPECT_TRUE(animator->IsInState("Started"));
    animator->SetTrigger("Hit");
    app.StepFrames(1);
    EXPECT_TRUE(animator->IsInState("Flash"));
    app.StepFrames(15, 1.0 / 60);  // a quarter second: the flash is not over
    EXPECT_TRUE(animator->IsInState("Flash"));
    // 15 and 20 frames add up to about 0.58 s, beyond the 0.5 s of the clip.
    app.StepFrames(20, 1.0 / 60);
    EXPECT_TRUE(animator->IsInState("Started"));
    // Were Hit still set, Started would move to Flash again within these frames.
    app.StepFrames(5);
    EXPECT_TRUE(animator->IsInState("Started"));  // the trigger was used up
}

}  // namespace
}  // namespace Kelmir::Engine
