// The popup that asks for the location permission after the host reports it refused; its button
// opens the app's settings. The composition root hands it to the host bridge at start-up.
// Thread safety: main thread only.
#pragma once

namespace Kelmir::UI::Popup {

void ShowLocationPermissionPopup();

}  // namespace Kelmir::UI::Popup
