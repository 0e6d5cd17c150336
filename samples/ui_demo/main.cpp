// ui-demo: the engine's widget demo scene, in a window or headless (see AppHost for the flags).
#include <cstdio>

#include "engine/core/scene_manager.h"
#include "engine/driver/app_host.h"
#include "samples/ui_demo/ui_demo_scene.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = Kelmir::Engine::AppHost::Options::FromArgs(argc, argv, &error);
    if (!error.empty()) {
        std::fprintf(stderr, "ui-demo: %s\n", error.c_str());
        return 2;
    }
    options.windowTitle = "Kelmir UI demo";
    Kelmir::Engine::AppHost host(options);
    return host.Run([] {
        Kelmir::Samples::RegisterUiDemoScene();
        Kelmir::Engine::SceneManager::LoadScene(Kelmir::Samples::UiDemoSceneName);
    });
}
