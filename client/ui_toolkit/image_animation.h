// ImageAnimation: a flip-book of sprites shown one after another on an image, optionally looping
// with a pause between cycles. It starts when enabled and stops when disabled.
// Ownership: a component of a layout object. Thread safety: main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"

namespace Kelmir::UI::Helpers {

enum class ImageState { NONE = 0, PLAYING = 1, PAUSED = 2 };

class ImageAnimation : public Engine::Component {
    ENGINE_REFS(ImageAnimation, rendererDelegate)

public:
    // The first instance created, or null.
    inline static ImageAnimation* Instance = nullptr;

    std::vector<Engine::Sprite> _textureArray;
    Engine::Ref<Engine::Image> rendererDelegate;
    bool doLoopAnimation = true;
    // Base seconds per frame, and the divisor of the step time.
    float idealFrameRate = 1.0f / 30.0f;
    float AnimationSpeed = 5;
    // Extra pause before the first frame of every further cycle.
    float delayBetweenLoop = 0;
    // Seconds per step: idealFrameRate × frames ÷ AnimationSpeed.
    float delayBetweenAnimation = 0;
    int indexOfTexture = 0;
    ImageState currentAnimationState = ImageState::NONE;
    // Real-time delay before a delayed start, and the object's lifetime after one that removes it.
    float waitDelay = 0.2f;
    float waitDelayDestroy = 6;
    bool useSharedMaterial = true;
    int id = 0;

    ImageAnimation();
    ImageAnimation(const ImageAnimation& other);
    ~ImageAnimation() override;

    void StartAnimation();
    void StopAnimation();
    void PauseAnimation();
    void ResumeAnimation();
    void RevertToInitialState();
    // Disabled now, enabled and started 0.2 s of real time later; the object is removed 6 s of
    // real time after that.
    void StartDelayedAnimation();
    // The same, and the object stays.
    void StartDelayedAnimationDnD();

    bool StepPending() const { return pendingStep.IsRunning(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowFrame(int index);
    void ScheduleStep(float seconds);
    void CancelStep();
    Engine::Routine StepAfter(float seconds);
    void Step();
    void StartDelayed(bool removeAfterwards);

    Engine::RoutineHandle pendingStep;
};

}  // namespace Kelmir::UI::Helpers
