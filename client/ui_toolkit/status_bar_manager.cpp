// StatusBarManager: only the Android host has a system status bar.
#include "client/ui_toolkit/status_bar_manager.h"

namespace Kelmir::UI {

void StatusBarManager::ToggleStatusBar(bool show) {
#if defined(__ANDROID__)
    // The Android host clears or adds FullScreenFlag on its interface thread.
    (void)show;
#else
    (void)show;
#endif
}

}  // namespace Kelmir::UI
