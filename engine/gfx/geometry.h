// Plain 2D value types shared by the drawing layer: points and axis-aligned rectangles, in canvas
// units (floats) and in whole output pixels (PixelRect).
// Canvas space is 720 x 1280 units, origin at the top-left, y growing downwards.
#pragma once

#include <algorithm>

namespace Kelmir::Engine::Gfx {

struct Vec2 {
    float x = 0;
    float y = 0;

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2, Vec2) = default;
};

struct Rect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;

    float Right() const { return x + w; }
    float Bottom() const { return y + h; }
    Vec2 Centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    bool IsEmpty() const { return w <= 0 || h <= 0; }

    // The overlap of two rectangles; empty (zero size) when they do not meet.
    Rect Intersect(const Rect& o) const {
        float l = std::max(x, o.x), t = std::max(y, o.y);
        float r = std::min(Right(), o.Right()), b = std::min(Bottom(), o.Bottom());
        return {l, t, std::max(0.0f, r - l), std::max(0.0f, b - t)};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A rectangle of whole output pixels: x..x+w-1 by y..y+h-1.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    int Right() const { return x + w; }
    int Bottom() const { return y + h; }
    bool IsEmpty() const { return w <= 0 || h <= 0; }
    long long Area() const { return IsEmpty() ? 0 : static_cast<long long>(w) * h; }

    // The overlap; empty (zero size) when they do not meet.
    PixelRect Intersect(const PixelRect& o) const {
        int l = std::max(x, o.x), t = std::max(y, o.y);
        int r = std::min(Right(), o.Right()), b = std::min(Bottom(), o.Bottom());
        return {l, t, std::max(0, r - l), std::max(0, b - t)};
    }
    // The smallest rectangle holding both; an empty operand adds nothing.
    PixelRect Union(const PixelRect& o) const {
        if (IsEmpty()) return o;
        if (o.IsEmpty()) return *this;
        int l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(Right(), o.Right()) - l, std::max(Bottom(), o.Bottom()) - t};
    }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace Kelmir::Engine::Gfx
