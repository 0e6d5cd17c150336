// StatusBarManager: shows or hides the phone's system status bar (the window's full-screen flag,
// set on the host's interface thread). Other platforms have no such bar and nothing happens.
// Thread safety: main thread only.
#pragma once

namespace Kelmir::UI {

class StatusBarManager {
public:
    static void ToggleStatusBar(bool show);
    // The window flag the Android host sets to hide the bar.
    static constexpr int FullScreenFlag = 1024;
};

}  // namespace Kelmir::UI
