// AdjustRectTransformHeight: gives its rectangle a share of the screen's height in canvas units
// (the canvas scales its reference size to the screen).
// Thread safety: main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace Kelmir::UI::Utilities {

class AdjustRectTransformHeight : public Engine::Component {
    ENGINE_REFS(AdjustRectTransformHeight, rectTransform, canvas)

public:
    float screenHeightPercentage = 50;
    float _screenHeight = 0;
    float _screenWidth = 0;
    Engine::Ref<Engine::RectTransform> rectTransform;
    Engine::Ref<Engine::Canvas> canvas;

    // The screen in pixels; the desktop host sets its window size here (720 x 1280 by default).
    static void SetScreenSize(float width, float height);

    void AdjustHeight();

protected:
    void Start() override;
};

}  // namespace Kelmir::UI::Utilities
