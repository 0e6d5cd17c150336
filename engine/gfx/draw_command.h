// DrawCommand: one drawing call of a frame as the renderer records it, in output pixels, with
// everything its pixels depend on (colour, texture, placement, clip) so that two frames can be
// compared call by call and a call can be drawn again later into part of the frame.
// A plain value; the texture is named by its serial, which no other texture ever takes, so a call
// of an earlier frame is never mistaken for a call drawing a new picture at a reused address.
#pragma once

#include <cstdint>

#include "engine/gfx/geometry.h"

struct SDL_Texture;

namespace Kelmir::Engine::Gfx {

// A corner of a triangle of a Geometry command, in output pixels; uv in 0..1 of the texture.
struct DrawVertex {
    Vec2 position;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    Vec2 uv;
    friend bool operator==(const DrawVertex&, const DrawVertex&) = default;
};

struct DrawCommand {
    enum class Kind : std::uint8_t {
        Clear,     // the whole output, opaque, ignoring blending
        FillRect,  // `dest` in the colour, blended
        Copy,      // `texture` (its `source` cell, or all of it) into `dest`, tinted, rotated, flipped
        Geometry,  // triangles of the list's vertices, textured when `texture` is set
    };
    Kind kind = Kind::FillRect;
    std::uint8_t flip = 0;  // SDL_RendererFlip bits
    bool hasSource = false;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;  // fill colour, or the texture's tint
    SDL_Texture* texture = nullptr;
    std::uint64_t textureSerial = 0;
    Rect dest;
    PixelRect source;
    double angle = 0;  // degrees clockwise about `pivot`, which is relative to dest's top-left
    Vec2 pivot;
    std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    PixelRect clip;    // the clip in force when it was drawn
    PixelRect bounds;  // every pixel it can touch, inside `clip`

    // Same call, apart from where its vertices sit in their lists (DrawList compares those).
    bool SameCall(const DrawCommand& o) const {
        return kind == o.kind && flip == o.flip && hasSource == o.hasSource && r == o.r && g == o.g &&
               b == o.b && a == o.a && textureSerial == o.textureSerial && dest == o.dest &&
               source == o.source && angle == o.angle && pivot == o.pivot && vertexCount == o.vertexCount &&
               indexCount == o.indexCount && clip == o.clip && bounds == o.bounds;
    }
};

}  // namespace Kelmir::Engine::Gfx
