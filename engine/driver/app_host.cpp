// AppHost: command line, renderer, audio, event system, driver and the frame loop.
#include "engine/driver/app_host.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/core/app.h"
#include "engine/core/clock.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/driver/driver_commands.h"
#include "engine/driver/driver_server.h"
#include "engine/gfx/renderer.h"
#include "engine/ui/audio_source.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_painter.h"

namespace Kelmir::Engine {

namespace {
// Sides beyond this are a typing error, not a screen.
constexpr int MaxSide = 8192;
}  // namespace

// Makes one pass over the arguments, starting from the defaults. A refused value leaves its option
// at the default or at an earlier valid value, except the port, which goes back to -1. When
// several values are wrong, `error` keeps the text of the last one.
AppHost::Options AppHost::Options::FromArgs(int argc, const char* const* argv, std::string* error) {
    Options o;
    // Accepts both "--size 720x1600" and "--size=720x1600". The first form moves `i` past the
    // value, so the loop does not read it as a flag. A flag at the very end with no value matches
    // neither form and is ignored.
    auto value = [&](int& i, const std::string& arg, const std::string& flag, std::string& out) {
        if (arg == flag && i + 1 < argc) {
            out = argv[++i];
            return true;
        }
        if (arg.rfind(flag + "=", 0) == 0) {
            out = arg.substr(flag.size() + 1);
            return true;
        }
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], v;
        if (arg == "--headless") {
            o.headless = true;
        } else if (value(i, arg, "--driver", v)) {
            try {
                o.driverPort = std::stoi(v);
            } catch (...) {
                // stoi throws both for text without a number and for one too big for int; -1 then
                // fails the range check below, which sets the error.
                o.driverPort = -1;
            }
            if (o.driverPort < 0 || o.driverPort > 65535) {
                o.driverPort = -1;
                if (error) *error = "--driver needs a port number";
            }
        } else if (value(i, arg, "--clock", v)) {
            if (v == "manual" || v == "real") {
                o.clock = v == "manual" ? ClockMode::Manual : ClockMode::Real;
                // Real is also the default, so this flag is what tells an explicit choice from
                // none.
                o.clockGiven = true;
            } else if (error) {
                *error = "--clock is manual or real";
            }
        } else if (value(i, arg, "--data-dir", v)) {
            o.dataDir = v;
        } else if (value(i, arg, "--screenshot-dir", v)) {
            o.screenshotDir = v;
        } else if (value(i, arg, "--size", v)) {
            int w = 0, h = 0;
            char x = 0, rest = 0;
            // `rest` catches trailing text: "720x1600" fills three fields and passes, "720x1600px"
            // fills four and "720" only one, and both are refused. Width and height are set
            // together, so a width above 0 implies a height too.
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) == 3 && (x == 'x' || x == 'X') &&
                w > 0 && h > 0 && w <= MaxSide && h <= MaxSide) {
                o.width = w;
                o.height = h;
            } else if (error) {
                *error = "--size is WIDTHxHEIGHT, for example 720x1600";
            }
        } else if (value(i, arg, "--frames", v)) {
            try {
                o.frames = std::stoi(v);
            } catch (...) {
                if (error) *error = "--frames needs a number";
            }
        }
    }
    return o;
}

struct AppHost::Impl {
    std::unique_ptr<App> app;
    std::unique_ptr<Gfx::Renderer> renderer;
    // Headless renderers replaced by a resize. Text layouts may still hold textures made by them;
    // those are let go when the layout next draws, so the old renderer must outlive the scenes.
    std::vector<std::unique_ptr<Gfx::Renderer>> retired;
    std::unique_ptr<Audio::AudioDevice> audio;
    std::unique_ptr<EventSystem> events;
    std::unique_ptr<UiPainter> painter;
    std::unique_ptr<DriverCommands> commands;
    std::unique_ptr<DriverServer> driver;
    std::filesystem::path screenshotDir;
    int framesRun = 0;
};

// Only the options are stored here; everything else is made in Run.
AppHost::AppHost(Options o) : options(std::move(o)), impl(std::make_unique<Impl>()) {}

AppHost::~AppHost() {
    if (!impl) return;
    // The server goes first because its handler calls into `commands` through a plain pointer.
    if (impl->driver) impl->driver->Stop();
    impl->driver.reset();
    impl->commands.reset();
    impl->app.reset();  // scenes (and their sources) go before the devices
    // AudioSource holds a plain pointer to the device, so it is cleared before the device is freed
    // below.
    AudioSource::SetDevice(nullptr);
    // The painter was built on the renderer and has to go before it.
    impl->painter.reset();
    impl->events.reset();
    impl->audio.reset();
    impl->renderer.reset();
    impl->retired.clear();
}

// Null until Run has made the App; the next two getters likewise give null before their objects
// exist.
App* AppHost::GetApp() const {
    return impl->app.get();
}
EventSystem* AppHost::Events() const {
    return impl->events.get();
}
UiPainter* AppHost::Painter() const {
    return impl->painter.get();
}

std::filesystem::path AppHost::ScreenshotPath(const std::string& name) const {
    std::filesystem::path p(name);
    // An empty path means refused. The comparison is case-sensitive, so "a.PNG" fails, and a bare
    // ".png" has no extension and fails too.
    if (name.empty() || p.is_absolute() || p.extension() != ".png") return {};
    // Whole path parts are compared, so "../a.png" is refused while "a..b.png" is fine.
    for (const auto& part : p)
        if (part == "..") return {};
    // With an error code given, a directory that cannot be made does not throw here.
    std::error_code ec;
    std::filesystem::create_directories(impl->screenshotDir, ec);
    return impl->screenshotDir / p;
}

// Needs the App, renderer and painter, so it may be called only after Run has made them. Both the
// host loop and the driver's commands come through here, so `framesRun` counts the frames of both.
void AppHost::Frame(double delta) {
    // A resized window is seen before the frame's logic, so cameras and layouts agree on it.
    impl->renderer->UpdateCanvas();
    impl->app->RunFrame(delta);
    impl->painter->EndFrame();
    ++impl->framesRun;
    // The check comes after the frame, so a limit of 0 still runs one frame.
    if (options.frames >= 0 && impl->framesRun >= options.frames) impl->app->Quit();
}

bool AppHost::Resize(int width, int height) {
    if (!impl->renderer || width <= 0 || height <= 0 || width > MaxSide || height > MaxSide) return false;
    if (!impl->renderer->IsHeadless()) return impl->renderer->SetWindowSize(width, height);
    // A software surface has a fixed size: a new renderer takes its place. The painter's textures
    // belong to the old one, so the painter goes first.
    auto renderer = Gfx::Renderer::CreateHeadless(width, height);
    // The new renderer is made before anything old is let go, so a failure leaves the current
    // picture working.
    if (!renderer) return false;
    impl->painter.reset();
    impl->retired.push_back(std::exchange(impl->renderer, std::move(renderer)));
    // The canvas is brought up to date at once, so code that reads its size right after a resize,
    // such as the driver's answer, need not wait for a frame.
    impl->renderer->UpdateCanvas();
    impl->painter = std::make_unique<UiPainter>(*impl->renderer);
    return true;
}

namespace {
// Gives the keys the event system gets as key events. Others give nullopt and are dropped by the
// caller; typed characters arrive as SDL_TEXTINPUT instead.
std::optional<KeyCode> MapKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        default:
            return std::nullopt;
    }
}

// Empties SDL's whole queue, so all input since the last pass is delivered before the next frame.
// Mouse positions come in window points and are converted to canvas points before the event system
// sees them.
void PollWindow(Gfx::Renderer& renderer, EventSystem& events, App& app) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                app.Quit();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT)
                    events.PointerDown(renderer.WindowPointToCanvas({float(e.button.x), float(e.button.y)}));
                break;
            case SDL_MOUSEMOTION:
                // Motion is forwarded only during a press; plain hovering is ignored.
                if (events.PointerIsDown())
                    events.PointerMove(renderer.WindowPointToCanvas({float(e.motion.x), float(e.motion.y)}));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT)
                    events.PointerUp(renderer.WindowPointToCanvas({float(e.button.x), float(e.button.y)}));
                break;
            case SDL_MOUSEWHEEL: {
                int x, y;
                // The position is asked from SDL because the event is used only for the scroll
                // amount.
                SDL_GetMouseState(&x, &y);
                events.Scroll(renderer.WindowPointToCanvas({float(x), float(y)}),
                              {float(e.wheel.x), float(e.wheel.y)});
                break;
            }
            case SDL_TEXTINPUT:
                events.TextInput(e.text.text);
                break;
            case SDL_KEYDOWN:
                // Either Ctrl key counts. This test comes before MapKey, which has no entry for V.
                if (e.key.keysym.sym == SDLK_v && (e.key.keysym.mod & KMOD_CTRL)) {
                    if (char* clip = SDL_GetClipboardText()) {
                        events.Paste(clip);
                        // SDL hands over ownership of the clipboard text, so it is freed once
                        // pasted.
                        SDL_free(clip);
                    }
                } else if (auto k = MapKey(e.key.keysym.sym)) {
                    events.KeyDown(*k);
                }
                break;
            case SDL_KEYUP:
                if (auto k = MapKey(e.key.keysym.sym)) events.KeyUp(*k);
                break;
            default:
                break;
        }
    }
}
}  // namespace

// Builds the parts in order of need, runs `setup`, then loops until quit. Returns 0 after a normal
// quit, 1 when no renderer can be made and 2 when the driver cannot start. On an early return, the
// parts made so far are released by the destructor.
int AppHost::Run(const std::function<void()>& setup) {
    App::Options appOptions;
    appOptions.dataPath = options.dataDir;
    impl->app = std::make_unique<App>(appOptions);
    impl->screenshotDir =
        !options.screenshotDir.empty() ? options.screenshotDir : Device::DataPath() / "screenshots";

    if (!options.headless) {
        Gfx::WindowOptions w;
        w.title = options.windowTitle;
        if (options.width > 0) {
            w.width = options.width;
            w.height = options.height;
        }
        impl->renderer = Gfx::Renderer::CreateWindowed(w);
        if (!impl->renderer) Log::Warning("AppHost: no display; running headless");
    }
    // Reached with no renderer either because headless was asked for or because the window failed,
    // so both cases share one path.
    if (!impl->renderer)
        impl->renderer = options.width > 0 ? Gfx::Renderer::CreateHeadless(options.width, options.height)
                                           : Gfx::Renderer::CreateHeadless();
    if (!impl->renderer) {
        Log::Error("AppHost: cannot create a renderer");
        return 1;
    }
    // The renderer is asked, not the options: after a failed window the run is headless although
    // the option says otherwise.
    bool windowed = !impl->renderer->IsHeadless();
    auto clock = [] { return Time::UnscaledTime(); };
    impl->audio = windowed ? Audio::AudioDevice::CreateReal(clock) : Audio::AudioDevice::CreateSilent(clock);
    AudioSource::SetDevice(impl->audio.get());
    impl->events = std::make_unique<EventSystem>();
    impl->painter = std::make_unique<UiPainter>(*impl->renderer);
    // The painter is looked up on each call, because Resize may replace it. Capturing the painter
    // itself would leave a dangling pointer.
    impl->app->onDraw = [this] { impl->painter->DrawFrame(); };
    if (windowed) SDL_StartTextInput();

    if (options.driverPort >= 0) {
        impl->commands = std::make_unique<DriverCommands>(*this);
        impl->driver = std::make_unique<DriverServer>(
            [c = impl->commands.get()](const std::string& line) { return c->Handle(line); });
        if (!impl->driver->Start(options.driverPort)) return 2;
        // With port 0 the system picks one, so the real port is printed. The flush matters when
        // stdout is a pipe, where the line would sit in the buffer while a test waits for it.
        std::printf("driver port %d\n", impl->driver->Port());
        std::fflush(stdout);
    }

    // Runs after the App exists, since SceneManager::LoadScene fails without one.
    setup();

    using Clock = std::chrono::steady_clock;
    // Taken after `setup`, so a slow start does not appear as a huge first delta.
    auto last = Clock::now();
    bool manual = options.clock == ClockMode::Manual;
    while (!impl->app->QuitRequested()) {
        if (windowed) PollWindow(*impl->renderer, *impl->events, *impl->app);
        if (manual) {
            // Frames advance only when the driver steps them.
            if (impl->driver) {
                // The wait is bounded so that an idle loop still polls window events and the quit
                // request about 20 times a second.
                if (impl->driver->WaitForCommand(std::chrono::milliseconds(50)))
                    impl->driver->ProcessPending();
            } else {
                // Without a driver nothing could step the frames, so they run with a fixed delta
                // and no pause between them.
                Frame(1.0 / 60.0);
            }
            continue;
        }
        if (impl->driver) impl->driver->ProcessPending();
        // A command just handled may have asked to quit; no further frame runs then.
        if (impl->app->QuitRequested()) break;
        auto now = Clock::now();
        // Measured from frame start to frame start, so the sleep below is part of the next delta.
        Frame(std::chrono::duration<double>(now - last).count());
        last = now;
        int fps = Application::TargetFrameRate();
        // The target counts from the frame's start: at 60 fps, a frame that took 10 ms sleeps
        // about 6.7 ms. A late frame does not sleep, and the lost time is not caught up. A rate of
        // 0 or less means no limit.
        if (fps > 0) {
            auto next =
                now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(next);
        }
    }
    // Needs both a frame limit and a directory given on the command line; the default directory
    // alone does not cause a picture.
    if (options.frames >= 0 && !options.screenshotDir.empty()) {
        impl->painter->DrawFrame();
        impl->renderer->SavePng(ScreenshotPath("last_frame.png"));
    }
    return 0;
}

}  // namespace Kelmir::Engine
