// ludo-client: the client program. It starts in "Init" (the splash page) with the desktop host
// answering the client's host calls, and runs the frame loop.
//   --headless, --driver PORT, --clock manual|real, --data-dir DIR   (the engine's program flags)
//   --config FILE and the desktop host's flags (--base-url URL, --location-denied, ...)
#include <iostream>

#include "client/app/scenes.h"
#include "client/backend/session_manager.h"
#include "client/host/host_channel.h"
#include "client/match/client_limits.h"
#include "client/shell/app_scene_manager.h"
#include "desktop/desktop_host.h"
#include "engine/core/scene_manager.h"
#include "engine/driver/app_host.h"

int main(int argc, char** argv) {
    using namespace Kelmir;
    std::string error;
    auto options = Engine::AppHost::Options::FromArgs(argc, argv, &error);
    if (!error.empty()) {
        std::cerr << "ludo-client: " << error << "\n";
        return 2;
    }
    Networking::ClientLimits::Apply();
    Desktop::DesktopHostConfig config;
    config.headless = options.headless;
    if (!config.ApplyArgs(argc, argv, &error)) {
        std::cerr << "ludo-client: " << error << "\n";
        return 2;
    }
    Desktop::DesktopHost host(config);
    host.verifyingNumber = [] {
        const auto& request = Networking::Session::SessionManager::GetInstance().OTPLoginRequest();
        return request ? request->mobile : std::string();
    };
    Native::HostChannel::SetCurrent(&host);
    App::RegisterScenes();

    Engine::AppHost app(options);
    int code = app.Run([] { Engine::SceneManager::LoadScene(SceneManagement::AppSceneManager::AuthScene); });
    Native::HostChannel::SetCurrent(nullptr);
    return code;
}
