// Image: a sprite, a plain colour or a rounded card drawn in the object's rectangle, tinted by
// `color`. `Filled` with the radial method draws only a sector (the turn timer's ring): it
// starts at fillOrigin degrees (0 = 12 o'clock) and covers fillAmount of the turn.
// Without a sprite an Image fills its rectangle with its colour (rounded when cornerRadius > 0).
// Thread safety: main thread only.
#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace Kelmir::Engine {

enum class ImageType { Simple, Rounded, Filled };
enum class FillMethod { Radial360, Horizontal, Vertical };

class Image : public Graphic {
    ENGINE_REFS(Image)

public:
    Sprite sprite;
    ImageType type = ImageType::Simple;
    float cornerRadius = 0;  // Rounded (and a sprite-less Simple image with a radius)
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;  // 0..1
    float fillOrigin = 0;  // degrees, 0 = 12 o'clock
    bool fillClockwise = true;
    bool preserveAspect = false;

    void DrawUi(UiPainter& painter, const Gfx::Rect& rect, float alpha) override;
};

}  // namespace Kelmir::Engine
