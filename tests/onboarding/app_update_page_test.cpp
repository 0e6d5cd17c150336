// The update page's install step in the real sign-in scene on the manual clock, with a host that
// answers only when the test says: a host that never answers leaves no frozen button, one that
// said it is installing may take as long as the user does, and a failure says why with Retry.
#include <gtest/gtest.h>

#include "client/host/host_channel.h"
#include "client/onboarding/app_update_page.h"
#include "client/onboarding/onboarding_pages.h"
#include "client/shell/app_scene_manager.h"
#include "client/shell/auth_view_controller.h"
#include "client/shell/page_registry.h"
#include "desktop/scenes.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/input.h"
#include "tests/host/fake_host_channel.h"
#include "tests/support/core/test_app.h"

namespace Kelmir::UI {
namespace {

// The fixture loads the sign-in scene, finds its update page and shows it, and the test then takes
// that one page through silence, a long install and a failure. Each stage starts from the state
// the one before it left, so their order matters. Requests leave through the fake host, which
// records them in calls, and answers come back as messages sent by HostAnswers. The page's time
// moves on only when the test steps the app.
class AppUpdatePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Input::Reset();
        App::RegisterScenes();
        // The registry is static, so whatever an earlier test registered is dropped before the
        // onboarding pages go in.
        PageRegistry::Clear();
        RegisterOnboardingPages();
        Engine::SceneManager::LoadScene(SceneManagement::AppSceneManager::AuthScene);
        app.StepFrames(2);
        // The page is not shown until ShowPage below, so the search passes true to find it while
        // still inactive.
        for (auto* scene : Engine::SceneManager::LoadedScenes())
            for (auto* root : scene->RootObjects())
                for (auto* found : root->GetComponentsInChildren<AppUpdatePage>(true)) page = found;
        ASSERT_NE(page, nullptr);
        AuthViewController::Instance->ShowPage(UIPageType::APPUPDATE);
        // A SHA-256 in hex is 64 characters long; the test expects this same string as the last
        // InstallApk argument.
        AppUpdatePage::expectedPackageSha256 = std::string(64, 'c');
    }
    // Each second is a frame of its own, so Seconds(3) gives the page three updates, not one long
    // one.
    void Seconds(int seconds) {
        for (int i = 0; i < seconds; ++i) app.StepFrames(1, 1.0);
    }
    // Both values are pasted into the JSON unescaped, so they must hold no quotes or backslashes.
    void HostAnswers(const std::string& status, const std::string& message) {
        Native::HostMessages::Send("NativePlatformCommunicator", "InstallApkResponse",
                                   R"({"status":")" + status + R"(","message":")" + message + R"("})");
        app.StepFrames(1);
    }
    bool InstallOffered() const { return page->installButton->interactable; }
    std::string Status() const { return page->installStatusText->text; }

    Testing::TestApp app;
    Testing::FakeHostChannel host;
    AppUpdatePage* page = nullptr;
};

TEST_F(AppUpdatePageTest, AnInstallIsWatchedUntilTheHostFirstAnswers) {
    page->OnInstallButton();
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls.back().method, "InstallApk");
    EXPECT_EQ(host.calls.back().args,
              (Native::HostArguments{Native::HostActivity{}, AppUpdatePage::appPath, std::string(64, 'c')}));
    EXPECT_FALSE(InstallOffered());
    const size_t calls = host.calls.size();
    page->OnInstallButton();
    EXPECT_EQ(host.calls.size(), calls) << "no second install while the first is unanswered";
    // The cast drops any fraction and the added second makes up for it: a limit of 10.5 would give
    // 11 steps.
    Seconds(static_cast<int>(AppUpdatePage::InstallAnswerSeconds) + 1);
    EXPECT_TRUE(InstallOffered()) << "a host that never answers freezes nothing";
    EXPECT_EQ(Status(), "The installer did not answer. Please try again.");

    page->OnInstallButton();
    HostAnswers("INSTALLING", "Installing the update...");
    // Had the INSTALLING answer not ended the wait, the button would be back well before three
    // times the limit.
    Seconds(static_cast<int>(AppUpdatePage::InstallAnswerSeconds) * 3);
    EXPECT_FALSE(InstallOffered()) << "the system's installer may wait on the user";
    EXPECT_EQ(Status(), "Installing the update...");

    HostAnswers("FAILED", "The update could not be installed: aborted by the user");
    EXPECT_TRUE(page->downloadPopup->ActiveInHierarchy());
    EXPECT_FALSE(page->installPopup->ActiveInHierarchy());
    EXPECT_EQ(page->errorText->text, "The update could not be installed: aborted by the user");
    EXPECT_TRUE(page->retryButton->ActiveInHierarchy());
}

}  // namespace
}  // namespace Kelmir::UI
