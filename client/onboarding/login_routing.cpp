// The shared routing of a verified login.
#include "client/onboarding/login_routing.h"

#include "client/backend/profile_status.h"
#include "client/backend/session_manager.h"
#include "client/host/native_platform_communicator.h"
#include "client/shell/app_scene_manager.h"
#include "client/shell/auth_view_controller.h"
#include "client/shell/generic_popup.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"

namespace Kelmir::UI {

using Networking::Session::ProfileStatus;
using Networking::Session::SessionManager;

// Takes a verified login through two separate steps. Accept records it in the session and, where a
// restriction notice can be shown, holds the caller's continuation back until the notice is
// confirmed. Route then picks the next screen from the account status, and only an active account
// reaches the main scene. A null login is ignored by both, and Accept does not run the
// continuation for it.
void LoginRouting::Accept(const Login& login, bool dismissable, const std::function<void()>& proceed) {
    if (!login) return;
    SessionManager::GetInstance().SetOTPLoginData(login);
    if (login->state_info.restricted && Popup::GenericPopup::Instance) {
        if (auto* popup = Popup::GenericPopup::Instance->Build("Location Blocked", login->state_info.msg,
                                                               dismissable)) {
            popup->SetYesButton("Okay", proceed)->ShowPopup(true);
            return;
        }
    }
    // Also reached for a restricted login when there is no popup instance or Build returns null,
    // so the flow does not stall without a notice.
    proceed();
}

void LoginRouting::Route(const Login& login, bool reportValidated) {
    if (!login) return;
    // Handled before the check for blocked accounts, since a new profile is not Active either and
    // would otherwise be refused.
    if (login->status == ProfileStatus::Created) {
        if (AuthViewController::Instance) AuthViewController::Instance->ShowPage(UIPageType::COMPLETEPROFILE);
        return;
    }
    if (login->status != ProfileStatus::Active) {
        UIToast::ShowError("This account is blocked.");
        return;
    }
    // The profile is put in the session before the scene load, the same order the profile form
    // follows after a successful submission.
    SessionManager::GetInstance().SetCompleteProfileData(login);
    if (reportValidated)
        Native::NativePlatformCommunicator::LogFirebaseAnalytics("LOGIN_VALIDATED", login->state_info.state);
    if (AuthViewController::Instance) AuthViewController::Instance->Hide();
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Show("Loading...");
    SceneManagement::AppSceneManager::LoadMainUIScene();
}

}  // namespace Kelmir::UI
