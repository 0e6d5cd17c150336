// AppHost: the program skeleton shared by the client and the demo. It reads the command line,
// makes the App, the renderer (a window, or headless), the audio device, the event system and
// the painter, optionally the automation driver, and runs the frame loop.
//   --headless            no window; draws into an off-screen canvas (silent audio)
//   --size WxH            the window's size in screen points (450x800), or headless the
//                         off-screen canvas's in pixels (720x1280); the canvas takes its shape
//   --driver PORT         listen for automation commands on 127.0.0.1:PORT (0: any free port);
//                         prints "driver port N" on stdout once listening
//   --clock manual|real   manual: frames advance only on the driver's "step"/"wait" (tests);
//                         real (default): the system clock at the target frame rate
//   --data-dir DIR        the persistent data directory
//   --screenshot-dir DIR  where "screenshot" writes (default <data dir>/screenshots)
//   --frames N            quit after N frames (real clock), saving last_frame.png when a
//                         screenshot directory was given
// The window feeds SDL mouse, text and key events to the event system (Escape is the back key,
// Ctrl+V pastes). Between frames the host runs the driver's commands.
//   int main(int argc, char** argv) {
//       AppHost host(AppHost::Options::FromArgs(argc, argv));
//       return host.Run([] { SceneManager::LoadScene("Init"); });
//   }
// Thread safety: main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/gfx/color.h"

namespace Kelmir::Engine {

class App;
class EventSystem;
class UiPainter;
class DriverServer;
namespace Gfx {
class Renderer;
}
namespace Audio {
class AudioDevice;
}

class AppHost {
public:
    enum class ClockMode { Real, Manual };

    struct Options {
        bool headless = false;
        int width = 0;  // 0: the default size of a window or of the off-screen canvas
        int height = 0;
        int driverPort = -1;  // -1: no driver
        ClockMode clock = ClockMode::Real;
        bool clockGiven = false;
        std::filesystem::path dataDir;
        std::filesystem::path screenshotDir;
        int frames = -1;  // -1: until quit
        std::string windowTitle = "Kelmir Ludo";
        // Returns the options and any error text (unknown values); unknown flags are ignored.
        static Options FromArgs(int argc, const char* const* argv, std::string* error = nullptr);
    };

    explicit AppHost(Options options);
    ~AppHost();
    AppHost(const AppHost&) = delete;
    AppHost& operator=(const AppHost&) = delete;

    // Builds everything, calls `setup` once (register and load scenes there), then loops until
    // the App quits. Returns the process exit code.
    int Run(const std::function<void()>& setup);

    App* GetApp() const;
    EventSystem* Events() const;
    UiPainter* Painter() const;
    const Options& GetOptions() const { return options; }
    // Resolves a screenshot name inside the screenshot directory; empty when refused
    // (absolute, climbing out with "..", or not ending in ".png").
    std::filesystem::path ScreenshotPath(const std::string& name) const;

    // Runs one frame of `delta` seconds and draws it.
    void Frame(double delta);
    // Resizes the window (screen points) or the off-screen canvas (pixels); the interface lays
    // itself out again from the next frame. False for a size below 1 or when no renderer runs.
    bool Resize(int width, int height);

private:
    struct Impl;
    Options options;
    std::unique_ptr<Impl> impl;
};

}  // namespace Kelmir::Engine
