// Image drawing: plain, rounded, sprite and filled (radial or bar) forms.
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/ui/ui_painter.h"

namespace Kelmir::Engine {

void Image::DrawUi(UiPainter& painter, const Gfx::Rect& rect, float alpha) {
    Gfx::Color c = DrawColor(alpha);
    if (c.a <= 0 || rect.IsEmpty()) return;
    auto& r = painter.Renderer();
    Gfx::Rect dest = rect;
    float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (type == ImageType::Filled && fillMethod != FillMethod::Radial360) {
        if (fillMethod == FillMethod::Horizontal)
            dest.w *= amount;
        else {
            dest.y += dest.h * (1 - amount);
            dest.h *= amount;
        }
        if (dest.IsEmpty()) return;
    }
    if (sprite.Empty()) {
        if (type == ImageType::Filled && fillMethod == FillMethod::Radial360) {
            r.FillCircleSector(rect.Centre(), std::min(rect.w, rect.h) * 0.5f,
                               {amount, fillOrigin, fillClockwise}, c);
        } else if (cornerRadius > 0 || type == ImageType::Rounded) {
            r.FillRoundedRect(dest, std::min(cornerRadius, std::min(dest.w, dest.h) * 0.5f), c);
        } else {
            r.FillRect(dest, c);
        }
        return;
    }
    if (type == ImageType::Filled && fillMethod == FillMethod::Radial360) {
        painter.DrawSpriteRadial(sprite, rect, {amount, fillOrigin, fillClockwise}, c);
        return;
    }
    if (type == ImageType::Rounded && cornerRadius > 0) {
        // A rounded card: the colour fills the card and the picture lies on it untinted (pictures
        // meant for such cards carry their own rounded corners).
        r.FillRoundedRect(dest, std::min(cornerRadius, std::min(dest.w, dest.h) * 0.5f), c);
        Gfx::DrawParams picture;
        picture.tint = Gfx::Color{1, 1, 1, c.a};
        painter.DrawSprite(sprite, dest, picture);
        return;
    }
    Gfx::DrawParams params;
    params.tint = c;
    if (type == ImageType::Filled) {
        // Bars show the part of the picture they cover.
        painter.DrawSprite(sprite, dest, params);
        return;
    }
    painter.DrawSprite(sprite, dest, params);
}

}  // namespace Kelmir::Engine
