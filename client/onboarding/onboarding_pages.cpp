// Registration of the sign-in pages.
#include "client/onboarding/onboarding_pages.h"

#include "client/onboarding/app_update_page_layout.h"
#include "client/onboarding/complete_profile_page.h"
#include "client/onboarding/keyboard_height_source.h"
#include "client/onboarding/login_page.h"
#include "client/onboarding/splash_page.h"
#include "client/onboarding/verify_otp_page.h"
#include "client/shell/page_registry.h"
#include "client/ui_toolkit/sprite_provider.h"

namespace Kelmir::UI {

void RegisterOnboardingPages() {
    DeviceKeyboardHeightSource::Install();
    PageRegistry::Register(
        UIPageType::SPLASH,
        [](Engine::GameObject* p) {
            // The fallback pictures every page loads through live from the first page on.
            SpriteProvider::EnsureInstance();
            return SplashPage::Create(p);
        },
        false);
    PageRegistry::Register(UIPageType::LOGIN, [](Engine::GameObject* p) { return LoginPage::Create(p); });
    PageRegistry::Register(UIPageType::VERIFYOTP,
                           [](Engine::GameObject* p) { return VerifyOTPPage::Create(p); });
    PageRegistry::Register(UIPageType::COMPLETEPROFILE,
                           [](Engine::GameObject* p) { return CompleteProfilePage::Create(p); });
    // The page itself refuses the back key on a forced update.
    PageRegistry::Register(UIPageType::APPUPDATE, BuildAppUpdatePage);
}

}  // namespace Kelmir::UI
