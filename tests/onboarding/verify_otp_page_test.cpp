// The code page in the real sign-in scene against a loopback REST server: one verification in
// flight however it is started, and no answer acted on once the page is no longer shown.
#include <gtest/gtest.h>

#include "client/onboarding/onboarding_pages.h"
#include "client/onboarding/verify_otp_page.h"
#include "client/shell/auth_view_controller.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "tests/support/pages/main_scene_test.h"

namespace Kelmir::UI {
namespace {

class VerifyOTPPageTest : public Testing::MainSceneTest {
protected:
    void RegisterPages() override { RegisterOnboardingPages(); }

    // The sign-in scene without a stored login, on the code page for a requested number.
    VerifyOTPPage* OpenCodePage() {
        Engine::PlayerPrefs::DeleteKey(Networking::Session::SessionManager::AuthTokenKey);
        auto request = std::make_shared<Networking::DataModels::OTPLogin>();
        request->mobile = "9876500077";
        Networking::Session::SessionManager::GetInstance().SetPreOTPData(request);
        Engine::SceneManager::LoadScene(SceneManagement::AppSceneManager::AuthScene);
        app.StepFrames(3);
        Settle();
        AuthViewController::Instance->ShowPage(UIPageType::VERIFYOTP);
        Settle(2);
        return Find<VerifyOTPPage>();
    }
    // Answers verifications after a while, so that they are in flight across frames.
    void RouteSlowRefusal(const std::string& msg) {
        std::lock_guard lock(mutex);
        routes["auth/verify-otp"] = {{200, {}, Refused(msg), std::chrono::milliseconds(150)}};
    }
    int Verifications() { return static_cast<int>(RequestsTo("auth/verify-otp").size()); }
};

TEST_F(VerifyOTPPageTest, TapsAndTheSmsCodeShareOneVerificationInFlight) {
    RouteSlowRefusal("Invalid OTP");
    auto* page = OpenCodePage();
    ASSERT_NE(page, nullptr);
    page->OnOtpCallback("4821");  // verifies on its own a second later
    page->OnVerifyOTPButtonClick();
    page->OnVerifyOTPButtonClick();
    app.StepSeconds(1.5);
    ASSERT_TRUE(Pump([&] { return !UILoadingScreen::IsVisible(); }));
    Settle(10);
    EXPECT_EQ(Verifications(), 1);
    EXPECT_EQ(UIToast::self->messageTxt->text, "Invalid OTP");

    // Once answered, the next tap verifies again.
    page->OnVerifyOTPButtonClick();
    ASSERT_TRUE(Pump([&] { return Verifications() == 2 && !UILoadingScreen::IsVisible(); }));
}

TEST_F(VerifyOTPPageTest, AnAnswerForAPageNoLongerShownIsDropped) {
    RouteSlowRefusal("Please request an OTP first");
    auto* page = OpenCodePage();
    ASSERT_NE(page, nullptr);
    page->otpInp->SetText("4821");
    page->OnVerifyOTPButtonClick();
    ASSERT_TRUE(UILoadingScreen::IsVisible());
    // The page goes while its answer is on the way (the loading screen is someone else's now).
    UILoadingScreen::Instance->Hide();
    AuthViewController::Instance->HideTopPage();
    ASSERT_FALSE(page->isActive());
    UILoadingScreen::Instance->Show("Loading...");
    ASSERT_TRUE(Pump([&] {
        return log.Contains("auth/verify-otp Failed") || log.Contains("auth/verify-otp Success");
    })) << log.Dump();
    Settle(5);
    EXPECT_NE(UIToast::self->messageTxt->text, "Please request an OTP first");
    EXPECT_TRUE(UILoadingScreen::IsVisible()) << "the page that is gone leaves the loading screen alone";
}

}  // namespace
}  // namespace Kelmir::UI
