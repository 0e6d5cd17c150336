// App: the engine instance. Owns the SceneManager and runs the frame loop; one App at a time.
// In the program, Run() loops on the system clock at the target frame rate until Quit(). In
// tests, RunFrame/StepFrames/StepSeconds advance a manual clock by chosen deltas.
// On start it points the log at <data dir>/logs/client.log and the preferences at the data
// directory; on exit it destroys every scene and saves the preferences.
// Thread safety: main thread only, except Quit(), which any thread may call.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kelmir::Engine {

class SceneManager;

enum class FramePhase {
    Idle,
    Queue,
    Start,
    FixedUpdate,
    Update,
    Routines,
    LateUpdate,
    Draw,
    EndOfFrame,
    Destroy,
    Scenes
};

class App {
public:
    struct Options {
        // Empty: keep Device::DataPath() (the default location, or a path set before).
        std::filesystem::path dataPath;
        bool logToFile = true;

        // Reads "--data-dir PATH" / "--data-dir=PATH"; other arguments are ignored.
        static Options FromArgs(int argc, const char* const* argv);
    };

    App() : App(Options{}) {}
    explicit App(Options options);
    virtual ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The running App, or nullptr.
    static App* Instance();

    // One whole frame after `unscaledDelta` seconds of real time.
    void RunFrame(double unscaledDelta);
    // Frames on the system clock, honouring Application::TargetFrameRate, until Quit().
    void Run();
    void Quit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }

    // The manual clock: n frames of `delta` seconds each; enough frames of `delta` to cover
    // `seconds`.
    void StepFrames(int frames, double delta = 1.0 / 60.0);
    void StepSeconds(double seconds, double delta = 1.0 / 60.0);

    FramePhase Phase() const { return phase; }

    // Called once per frame between LateUpdate and the end of the frame; the renderer sets it.
    std::function<void()> onDraw;

private:
    friend class SceneManager;
    void WalkComponents(FramePhase phase);
    void RunDestroys();

    std::unique_ptr<SceneManager> scenes;
    std::atomic<bool> quitRequested{false};
    FramePhase phase = FramePhase::Idle;
    std::filesystem::path dataPath;
};

// Application-wide settings the client sets, read by the frame loop and the host.
class Application {
public:
    // Frames per second Run() aims at; 0 or less runs unthrottled. 60 by default.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    static void Quit();
};

enum class SleepTimeout { SystemSetting, NeverSleep };

class Screen {
public:
    static SleepTimeout GetSleepTimeout();
    static void SetSleepTimeout(SleepTimeout timeout);
};

}  // namespace Kelmir::Engine
