// The client program's start-up and frame loop, shared by ludo-client and the test programs.
#include "desktop/client_program.h"

#include <iostream>
#include <string>

#include "client/backend/session_manager.h"
#include "client/host/host_channel.h"
#include "client/shell/app_scene_manager.h"
#include "client/socket/client_limits.h"
#include "client/style/style.h"
#include "desktop/desktop_host.h"
#include "desktop/scenes.h"
#include "engine/core/scene_manager.h"
#include "engine/driver/app_host.h"
#include "engine/net/net_settings.h"

namespace Kelmir::App {

int RunClientProgram(const char* program, int argc, char** argv, const std::function<void()>& beforeRun) {
    std::string error;
    auto options = Engine::AppHost::Options::FromArgs(argc, argv, &error);
    if (!error.empty()) {
        std::cerr << program << ": " << error << "\n";
        return 2;
    }
    Networking::ClientLimits::Apply();
    Desktop::DesktopHostConfig config;
    config.headless = options.headless;
    if (!config.ApplyArgs(argc, argv, &error)) {
        std::cerr << program << ": " << error << "\n";
        return 2;
    }
    // Every web request and socket verifies the service's certificate against the system's
    // authorities and, for a private deployment, this file's.
    if (!config.caFile.empty()) Engine::Net::NetSettings::SetExtraCaFile(config.caFile.string());
    Engine::Net::NetSettings::SetPinnedPublicKeys(config.pinnedPublicKeys);
    Desktop::DesktopHost host(config);
    // In development the host reads the code for the number being verified from the outbox.
    host.verifyingNumber = [] {
        const auto& request = Networking::Session::SessionManager::GetInstance().OTPLoginRequest();
        return request ? request->mobile : std::string();
    };
    Native::HostChannel::SetCurrent(&host);
    RegisterScenes();
    if (beforeRun) beforeRun();

    options.windowTitle = Style::ProductName;
    Engine::AppHost app(options);
    int code = app.Run([] { Engine::SceneManager::LoadScene(SceneManagement::AppSceneManager::AuthScene); });
    Native::HostChannel::SetCurrent(nullptr);
    return code;
}

}  // namespace Kelmir::App
