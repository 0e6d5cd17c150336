// bench_ui_frame: frame time of the UI demo scene with 16 animating pawns and a 200-row list that
// keeps scrolling, headless (software renderer), beside the 8.3 ms budget of 120 frames a second:
// with the whole frame redrawn every time (the renderer's debug switch) and with only the changed
// areas redrawn (the default), side by side with their ratio; then a frame in which nothing changes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/support/frame_timing.h"
#include "engine/core/app.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/gfx/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_painter.h"
#include "samples/ui_demo/ui_demo_scene.h"

using namespace Kelmir;
using namespace Kelmir::Engine;

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
    auto data = std::filesystem::temp_directory_path() / "bench_ui_frame";
    Log::SetConsole(false);
    App::Options options;
    options.dataPath = data;
    options.logToFile = false;
    App app(options);
    auto renderer = Gfx::Renderer::CreateHeadless();
    if (!renderer) {
        std::fprintf(stderr, "bench_ui_frame: no renderer\n");
        return 1;
    }
    UiPainter painter(*renderer);
    EventSystem events;
    app.onDraw = [&] { painter.DrawFrame(); };
    Samples::RegisterUiDemoScene({16, 200, true});
    SceneManager::LoadScene(Samples::UiDemoSceneName);
    app.StepFrames(2);

    auto* canvas = SceneManager::GetSceneByName(Samples::UiDemoSceneName)->Find("Canvas");
    auto* page = canvas->GetComponent<Samples::DemoPage>();
    Gfx::Rect list = page->list->ViewportWorldRect();
    Gfx::Vec2 start = list.Centre();

    // A fling every 40 frames, alternating direction, so the list is always moving.
    long long damagedPixels = 0;
    auto measure = [&](Gfx::RedrawMode mode, bool flinging = true, double delta = 1.0 / 120.0) {
        renderer->SetRedrawMode(mode);
        damagedPixels = 0;
        return Kelmir::Bench::TimeFrames(
            app, frames,
            [&](int i) {
                if (i > 0) damagedPixels += renderer->LastFrameStats().pixels;
                if (!flinging) return;
                int phase = i % 40;
                float dir = (i / 40) % 2 == 0 ? -1.0f : 1.0f;
                if (phase == 0) events.PointerDown(start);
                if (phase > 0 && phase <= 6) events.PointerMove({start.x, start.y + dir * 25.0f * phase});
                if (phase == 7) events.PointerUp({start.x, start.y + dir * 150.0f});
            },
            delta);
    };
    auto reportDamage = [&] {
        std::printf("  %-28s %.1f %% of the frame\n", "  redrawn area, mean",
                    100.0 * static_cast<double>(damagedPixels) / (frames - 1) / (720.0 * 1280.0));
    };
    std::printf("ui_frame: %d frames, 16 pawns animating, 200-row list scrolling, headless 720x1280\n",
                frames);
    const auto full = measure(Gfx::RedrawMode::Everything);
    Kelmir::Bench::ReportFrameTimes("whole frame, full redraw", full);
    const auto retained = measure(Gfx::RedrawMode::ChangedAreas);
    Kelmir::Bench::ReportFrameTimes("whole frame, changed areas", retained);
    reportDamage();
    Kelmir::Bench::ReportRatio("full / changed areas", full, retained);
    // The clock held still and the list at rest: nothing moves.
    for (int i = 0; i < 240; ++i) app.RunFrame(1.0 / 120.0);
    const auto stillFull = measure(Gfx::RedrawMode::Everything, false, 0);
    Kelmir::Bench::ReportFrameTimes("nothing changing, full", stillFull);
    const auto still = measure(Gfx::RedrawMode::ChangedAreas, false, 0);
    Kelmir::Bench::ReportFrameTimes("nothing changing, changed", still);
    reportDamage();
    Kelmir::Bench::ReportRatio("full / changed areas", stillFull, still);
    // The same frames with layout but no drawing: the engine's own share (the software
    // rasteriser dominates the first figure; a window draws on the GPU).
    app.onDraw = [] { Canvas::ForceUpdateCanvases(); };
    Kelmir::Bench::ReportFrameTimes("frame without drawing", measure(Gfx::RedrawMode::ChangedAreas));
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return 0;
}
