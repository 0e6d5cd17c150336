// The location permission request.
#include "client/shell/location_permission_popup.h"

#include "client/host/native_platform_communicator.h"
#include "client/shell/generic_popup.h"
#include "engine/core/log.h"

namespace Kelmir::UI::Popup {

// Depends on the surviving popup template. When that is missing the request is only logged, and
// when the copy fails nothing is shown.
void ShowLocationPermissionPopup() {
    auto* popupTemplate = GenericPopup::Instance;
    if (!popupTemplate) {
        Engine::Log::Error("UserLocationDenied : no popup template to ask for the permission");
        return;
    }
    // The last argument turns off dismissal by the background, and no second button is set, so the
    // settings button is the one way to close it.
    auto* popup = popupTemplate->Build("Permission Required",
                                       "Please enable location permission for this app in the Settings to "
                                       "continue using the application.",
                                       false);
    if (!popup) return;
    popup->SetYesButton("Go to settings", [] { Native::NativePlatformCommunicator::OpenAppSettings(); })
        ->ShowPopup(true);
}

}  // namespace Kelmir::UI::Popup
