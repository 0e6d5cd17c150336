// VerifyOTPPage: the code entry, verification, resend countdown and routing.
#include "client/onboarding/verify_otp_page.h"

#include "client/backend/api_manager.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/profile_status.h"
#include "client/backend/session_manager.h"
#include "client/host/native_platform_communicator.h"
#include "client/onboarding/login_routing.h"
#include "client/shell/app_scene_manager.h"
#include "client/shell/auth_view_controller.h"
#include "client/shell/generic_popup.h"
#include "client/shell/page_text_entry.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "client/style/onboarding_style.h"
#include "client/ui_toolkit/kelmir_input_field.h"
#include "engine/core/log.h"

namespace Kelmir::UI {

using Engine::Log;
using Networking::APIManager;
using Networking::Session::ProfileStatus;
using Networking::Session::SessionManager;
namespace Models = Networking::DataModels;

namespace {

void HideLoading() {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Hide();
}

// A null `r` stands for an answer that could not be parsed and logs as status False with an empty
// code and message. A parsed success that carries no data also ends up here and logs status True.
void LogRefusal(const Models::RootResponse<Models::VerifyOTPResponse>* r) {
    Log::Error("Success: status = " + std::string(r && r->success ? "True" : "False") +
               " err =" + (r ? r->err_code : std::string()) + "  message = " + (r ? r->msg : std::string()));
}

}  // namespace

// The markup colours and bolds only the remaining time, so 30 gives "Resend OTP in" followed by a
// highlighted "30 Sec".
std::string VerifyOTPPage::CountdownText(int seconds) {
    return "Resend OTP in <b><color=#FFC700>" + std::to_string(seconds) + " Sec</color> </b> ";
}

// Both this and Start run setOtpData. It can run twice in a row because it stops the countdown
// already under way before starting another.
void VerifyOTPPage::Show() {
    UIPageBase::Show();
    setOtpData();
}

void VerifyOTPPage::Start() {
    UIPageBase::Start();
    setOtpData();
}

// Raising the generation makes StillShown false for every answer still on its way. Those answers
// return before they clear `verifying`, so it has to be cleared here, or the page would refuse
// every verification the next time it is shown.
void VerifyOTPPage::OnDisable() {
    UIPageBase::OnDisable();
    ++shownGeneration;
    verifying = false;
}

// The generation alone tells apart two showings of the same page: a request sent in showing 3 must
// not act on showing 4, although the page is active again by then.
bool VerifyOTPPage::StillShown(int generation) const {
    return generation == shownGeneration && IsActiveAndEnabled();
}

// The number comes from the login request kept in the session, not from a field of this page;
// without a request it is empty.
std::string VerifyOTPPage::RequestedMobile() const {
    const auto& request = SessionManager::GetInstance().OTPLoginRequest();
    return request ? request->mobile : std::string();
}

// Puts the page in its waiting state: listening for a code, empty entry, countdown from the top.
// It runs on showing and again after each successful resend. The listener holds a Ref and checks
// it, since a code may arrive after the page is destroyed.
void VerifyOTPPage::setOtpData() {
    Engine::Ref<VerifyOTPPage> self(this);
    Native::NativePlatformCommunicator::ListenForOTP([self](const std::string& otp) {
        if (self) self->OnOtpCallback(otp);
    });
    if (mobileText)
        mobileText->SetText("We have sent 4 Digit verification code\nto your mobile number<b>+91 " +
                            RequestedMobile() + " </b>");
    if (otpInp) otpInp->SetText("");
    // Two countdowns running together would overwrite each other's label, and the older one would
    // enable the button too early.
    if (countdown) StopRoutine(countdown);
    if (IsActiveAndEnabled()) countdown = StartRoutine(ResendCountdown());
}

void VerifyOTPPage::SetResendText(const std::string& text) {
    if (!resendButton) return;
    if (auto* label = resendButton->GetComponentInChildren<Engine::Text>(true)) label->SetText(text);
}

// Keeps the resend button disabled for ResendSeconds, rewriting its label once a second, then
// enables it and restores the plain label.
Engine::Routine VerifyOTPPage::ResendCountdown() {
    SetResendText("Resend OTP");
    if (resendButton) resendButton->interactable = false;
    // With ResendSeconds at 30, i = 0 shows 30 and i = 29 shows 1. The last wait follows the 1, so
    // 0 is never shown.
    for (int i = 0; i < ResendSeconds; ++i) {
        SetResendText(CountdownText(ResendSeconds - i));
        co_await Engine::WaitForSeconds(1);
    }
    if (resendButton) resendButton->interactable = true;
    SetResendText("Resend OTP");
}

// Fills the entry and schedules the verification one second later. A further code within that
// second replaces the text and restarts the wait, so the latest text is what gets sent.
void VerifyOTPPage::OnOtpCallback(const std::string& otp) {
    if (otpInp) otpInp->SetText(otp);
    // A code delivered twice (the host may hand the same SMS over again) verifies once.
    if (autoVerify) StopRoutine(autoVerify);
    if (IsActiveAndEnabled()) autoVerify = StartRoutine(VerifyAfterSecond());
}

Engine::Routine VerifyOTPPage::VerifyAfterSecond() {
    co_await Engine::WaitForSeconds(1);
    // The handle is dropped before the call because OnVerifyOTPButtonClick stops whatever
    // `autoVerify` holds, which here would be this very routine.
    autoVerify = {};
    OnVerifyOTPButtonClick();
}

// Shared by the button and the automatic path. It sends the code with the number, push token and
// location from the session; the answer then goes through LoginRouting::Accept to processLogin.
void VerifyOTPPage::OnVerifyOTPButtonClick() {
    if (!APIManager::Instance) return;
    // The code is verified once: a tap takes over a pending automatic verification, and nothing
    // more is sent while an answer is awaited.
    if (autoVerify) {
        StopRoutine(autoVerify);
        autoVerify = {};
    }
    if (verifying) {
        Log::Warning("VerifyOTPPage : a verification is already in flight");
        return;
    }
    // Set before the request goes out so that a second tap finds it. Either callback clears it, or
    // OnDisable does when the page goes away first.
    verifying = true;
    const int generation = shownGeneration;
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
    auto& session = SessionManager::GetInstance();
    Models::VerifyOTP request;
    request.otp = otpInp ? otpInp->text() : std::string();
    request.mobile = RequestedMobile();
    // Device details and location are optional: when the session has none, the request keeps its
    // default values for those fields.
    if (const auto& device = session.DeviceDetails()) request.fcm_token = device->fcm_token;
    if (const auto& location = session.LocationData()) {
        request.state = location->state;
        request.latitude = location->latitude;
        request.longitude = location->longitude;
    }
    Engine::Ref<VerifyOTPPage> self(this);
    APIManager::Instance->VerifyOTP(
        request,
        [self, generation](const std::string& text) {
            // This check comes before anything is touched, because `verifying` may by now belong
            // to a newer request from a later showing.
            if (!self || !self->StillShown(generation)) {
                Log::Warning("VerifyOTPPage : verification answer for a page no longer shown dropped");
                return;
            }
            // Cleared before the answer is judged, so that the user can correct a refused code and
            // try again.
            self->verifying = false;
            HideLoading();
            auto response = Models::RootResponse<Models::VerifyOTPResponse>::FromJson(text);
            // A success without data counts as a refusal, since the data is dereferenced just
            // below.
            if (!response || !response->success || !response->data) {
                UIToast::ShowError(response ? response->msg : std::string());
                LogRefusal(response ? &*response : nullptr);
                return;
            }
            // `response` is local to this callback, so the data moves into shared ownership to
            // stay alive until Accept calls back.
            auto data = std::make_shared<Models::VerifyOTPResponse>(std::move(*response->data));
            LoginRouting::Accept(data, false, [self, data] {
                if (self) self->processLogin(data);
            });
        },
        [self, generation](const std::string& message) {
            if (!self || !self->StillShown(generation)) {
                Log::Warning("VerifyOTPPage : verification failure for a page no longer shown dropped");
                return;
            }
            self->verifying = false;
            HideLoading();
            Log::Error(message);
            UIToast::ShowError(message);
        });
}

void VerifyOTPPage::processLogin(const std::shared_ptr<Models::VerifyOTPResponse>& data) {
    // Unlike the stored-login route, a fresh login reports no analytics event.
    LoginRouting::Route(data, false);
}

// Asks for a new code for the same number. A refusal or failure leaves the entry and the button as
// they are, so the user can tap again at once.
void VerifyOTPPage::OnResendOTPButton() {
    if (!APIManager::Instance) return;
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
    auto request = std::make_shared<Models::OTPLogin>();
    request->mobile = RequestedMobile();
    // The old request must be read before it is replaced: RequestedMobile takes the number from
    // the session, and setOtpData and the verification read it again from the new request.
    SessionManager::GetInstance().SetPreOTPData(request);
    Engine::Ref<VerifyOTPPage> self(this);
    const int generation = shownGeneration;
    APIManager::Instance->OTPLogin(
        *request,
        [self, generation](const std::string& text) {
            if (!self || !self->StillShown(generation)) {
                Log::Warning("VerifyOTPPage : resend answer for a page no longer shown dropped");
                return;
            }
            HideLoading();
            auto response = Models::RootResponse<>::FromJson(text);
            if (response && response->success) {
                UIToast::ShowSuccess(response->msg);
                // Clears the entry, which may hold the previous code, and starts a new 30-second
                // wait.
                self->setOtpData();
                return;
            }
            std::string msg = response ? response->msg : std::string();
            UIToast::ShowError(msg);
            Log::Error("Success: status = False err =" + (response ? response->err_code : std::string()) +
                       "  message = " + msg);
        },
        [self, generation](const std::string& message) {
            if (!self || !self->StillShown(generation)) return;
            HideLoading();
            UIToast::ShowError(message);
        });
}

// Builds the widgets first, then adds the page component and hands it the references that its
// methods use.
VerifyOTPPage* VerifyOTPPage::Create(Engine::GameObject* parent) {
    using namespace OnboardingStyle;
    using Engine::UiFactory;
    auto* root = PageRoot(parent, "VerifyOTPPage");
    Title(root, 150, "Verify your number");

    auto* card = CardPanel(root, "OtpCard", 400, 640);
    auto* heading = Label(card, "Heading", "Enter the code", 48, 38, Ink);
    heading->bold = true;
    auto* line = UiFactory::CreateText(card, "MobileText", "", 28, Muted);
    line->alignment = Engine::TextAnchor::UpperLeft;
    line->raycastTarget = false;
    line->rectTransform()->Place({0.5f, 1}, {0, -104}, {608, 96});

    auto* otp = Input<Utilities::KelmirInputField>(card, "OtpInput", "4 digit code", 220);
    otp->contentType = Engine::InputField::ContentType::IntegerNumber;
    otp->keyboardType = Engine::KeyboardType::NumberPad;
    // Matches the four digits promised by the placeholder and by the text in setOtpData; change
    // them together.
    otp->characterLimit = 4;
    if (auto* text = otp->textComponent.get()) {
        text->alignment = Engine::TextAnchor::MiddleCenter;
        text->fontSize = 48;
    }

    auto* verify = PrimaryButton(card, "VerifyOTPButton", "Verify", 356);
    auto* resend = UiFactory::CreateButton(card, "ResendButton", "Resend OTP", Card);
    UiFactory::Rect(resend->gameObject())->Place({0.5f, 1}, {0, -484}, {608, 88});
    if (auto* label = resend->GetComponentInChildren<Engine::Text>()) {
        label->color = Purple;
        label->fontSize = 30;
    }
    auto* back = UiFactory::CreateButton(root, "BackButton", "<", Purple);
    UiFactory::Rect(back->gameObject())->Place({0, 1}, {16, -24}, {88, 88});

    auto* page = root->AddComponent<VerifyOTPPage>();
    page->otpInp = otp;
    page->resendButton = resend;
    page->mobileText = line;
    Engine::BindClick(*verify, page, &VerifyOTPPage::OnVerifyOTPButtonClick,
                      "VerifyOTPPage.OnVerifyOTPButtonClick");
    Engine::BindClick(*resend, page, &VerifyOTPPage::OnResendOTPButton, "VerifyOTPPage.OnResendOTPButton");
    // The controller is looked up at the time of the click, so the listener captures nothing and
    // does nothing when there is no controller.
    back->onClick.AddListener(
        [] {
            if (AuthViewController::Instance) AuthViewController::Instance->HideTopPage();
        },
        "VerifyOTPPage.OnBackButton");
    EquipTextEntry(page);
    return page;
}

}  // namespace Kelmir::UI
