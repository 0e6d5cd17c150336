// The window path of retained frames: the kept frame lives in a target texture behind the window,
// survives each present, and reads back the same pixels as a whole redraw. Runs wherever SDL can
// open a window (a display, or SDL's offscreen video driver); skipped elsewhere.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/gfx/asset_paths.h"
#include "engine/gfx/renderer.h"
#include "tests/support/gfx/full_redraw_check.h"

using namespace Kelmir::Engine::Gfx;
using Kelmir::Testing::FullRedrawCheck;

TEST(WindowFrame, KeptFrameSurvivesPresentsAndMatchesAWholeRedraw) {
#if defined(__SANITIZE_ADDRESS__)
    // Mesa's OpenGL driver keeps allocations to the end of the process, which the leak checker
    // reports as leaks of this test.
    GTEST_SKIP() << "the OpenGL driver's own allocations fail the leak check";
#endif
    // Without a display SDL's offscreen driver still gives a real window and renderer.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions options;
    options.width = 300;  // not the canvas's aspect: letterbox bars and a scaled canvas
    options.height = 600;
    options.vsync = false;
    auto r = Renderer::CreateWindowed(options);
    if (!r) GTEST_SKIP() << "no window could be opened here";
    const auto dice = AssetPaths::Asset("dice/dice_6.svg");
    for (int step = 0; step < 6; ++step) {
        r->BeginFrame(Color::Rgb(0x4624A1));
        r->FillRoundedRect({40, 100, 640, 500}, 40, Color::White());
        r->DrawSvg(dice, {200.5f, 700.3f, 300.2f, 300.7f});
        r->FillRect({50.0f + step * 90, 200.0f + step * 40, 120, 90}, Color{0, 0.6f, 1, 0.5f});
        r->Flush();
        if (step > 0) {
            EXPECT_FALSE(r->LastFrameStats().everything) << "step " << step;
            EXPECT_LT(r->LastFrameStats().pixels, r->OutputSize().x * r->OutputSize().y / 2)
                << "step " << step;
        }
        auto d = FullRedrawCheck::Compare(*r);
        EXPECT_TRUE(d.Same()) << "step " << step << ": " << d.Describe();
        r->EndFrame();
    }
}

TEST(WindowFrame, AResizedWindowGetsACanvasOfItsNewShape) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the OpenGL driver's own allocations fail the leak check";
#endif
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions options;
    options.width = 450;
    options.height = 800;
    options.vsync = false;
    auto r = Renderer::CreateWindowed(options);
    if (!r) GTEST_SKIP() << "no window could be opened here";
    EXPECT_EQ(CanvasTransform::Current().CanvasSize(), (Vec2{720, 1280}));

    struct Case {
        int w, h;
        Vec2 canvas;
    } cases[] = {{450, 1000, {720, 1600}}, {600, 800, {960, 1280}}, {450, 800, {720, 1280}}};
    for (const auto& c : cases) {
        ASSERT_TRUE(r->SetWindowSize(c.w, c.h));
        r->BeginFrame(Color::Rgb(0x4624A1));
        r->FillRect({0, 0, 100, 100}, Color::White());
        r->EndFrame();
        Vec2 out = r->OutputSize();
        // The same shape in pixels (a high-density display doubles both sides).
        EXPECT_NEAR(out.x / out.y, float(c.w) / float(c.h), 0.01f) << c.w << "x" << c.h;
        EXPECT_EQ(CanvasTransform::Current().CanvasSize(), c.canvas) << c.w << "x" << c.h;
        EXPECT_EQ(r->Transform().CanvasSize(), c.canvas);
        // A click at the bottom-right corner of the window is the canvas's bottom-right corner.
        Vec2 corner = r->WindowPointToCanvas({float(c.w), float(c.h)});
        EXPECT_NEAR(corner.x, c.canvas.x, 1) << c.w << "x" << c.h;
        EXPECT_NEAR(corner.y, c.canvas.y, 1) << c.w << "x" << c.h;
    }
}
