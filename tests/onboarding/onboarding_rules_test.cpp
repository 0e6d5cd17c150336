// The sign-in pages' own rules: the version rule, the code-request checks, the texts of the
// countdown and the download, the profile form and the square crop.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "client/onboarding/app_update_page.h"
#include "client/onboarding/complete_profile_page.h"
#include "client/onboarding/keyboard_height_source.h"
#include "client/onboarding/login_page.h"
#include "client/onboarding/splash_page.h"
#include "client/onboarding/verify_otp_page.h"
#include "client/ui_toolkit/image_cropper.h"
#include "client/ui_toolkit/keyboard_listener.h"
#include "engine/ui/input.h"
#include "tests/support/core/test_app.h"

namespace {

using namespace Kelmir::UI;
using Due = SplashPage::UpdateDue;
using std::chrono::hours;

TEST(SplashVersionRule, CurrentSupportedAndUnknownVersions) {
    Kelmir::Networking::DataModels::InitData init;
    init.cur_ver = "1.4.0-RC";
    init.supported_versions = {"1.3.0", "1.2.0"};
    auto now = SplashPage::Clock::now();
    struct Case {
        const char* version;
        SplashPage::Clock::duration sincePrompt;
        Due due;
    } cases[] = {
        {"1.4.0-rc", hours(1), Due::None},     // equal but for letter case
        {"1.3.0", hours(10), Due::None},       // supported, prompted recently
        {"1.3.0", hours(30), Due::Optional},   // supported, prompt due
        {"1.3.0", hours(24), Due::None},       // exactly 24 hours is not more than 24
        {"1.3.0", hours(25), Due::Optional},   // a fresh install reads 25 hours ago
        {"1.3.0-RC", hours(30), Due::Forced},  // the supported list matches exactly
        {"0.9.0", hours(0), Due::Forced},      // neither: forced every time
        {"0.9.0", hours(1000), Due::Forced},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplashPage::CheckVersion(init, c.version, now - c.sincePrompt, now), c.due)
            << c.version << " after " << std::chrono::duration_cast<hours>(c.sincePrompt).count() << " h";
}

TEST(LoginChecks, InOrderWithTheNumberCountedInUtf16Units) {
    struct Case {
        const char* mobile;
        bool accepted, tnc;
        const char* problem;  // nullptr: the request goes out
    } cases[] = {
        {"987654321", true, true, "Please enter a valid mobile number"},
        {"98765432101", true, true, "Please enter a valid mobile number"},
        {"9876543210", false, false, "Please confirm your age and residance"},
        {"9876543210", true, false, "Please accept terms and conditions"},
        {"9876543210", true, true, nullptr},
        // Ten 16-bit units: eight digits and one character outside the basic plane (two units).
        {"98765432\xF0\x9F\x98\x80", true, true, nullptr},
        // Ten bytes but nine units: the length is not counted in bytes.
        {"9876543\xC3\xA9", true, true, "Please enter a valid mobile number"},
    };
    for (const auto& c : cases) {
        auto problem = LoginPage::CheckRequest(c.mobile, c.accepted, c.tnc);
        if (c.problem)
            EXPECT_EQ(problem.value_or("(none)"), c.problem) << c.mobile;
        else
            EXPECT_FALSE(problem) << c.mobile << ": " << *problem;
    }
}

TEST(OnboardingTexts, CountdownAndDownloadProgress) {
    EXPECT_EQ(VerifyOTPPage::CountdownText(30), "Resend OTP in <b><color=#FFC700>30 Sec</color> </b> ");
    EXPECT_EQ(AppUpdatePage::ProgressText(0.125f), "12 %");
    EXPECT_EQ(AppUpdatePage::ProgressText(0.375f), "38 %");
    EXPECT_EQ(AppUpdatePage::ProgressText(0.5f), "50 %");
    EXPECT_EQ(AppUpdatePage::ProgressText(1.0f), "100 %");
}

TEST(CompleteProfileChecks, BlankNamesAreRefusedBeforeSending) {
    EXPECT_EQ(CompleteProfilePage::CheckForm("   ", "Asha Rao").value_or(""),
              "Please enter a unique username");
    EXPECT_EQ(CompleteProfilePage::CheckForm("asha", " \t").value_or(""), "Please enter your full name.");
    EXPECT_FALSE(CompleteProfilePage::CheckForm(" asha ", "Asha Rao"));
}

TEST(ImageCropperTest, SquareCropIsResizedOverBlack) {
    // Left half red, right half transparent: a crop of the right half comes out black.
    Kelmir::Engine::Gfx::Image source(40, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) source.SetPixel(x, y, Kelmir::Engine::Gfx::Color{1, 0, 0, 1});
    auto left = ImageCropper::CropSquare(source, 0, 0, 20, 300);
    ASSERT_EQ(left.Width(), 300);
    ASSERT_EQ(left.Height(), 300);
    EXPECT_EQ(left.Pixels()[0], 255);
    EXPECT_EQ(left.Pixels()[3], 255);
    auto right = ImageCropper::CropSquare(source, 20, 0, 20, 300);
    EXPECT_EQ(right.Pixels()[0], 0);
    EXPECT_EQ(right.Pixels()[3], 255);
}

TEST(DeviceKeyboardHeightSourceTest, FansOutAndUnregistersWithTheLastListener) {
    using Kelmir::UI::Utilities::KeyboardListener;
    Kelmir::Testing::TestApp app;
    Kelmir::Engine::TouchScreenKeyboard::ReportHeight(500);
    auto& source = DeviceKeyboardHeightSource::Install();
    EXPECT_EQ(UIPageBase::keyboardSource, &source);
    std::vector<float> a, b;
    int first = source.AddListener([&](float h) { a.push_back(h); });
    int second = source.AddListener([&](float h) { b.push_back(h); });
    Kelmir::Engine::TouchScreenKeyboard::NoteFocus(true);
    app.StepFrames(1);
    EXPECT_EQ(a, (std::vector<float>{0, 500}));
    EXPECT_EQ(b, (std::vector<float>{0, 500}));
    source.RemoveListener(first);
    Kelmir::Engine::TouchScreenKeyboard::NoteFocus(false);
    app.StepFrames(1);
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(b, (std::vector<float>{0, 500, 0}));
    EXPECT_TRUE(KeyboardListener::keyboardListener);
    source.RemoveListener(second);
    EXPECT_FALSE(KeyboardListener::keyboardListener);
    Kelmir::Engine::TouchScreenKeyboard::ReportHeight(0);
    UIPageBase::keyboardSource = nullptr;
}

}  // namespace
