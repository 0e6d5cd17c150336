// The KYC page: the PAN's state, its submission and the way to help.
#include "client/wallet/ui_kyc_detail_page.h"

#include "client/backend/api_manager.h"
#include "client/backend/data_models/pan_verify_request.h"
#include "client/backend/data_models/pan_verify_response.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/session_manager.h"
#include "client/host/native_platform_communicator.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "client/ui_toolkit/image_downloader.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::UI {

using Engine::Log;
using Networking::Session::SessionManager;
namespace Models = Networking::DataModels;

namespace {

// Shows one of two sections, the PAN on file or the field to enter one, according to the KYC
// details held in the session. Both a fetched profile and a verification answer reach the screen
// through setUserData, which reads the session, so the session must be updated before it is
// called. The profile listener lives from Show to Hide. Submitting checks the length, sends the
// PAN and, on success, stores the answer's details in the session before redrawing.
void HideLoading() {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Hide();
}

// Cuts blanks from both ends: " ABCDE1234F " has its first kept character at 1 and its last at 10,
// so 10 characters remain. A text of blanks alone returns early, because substr would throw on a
// start of npos.
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

// Wraps the status in a KycDetails so that the rule for a verified PAN stays in PanVerified alone.
bool UIKycDetailPage::PanDone(const std::string& panStatus) {
    Models::KycDetails kyc;
    kyc.pan_status = panStatus;
    return kyc.PanVerified();
}

// "ABCDE1234F" becomes "XXXXXX234F". Four characters or fewer are masked whole, which also keeps
// the unsigned size - 4 from wrapping round.
std::string UIKycDetailPage::MaskedPan(const std::string& pan) {
    if (pan.size() <= 4) return std::string(pan.size(), 'X');
    return std::string(pan.size() - 4, 'X') + pan.substr(pan.size() - 4);
}

void UIKycDetailPage::Show() {
    UIPageBase::Show();
    if (auto* controller = MainViewController::Instance) {
        // A second Show without a Hide between would otherwise leave two listeners, with only the
        // later one's id known for removal.
        if (profileListener) controller->OnProfileDataUpdated.RemoveListener(profileListener);
        Engine::Ref<UIKycDetailPage> self(this);
        profileListener = controller->OnProfileDataUpdated.AddListener([self] {
            if (self) self->ProfileDataUpdated();
        });
        // ProfileDataUpdated takes this screen down again, so the listener has to be in place
        // before the fetch starts.
        if (UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
        controller->FetchProfileDetails();
    }
    // What the session knows already, until the fresh profile arrives.
    setUserData();
}

void UIKycDetailPage::Hide() {
    UIPageBase::Hide();
    if (auto* controller = MainViewController::Instance; controller && profileListener)
        controller->OnProfileDataUpdated.RemoveListener(profileListener);
    // Zeroed so that a repeated Hide does not remove the same id twice.
    profileListener = 0;
}

void UIKycDetailPage::OnBackButton() {
    if (auto* controller = MainViewController::Instance) controller->HideTopPage();
    Hide();
}

void UIKycDetailPage::ProfileDataUpdated() {
    setUserData();
    HideLoading();
}

void UIKycDetailPage::setUserData() {
    const auto& user = SessionManager::GetInstance().UserData();
    // A missing user or missing details are read as a default KycDetails, so the lines below need
    // no further null checks for them.
    const Models::KycDetails kyc = user && user->kyc ? *user->kyc : Models::KycDetails{};
    // A PAN under review is on file too: it is not asked for again while the service looks at it.
    const bool verified = kyc.PanVerified();
    const bool done = verified || kyc.PanInReview();
    if (done) {
        if (panNumber) panNumber->text = MaskedPan(kyc.pan_no);
        if (panName) panName->text = kyc.pan_name;
        if (panStatusText) {
            panStatusText->text = verified ? "PAN verified" : "PAN under review";
            panStatusText->color = verified ? verifiedColor : reviewColor;
        }
    } else if (panNumberInput) {
        panNumberInput->SetTextWithoutNotify("");
    }
    // The two flags are opposites, so one section shows at a time.
    if (verifyPANSection) verifyPANSection->SetActive(!done);
    if (verifiedPANSection) verifiedPANSection->SetActive(done);
    auto* downloader = Networking::Utilities::ImageDownloader::GetInstance();
    // The picture comes last because this return ends the method; a step added below it would be
    // skipped for players without a picture.
    if (!downloader || !user || user->profile_pic.empty()) return;
    Engine::Ref<UIKycDetailPage> self(this);
    downloader->DownloadSprite(
        user->profile_pic,
        [self](bool, Engine::Sprite sprite) {
            // The download may finish after the page or its image is gone, so both are tested.
            if (self && self->profileImage) self->profileImage->sprite = sprite;
        },
        true);
}

void UIKycDetailPage::OnSubmitPANButtonClick() {
    const std::string pan = Trim(panNumberInput ? panNumberInput->text() : std::string());
    // Counted after trimming, so blanks around the PAN do not matter. Only the length is judged
    // here; the service decides on the rest.
    if (pan.size() != PanLength) {
        UIToast::ShowError("Please enter a valid pan number");
        return;
    }
    RequestPANVerification();
}

void UIKycDetailPage::RequestPANVerification() {
    auto* api = Networking::APIManager::Instance;
    if (!api || requesting) return;
    Models::PANVerifyRequest request;
    // Read and trimmed again from the field, so the request does not rely on the caller to pass
    // the checked text.
    request.pan_no = Trim(panNumberInput ? panNumberInput->text() : std::string());
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
    requesting = true;
    Engine::Ref<UIKycDetailPage> self(this);
    api->VerifyPAN(
        request,
        [self](const std::string& body) {
            if (self) self->requesting = false;
            HideLoading();
            auto answer = Models::RootResponse<Models::PANVerifyResponse>::FromJson(body);
            if (answer && answer->success && answer->data) {
                // The session comes first, since setUserData draws from it. It is updated even if
                // the page has gone, so that other readers of the session see the new state.
                SessionManager::GetInstance().SetKYCDetails(*answer->data);
                if (self) self->setUserData();
                // The right to withdraw follows the PAN: the wallet the other pages read says so next.
                if (auto* controller = MainViewController::Instance) controller->FetchWalletData();
                UIToast::ShowSuccess(answer->msg);
                return;
            }
            // An answer that could not be parsed has no message of its own, hence the fixed text.
            UIToast::ShowError(answer ? answer->msg : std::string("Something went wrong, please try again."));
        },
        [self](const std::string& message) {
            if (self) self->requesting = false;
            Log::Error("VerifyPAN failed : " + message);
            HideLoading();
            UIToast::ShowError(message);
        });
}

void UIKycDetailPage::OnHelpButton() {
    const auto& user = SessionManager::GetInstance().UserData();
    // The chat is opened under the user's id and token, so without a user there is nothing to open
    // it with.
    if (!user) return;
    Native::NativePlatformCommunicator::OpenSupportTicketChat(0, std::to_string(user->id), user->auth_token,
                                                              "");
}

}  // namespace Kelmir::UI
