// The canvas's size for each screen shape, letterboxing beyond the supported shapes, and the board
// camera's mapping.
#include "engine/gfx/canvas_transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/gfx/ortho_camera.h"

using namespace Kelmir::Engine::Gfx;

// The height is the limit here: 1080 / 1280 gives a scale of 0.84375, so the canvas becomes a
// column 607.5 pixels wide with a bar of 656.25 on either side.
TEST(CanvasTransform, WideWindowGetsBarsLeftAndRight) {
    CanvasTransform t(1920, 1080);
    EXPECT_FLOAT_EQ(t.Scale(), 1080.0f / 1280.0f);
    EXPECT_FLOAT_EQ(t.Offset().x, (1920 - 720 * t.Scale()) / 2);
    EXPECT_FLOAT_EQ(t.Offset().y, 0);
    // Canvas corners land on the edges of the centred column.
    EXPECT_EQ(t.CanvasToOutput(Vec2{0, 0}), (Vec2{t.Offset().x, 0}));
    Vec2 bottomRight = t.CanvasToOutput(Vec2{720, 1280});
    EXPECT_FLOAT_EQ(bottomRight.x, 1920 - t.Offset().x);
    EXPECT_FLOAT_EQ(bottomRight.y, 1080);
    // A click in the left bar is outside the canvas.
    EXPECT_FALSE(t.IsInsideCanvas(t.OutputToCanvas({10, 500})));
}

TEST(CanvasTransform, TallWindowGetsBarsTopAndBottom) {
    CanvasTransform t(720, 1600);
    EXPECT_FLOAT_EQ(t.Scale(), 1);
    EXPECT_FLOAT_EQ(t.Offset().x, 0);
    // At scale 1 the canvas leaves 1600 - 1280 = 320 pixels over, split evenly. An output y of 100
    // therefore maps to -60, outside the canvas.
    EXPECT_FLOAT_EQ(t.Offset().y, 160);
    EXPECT_EQ(t.OutputToCanvas({360, 160}), (Vec2{360, 0}));
    EXPECT_FALSE(t.IsInsideCanvas(t.OutputToCanvas({360, 100})));
}

// The canvas is at least 720 by 1280 and grows along one side to match the screen, up to 960 wide
// or 1760 high. For 1080 by 2400 the height is 720 * 2400 / 1080 = 1600. For 500 by 1500 it would
// be 2160, so it is held at 1760 and bars fill the rest.
TEST(CanvasTransform, TheCanvasTakesTheScreensShapeWithoutShrinkingBelowTheReference) {
    struct Case {
        const char* screen;
        float w, h;
        Vec2 canvas;
    } cases[] = {
        {"reference 9:16", 720, 1280, {720, 1280}},
        {"same shape, more pixels", 1080, 1920, {720, 1280}},
        {"tall phone 9:20", 720, 1600, {720, 1600}},
        {"tall phone, high density", 1080, 2400, {720, 1600}},
        {"4:3 tablet, portrait", 960, 1280, {960, 1280}},
        {"small window 9:16", 450, 800, {720, 1280}},
        {"taller than 9:22: bars above and below", 500, 1500, {720, 1760}},
        {"landscape: bars beside", 1920, 1080, {960, 1280}},
        {"minimised", 0, 0, {720, 1280}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CanvasTransform::CanvasSizeFor(c.w, c.h), c.canvas) << c.screen;
        // A window without area still gets a usable canvas size, but there is no output to fill or
        // centre in.
        if (c.w <= 0) continue;
        // The canvas fills the output along at least one side, centred.
        CanvasTransform t(c.w, c.h, c.canvas.x, c.canvas.y);
        Rect covered = t.CanvasRectInOutput();
        EXPECT_TRUE(std::abs(covered.w - c.w) < 1 || std::abs(covered.h - c.h) < 1) << c.screen;
        // With equal bars, bar + canvas + bar makes up the whole output, hence twice the position
        // plus the size.
        EXPECT_NEAR(covered.x * 2 + covered.w, c.w, 1e-3) << c.screen;
        EXPECT_NEAR(covered.y * 2 + covered.h, c.h, 1e-3) << c.screen;
    }
}

TEST(CanvasTransform, WindowToCanvasAndBackRoundTrips) {
    // The 333 by 777 window gives a scale of 0.4625, which a float cannot hold exactly, so the
    // results are compared with a tolerance.
    for (auto [w, h] : {std::pair{1920.0f, 1080.0f}, {720.0f, 1600.0f}, {333.0f, 777.0f}}) {
        CanvasTransform t(w, h);
        for (Vec2 p : {Vec2{0, 0}, Vec2{123.5f, 987.25f}, Vec2{720, 1280}}) {
            Vec2 back = t.OutputToCanvas(t.CanvasToOutput(p));
            EXPECT_NEAR(back.x, p.x, 1e-3) << w << "x" << h;
            EXPECT_NEAR(back.y, p.y, 1e-3) << w << "x" << h;
        }
    }
}

// The size is half the visible height: 5 * 1280 / 720 is about 8.9 and is raised to 9.6, while 5 *
// 1000 / 400 = 12.5 stands. A width of zero must give the minimum instead of a division by zero.
TEST(OrthoCamera, SizeKeepsTheHorizontalExtentButNeverGoesBelowTheMinimum) {
    EXPECT_FLOAT_EQ(OrthoCamera::OrthographicSizeFor(5, 720, 1280), 9.6f);   // 8.9 → 9.6
    EXPECT_FLOAT_EQ(OrthoCamera::OrthographicSizeFor(5, 1920, 1080), 9.6f);  // landscape
    EXPECT_FLOAT_EQ(OrthoCamera::OrthographicSizeFor(5, 400, 1000), 12.5f);  // very narrow
    EXPECT_FLOAT_EQ(OrthoCamera::OrthographicSizeFor(5, 0, 1000), 9.6f);     // minimised window
}

TEST(OrthoCamera, WorldMapsToCanvasWithYUp) {
    OrthoCamera camera;
    camera.orthographicSize = 10;  // 20 world units over 1280 canvas units
    camera.centre = {1, 2};
    EXPECT_EQ(camera.WorldToCanvas({1, 2}), (Vec2{360, 640}));
    EXPECT_EQ(camera.WorldToCanvas({1, 12}), (Vec2{360, 0}));  // top edge
    Vec2 p = camera.WorldToCanvas({3.5f, -1});
    Vec2 back = camera.CanvasToWorld(p);
    EXPECT_NEAR(back.x, 3.5f, 1e-4);
    EXPECT_NEAR(back.y, -1, 1e-4);
    // One world unit is 1280 / 20 = 64 canvas units, so the box measures 128 by 128. It is given
    // by its centre, which lands on (360, 640), and its corner is 64 less on both axes.
    EXPECT_EQ(camera.WorldBoxToCanvas({1, 2}, {2, 2}), (Rect{296, 576, 128, 128}));
}
