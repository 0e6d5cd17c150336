/*
 * Drives the engine in frames: each one advances the clock, takes components and routines through
 * a fixed order of phases, and frees destroyed objects near its end. Run paces frames by the
 * system clock, while the Step functions call the same RunFrame with a chosen delta. The current
 * App, the target frame rate and the sleep timeout are process-wide variables, which the
 * constructor sets afresh. It also settles the data path before the log and preferences use it;
 * destruction runs the remaining hooks before saving the preferences and detaching both files.
 */
#include "engine/core/app.h"

#include <chrono>
#include <cmath>
#include <string_view>
#include <thread>

#include "engine/core/clock.h"
#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/player_prefs.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_manager.h"

namespace Kelmir::Engine {
namespace {

App* instance = nullptr;
int targetFrameRate = 60;
SleepTimeout sleepTimeout = SleepTimeout::SystemSetting;

}  // namespace

App::Options App::Options::FromArgs(int argc, const char* const* argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // A trailing "--data-dir" with no value is ignored. When the option is repeated, the last
        // one wins.
        if (arg == "--data-dir" && i + 1 < argc) {
            options.dataPath = argv[++i];
        } else if (arg.rfind("--data-dir=", 0) == 0) {
            options.dataPath = std::string(arg.substr(11));
        }
    }
    return options;
}

App::App(Options options) {
    if (instance) Log::Error("App: another App is still running; the new one replaces it as App::Instance()");
    instance = this;
    Clock::Reset();
    targetFrameRate = 60;
    sleepTimeout = SleepTimeout::SystemSetting;
    if (!options.dataPath.empty()) Device::SetDataPath(options.dataPath);
    dataPath = Device::DataPath();
    if (options.logToFile && !dataPath.empty()) Log::SetFile(dataPath / "logs" / "client.log");
    PlayerPrefs::SetFilePath(dataPath.empty() ? std::filesystem::path() : dataPath / "player_prefs");
    scenes = std::make_unique<SceneManager>();
}

App::~App() {
    // Destroy hooks run while the scenes, the log file and App::Instance() are still in place.
    // Saving comes after them, so preferences changed in OnDestroy are kept.
    phase = FramePhase::Destroy;
    scenes->DestroyAll();
    GameObject::FlushDestroys();
    RoutineScheduler::Clear();
    scenes.reset();
    SceneManager::onSceneLoaded.RemoveAllListeners();
    SceneManager::onSceneUnloaded.RemoveAllListeners();
    PlayerPrefs::Save();
    PlayerPrefs::SetFilePath({});
    Log::SetFile({});
    // A newer App may have taken over the pointer, which must then stay.
    if (instance == this) instance = nullptr;
}

App* App::Instance() {
    return instance;
}

void App::WalkComponents(FramePhase which) {
    phase = which;
    // Collected anew for each phase, so a component added during Start is in the next walk, but
    // the dispatch checks skip it until its own Start has run.
    std::vector<Component*> list;
    for (auto* scene : scenes->FrameScenes())
        for (auto* root : scene->RootObjects()) root->AppendComponentsInOrder(list);
    // Nothing is freed before the destroy phase, so the snapshot stays valid during the walk.
    for (auto* c : list) {
        switch (which) {
            case FramePhase::Start:
                c->DispatchStart();
                break;
            case FramePhase::FixedUpdate:
                c->DispatchFixedUpdate();
                break;
            case FramePhase::Update:
                c->DispatchUpdate();
                break;
            case FramePhase::LateUpdate:
                c->DispatchLateUpdate();
                break;
            default:
                break;
        }
    }
}

void App::RunFrame(double unscaledDelta) {
    // The step count is settled here, so a fixed step changed by a hook takes effect from the next
    // frame. Zero is normal: a first frame of 1/60 s is shorter than a 0.02 s step.
    const int fixedSteps = Clock::BeginFrame(unscaledDelta);
    phase = FramePhase::Queue;
    MainThreadQueue::Drain();
    WalkComponents(FramePhase::Start);
    for (int i = 0; i < fixedSteps; ++i) WalkComponents(FramePhase::FixedUpdate);
    WalkComponents(FramePhase::Update);
    phase = FramePhase::Routines;
    RoutineScheduler::Tick(false);
    WalkComponents(FramePhase::LateUpdate);
    phase = FramePhase::Draw;
    if (onDraw) {
        try {
            onDraw();
        } catch (const std::exception& e) {
            Log::Error(std::string("Drawing raised: ") + e.what());
        } catch (...) {
            Log::Error("Drawing raised an exception");
        }
    }
    phase = FramePhase::EndOfFrame;
    RoutineScheduler::Tick(true);
    phase = FramePhase::Destroy;
    GameObject::FlushDestroys();
    phase = FramePhase::Scenes;
    scenes->ProcessRequests();
    // Scene changes can queue further destroys; this second flush handles them in the same frame.
    GameObject::FlushDestroys();
    phase = FramePhase::Idle;
}

void App::Run() {
    using ClockType = std::chrono::steady_clock;
    auto last = ClockType::now();
    double delta = 0;
    // Checked between frames, so a frame in which Quit is called still runs to its end.
    while (!quitRequested) {
        auto frameStart = ClockType::now();
        delta = std::chrono::duration<double>(frameStart - last).count();
        last = frameStart;
        RunFrame(delta);
        const int fps = Application::TargetFrameRate();
        if (fps > 0 && !quitRequested) {
            // The deadline counts from the frame's start, so work time is included: at 60 fps, 5
            // ms of work leaves about 11.7 ms of sleep. After an overlong frame the deadline has
            // passed and the next frame starts at once.
            auto frameEnd = frameStart + std::chrono::duration_cast<ClockType::duration>(
                                             std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(frameEnd);
        }
    }
}

void App::StepFrames(int frames, double delta) {
    for (int i = 0; i < frames; ++i) RunFrame(delta);
}

void App::StepSeconds(double seconds, double delta) {
    if (delta <= 0) return;
    // Rounds up to cover the whole time: 1 s in steps of 0.3 s takes 4 frames. The tolerance stops
    // a quotient a hair above 60 from becoming 61.
    const int frames = static_cast<int>(std::ceil(seconds / delta - 1e-9));
    StepFrames(frames, delta);
}

int Application::TargetFrameRate() {
    return targetFrameRate;
}
void Application::SetTargetFrameRate(int framesPerSecond) {
    targetFrameRate = framesPerSecond;
}
void Application::Quit() {
    if (auto* app = App::Instance()) app->Quit();
}

SleepTimeout Screen::GetSleepTimeout() {
    return sleepTimeout;
}
void Screen::SetSleepTimeout(SleepTimeout timeout) {
    sleepTimeout = timeout;
}

}  // namespace Kelmir::Engine
