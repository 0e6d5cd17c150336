// A headless tour of the engine core: a scene built by code, rows copied from a template, a
// countdown routine, a toast-style timer and a frame counter, on the real clock for a few seconds.
#include <cstdio>
#include <string>

#include "engine/core/app.h"
#include "engine/core/clock.h"
#include "engine/core/device.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/player_prefs.h"
#include "engine/core/scene_manager.h"

using namespace Kelmir::Engine;

namespace {

// Runs a small scene whose components print time-stamped lines, so the order of engine events can
// be read from the console. The main function registers a builder for the scene, loads it and
// hands control to the app loop. The countdown and the toast messages then run side by side as
// routines, and FrameCounter drives the toast and ends the run after six seconds.
void Say(const std::string& text) {
    std::printf("[%6.2fs] %s\n", Time::CurrentTime(), text.c_str());
}

struct Label : Component {
    ENGINE_REFS(Label)
public:
    std::string text;
};

// One row of a list, copied from a template; its reference points into its own copy.
struct Row : Component {
    ENGINE_REFS(Row, title)
public:
    Ref<Label> title;

protected:
    // This reads the title's text, so the text must be set before the row starts.
    void Start() override { Say("row \"" + gameObject()->Path() + "\" shows \"" + title->text + "\""); }
};

struct Countdown : Component {
    ENGINE_REFS(Countdown)
public:
    int from = 3;

protected:
    void Start() override { StartRoutine(Run()); }
    // With from at 3 this prints 3, 2 and 1 a second apart, then "go!" a second later. A start of
    // zero or less goes straight to "go!".
    Routine Run() {
        for (int left = from; left > 0; --left) {
            Say("countdown: " + std::to_string(left));
            co_await WaitForSeconds(1);
        }
        Say("countdown: go!");
    }
};

struct Toast : Component {
    ENGINE_REFS(Toast)
public:
    void Show(const std::string& message) {
        // The earlier timer must be stopped first, or it would announce the hiding of the newer
        // message too early. The messages come at about 1.5 and 2.5 seconds, so the only "toast
        // hidden" is due near 5.5 and not at 4.5.
        StopRoutine(hideTimer);
        Say("toast: " + message);
        hideTimer = StartRoutine(HideTimer());
    }

protected:
    Routine HideTimer() {
        co_await WaitForSeconds(3);
        Say("toast hidden");
    }
    RoutineHandle hideTimer;
};

struct FrameCounter : Component {
    ENGINE_REFS(FrameCounter)
public:
    Ref<Toast> toast;

protected:
    void Start() override { StartRoutine(Watch()); }
    void FixedUpdate() override { ++fixedSteps; }
    void Update() override {
        // At the target of 60 frames a second this prints about once a second.
        if (Time::FrameCount() % 60 == 0) {
            Say("frame " + std::to_string(Time::FrameCount()) + ", fixed steps so far " +
                std::to_string(fixedSteps));
        }
        // Six seconds leaves time for the restarted toast timer to run out.
        if (Time::CurrentTime() >= 6.0) Application::Quit();
    }
    Routine Watch() {
        co_await WaitUntil([] { return Time::CurrentTime() >= 1.5; });
        toast->Show("first message");
        co_await WaitForSeconds(1);
        toast->Show("second message restarts the timer");
    }
    int fixedSteps = 0;
};

}  // namespace

int main(int argc, char** argv) {
    App app(App::Options::FromArgs(argc, argv));
    Log::SetConsole(false);
    Application::SetTargetFrameRate(60);
    std::printf("engine demo %s, data in %s\n", Device::AppVersion().c_str(), Device::DataPath().c_str());

    SceneManager::RegisterScene("Demo", [](Scene& scene) {
        auto* list = scene.CreateObject("List");
        auto* templ = GameObject::Create("RowTemplate", list);
        // The template is switched off before it gets its components, so it does not start as a
        // row of its own.
        templ->SetActive(false);
        auto* title = GameObject::Create("Title", templ)->AddComponent<Label>();
        templ->AddComponent<Row>()->title = title;
        for (const char* mode : {"Classic", "Quick", "Move"}) {
            auto* row = Instantiate(*templ, list);
            // Name and text are set while the copy is still inactive, so its Start prints the
            // finished values.
            row->name = std::string("Row ") + mode;
            row->GetComponent<Row>()->title->text = mode;
            row->SetActive(true);
        }
        auto* toast = scene.CreateObject("Toast")->AddComponent<Toast>();
        scene.CreateObject("Countdown")->AddComponent<Countdown>();
        scene.CreateObject("Counter")->AddComponent<FrameCounter>()->toast = toast;
    });
    // The listener is added before LoadScene so that it is in place when the load is announced. It
    // reports four root objects, since the template and the rows are children of List.
    SceneManager::onSceneLoaded.AddListener([](Scene& scene, LoadSceneMode) {
        Say("scene \"" + scene.Name() + "\" loaded with " + std::to_string(scene.RootCount()) +
            " root objects");
    });
    SceneManager::LoadScene("Demo");

    const int runs = PlayerPrefs::GetInt("demoRuns") + 1;
    PlayerPrefs::SetInt("demoRuns", runs);
    std::printf("this demo has run %d time(s) with this data directory\n", runs);

    // Run returns only after FrameCounter has asked to quit, so the count printed next covers the
    // whole run.
    app.Run();
    std::printf("done after %lld frames\n", static_cast<long long>(Time::FrameCount()));
    return 0;
}
