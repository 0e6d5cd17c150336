// StatusBarManager: the status bar is the host's; the client only asks for it.
#include "client/ui_toolkit/status_bar_manager.h"

#include <cstdint>

#include "client/host/host_channel.h"
#include "engine/core/log.h"

namespace Kelmir::UI {

void StatusBarManager::ToggleStatusBar(bool show) {
    auto* host = Native::HostChannel::Current();
    if (!host) {
        Engine::Log::Warning(std::string("ToggleStatusBar : no host to ") + (show ? "show" : "hide") +
                             " the status bar");
        return;
    }
    host->Call(HostMethod, {std::int32_t{show ? 1 : 0}});
}

}  // namespace Kelmir::UI
