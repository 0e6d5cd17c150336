// The flip-book's stepping and its delayed starts.
#include "client/ui_toolkit/image_animation.h"

#include "engine/core/game_object.h"

namespace Kelmir::UI::Helpers {

namespace {

// Runs a delayed start for an ImageAnimation that is disabled meanwhile (its own routines cannot
// run then). Lives on the same object and removes itself when done.
class ImageAnimationDelay : public Engine::Component {
    ENGINE_REFS(ImageAnimationDelay, target)

public:
    Engine::Ref<ImageAnimation> target;
    bool removeObject = false;

    // Set target and removeObject before calling this, since Run reads both.
    void Begin() { StartRoutine(Run()); }

private:
    Engine::Routine Run() {
        auto* animation = target.get();
        if (!animation) co_return;
        co_await Engine::WaitForSecondsRealtime(animation->waitDelay);
        // The flip-book may be destroyed during the wait, so the reference is read again before
        // use.
        if (!(animation = target.get())) co_return;
        animation->SetEnabled(true);
        // If enabling has already started playback through OnEnable, this call just rewinds the
        // index and returns.
        animation->StartAnimation();
        if (removeObject) {
            // The animation is not touched after this wait; the delay component goes away together
            // with its object.
            co_await Engine::WaitForSecondsRealtime(animation->waitDelayDestroy);
            Engine::Destroy(gameObject());
            co_return;
        }
        Engine::Destroy(this);
    }
};

}  // namespace

ImageAnimation::ImageAnimation() {
    if (!Instance) Instance = this;
}

// Playback state (index, state, step time, pending step) is left at its defaults. A copied PLAYING
// state would make StartAnimation return early with no step scheduled.
ImageAnimation::ImageAnimation(const ImageAnimation& other)
    : Component(other),
      _textureArray(other._textureArray),
      rendererDelegate(other.rendererDelegate),
      doLoopAnimation(other.doLoopAnimation),
      idealFrameRate(other.idealFrameRate),
      AnimationSpeed(other.AnimationSpeed),
      delayBetweenLoop(other.delayBetweenLoop),
      waitDelay(other.waitDelay),
      waitDelayDestroy(other.waitDelayDestroy),
      useSharedMaterial(other.useSharedMaterial),
      id(other.id) {
    if (!Instance) Instance = this;
}

ImageAnimation::~ImageAnimation() {
    // Instance is not passed on to another living flip-book; it stays null until the next one is
    // constructed.
    if (Instance == this) Instance = nullptr;
}

void ImageAnimation::OnEnable() {
    ShowFrame(0);
    StartAnimation();
}

void ImageAnimation::OnDisable() {
    ShowFrame(0);
    // Resets the state to NONE, without which the StartAnimation of the next OnEnable would return
    // early.
    StopAnimation();
}

void ImageAnimation::ShowFrame(int index) {
    if (!rendererDelegate || index < 0 || index >= static_cast<int>(_textureArray.size())) return;
    rendererDelegate->sprite = _textureArray[static_cast<size_t>(index)];
}

void ImageAnimation::StartAnimation() {
    // Rewinds even when playing or paused; in those states a pending step and its timing are left
    // alone.
    indexOfTexture = 0;
    if (currentAnimationState != ImageState::NONE) return;
    ShowFrame(0);
    currentAnimationState = ImageState::PLAYING;
    // With 10 frames, 1/30 s and speed 5, a step takes 1/30 × 10 / 5 ≈ 0.067 s. The value is fixed
    // here, so later changes to the speed or the frames wait for the next start from NONE.
    delayBetweenAnimation = idealFrameRate * static_cast<float>(_textureArray.size()) / AnimationSpeed;
    ScheduleStep(delayBetweenAnimation);
}

void ImageAnimation::StopAnimation() {
    CancelStep();
    currentAnimationState = ImageState::NONE;
}

void ImageAnimation::PauseAnimation() {
    if (currentAnimationState != ImageState::PLAYING) return;
    CancelStep();
    currentAnimationState = ImageState::PAUSED;
}

void ImageAnimation::ResumeAnimation() {
    if (currentAnimationState != ImageState::PAUSED || StepPending()) return;
    // The index was kept by the pause, so playback goes on from the same frame, after a full new
    // step time.
    ScheduleStep(delayBetweenAnimation);
    currentAnimationState = ImageState::PLAYING;
}

void ImageAnimation::RevertToInitialState() {
    indexOfTexture = 0;
    ShowFrame(0);
}

void ImageAnimation::Step() {
    ShowFrame(indexOfTexture);
    ++indexOfTexture;
    // With three frames the steps show 0, 1 and 2; the index then reaches 3 and wraps to 0.
    if (indexOfTexture >= static_cast<int>(_textureArray.size())) {
        indexOfTexture = 0;
        // Without looping the last frame stays and the state stays PLAYING.
        if (doLoopAnimation) ScheduleStep(delayBetweenAnimation + delayBetweenLoop);
        return;
    }
    ScheduleStep(delayBetweenAnimation);
}

void ImageAnimation::ScheduleStep(float seconds) {
    // Cancelling first keeps at most one step pending, even when a caller schedules twice.
    CancelStep();
    if (!IsActiveAndEnabled()) return;
    pendingStep = StartRoutine(StepAfter(seconds));
}

void ImageAnimation::CancelStep() {
    if (pendingStep) StopRoutine(pendingStep);
    pendingStep.Reset();
}

Engine::Routine ImageAnimation::StepAfter(float seconds) {
    co_await Engine::WaitForSeconds(seconds);
    // The step schedules the next one; this routine is over by then.
    pendingStep.Reset();
    // Had the handle not been cleared first, ScheduleStep would reach CancelStep and stop the very
    // routine it is running in.
    Step();
}

void ImageAnimation::StartDelayedAnimation() {
    StartDelayed(true);
}

void ImageAnimation::StartDelayedAnimationDnD() {
    StartDelayed(false);
}

void ImageAnimation::StartDelayed(bool removeAfterwards) {
    if (!gameObject()) return;
    // Disabling runs before the helper is added, so the flip-book is idle for the whole delay.
    SetEnabled(false);
    auto* delay = gameObject()->AddComponent<ImageAnimationDelay>();
    delay->target = this;
    delay->removeObject = removeAfterwards;
    delay->Begin();
}

}  // namespace Kelmir::UI::Helpers
