// bench_ui_frame: frame time of the UI demo scene with 16 animating pawns and a 200-row list that
// keeps scrolling, headless (software renderer), beside the 8.3 ms budget of 120 frames a second.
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
    auto measure = [&] {
        return Kelmir::Bench::TimeFrames(app, frames, [&](int i) {
            int phase = i % 40;
            float dir = (i / 40) % 2 == 0 ? -1.0f : 1.0f;
            if (phase == 0) events.PointerDown(start);
            if (phase > 0 && phase <= 6) events.PointerMove({start.x, start.y + dir * 25.0f * phase});
            if (phase == 7) events.PointerUp({start.x, start.y + dir * 150.0f});
        });
    };
    std::printf("ui_frame: %d frames, 16 pawns animating, 200-row list scrolling, headless 720x1280\n",
                frames);
    Kelmir::Bench::ReportFrameTimes("whole frame, software draw", measure());
    // The same frames with layout but no drawing: the engine's own share (the software
    // rasteriser dominates the first figure; a window draws on the GPU).
    app.onDraw = [] { Canvas::ForceUpdateCanvases(); };
    Kelmir::Bench::ReportFrameTimes("frame without drawing", measure());
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return 0;
}
