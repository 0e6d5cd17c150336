// bench_ui_frame: frame time of the UI demo scene with 16 animating pawns and a 200-row list that
// keeps scrolling, headless (software renderer), beside the 8.3 ms budget of 120 frames a second.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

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

    // Runs `frames` frames of scrolling and returns the sorted frame times in milliseconds.
    auto measure = [&] {
        std::vector<double> times;
        times.reserve(frames);
        for (int i = 0; i < frames; ++i) {
            // A fling every 40 frames, alternating direction, so the list is always moving.
            int phase = i % 40;
            float dir = (i / 40) % 2 == 0 ? -1.0f : 1.0f;
            if (phase == 0) events.PointerDown(start);
            if (phase > 0 && phase <= 6) events.PointerMove({start.x, start.y + dir * 25.0f * phase});
            if (phase == 7) events.PointerUp({start.x, start.y + dir * 150.0f});
            auto t0 = std::chrono::steady_clock::now();
            app.RunFrame(1.0 / 120.0);
            auto t1 = std::chrono::steady_clock::now();
            times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        std::sort(times.begin(), times.end());
        return times;
    };
    auto report = [&](const char* what, const std::vector<double>& times) {
        double sum = 0;
        for (double t : times) sum += t;
        double mean = sum / times.size();
        std::printf("  %-28s mean %6.2f ms/frame  median %6.2f  p95 %6.2f  max %6.2f  (budget 8.33 ms: %s)\n",
                    what, mean, times[times.size() / 2], times[times.size() * 95 / 100], times.back(),
                    mean <= 1000.0 / 120 ? "within" : "over");
    };
    std::printf("ui_frame: %d frames, 16 pawns animating, 200-row list scrolling, headless 720x1280\n",
                frames);
    report("whole frame, software draw", measure());
    // The same frames with layout but no drawing: the engine's own share (the software
    // rasteriser dominates the first figure; a window draws on the GPU).
    app.onDraw = [] { Canvas::ForceUpdateCanvases(); };
    report("frame without drawing", measure());
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return 0;
}
