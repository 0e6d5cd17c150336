// StatusBarManager: shows or hides the phone's system status bar. The request goes to the host
// program as the call "ToggleStatusBar" with one 32-bit integer (1 show, 0 hide): the Android
// activity clears or adds the window's full-screen flag on its interface thread; the desktop host
// records the state. Without a host the request is logged and dropped.
// Thread safety: main thread only.
#pragma once

namespace Kelmir::UI {

class StatusBarManager {
public:
    static void ToggleStatusBar(bool show);
    // The host method, and the window flag the Android host sets to hide the bar.
    static constexpr const char* HostMethod = "ToggleStatusBar";
    static constexpr int FullScreenFlag = 1024;
};

}  // namespace Kelmir::UI
