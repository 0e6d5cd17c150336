// MainSceneTest: the page fixture for one subsystem's pages: only the pages a test registers, a
// build with neither an app type nor real money, signed in and in the main scene with a modest
// wallet. Header only: the test program links the client it drives.
// Thread safety: main thread only.
#pragma once

#include "client/shell/page_registry.h"
#include "tests/support/pages/page_test.h"

namespace Kelmir::Testing {

class MainSceneTest : public PageTest {
protected:
    // Registers the pages under test (the registry is cleared first).
    virtual void RegisterPages() = 0;

    void SetUp() override {
        StartServer();
        UI::PageRegistry::Clear();
        RegisterPages();
        SetBuild("", false);
        Networking::Session::SessionManager::GetInstance().SetLobbyData(nullptr);
        SignIn();
        Route("profile/details", Ok("{}"));
        Route("wallet/details", Ok(R"({"total_balance":10})"));
        Route("menu/home", Ok(R"({"unread_notifications":0,"unread_tickets":0})"));
        EnterMainScene();
        Settle();
    }
    void TearDown() override { Networking::Session::SessionManager::GetInstance().SetLobbyData(nullptr); }

    void Settle(int frames = 30) { PageTest::Settle(frames); }
};

}  // namespace Kelmir::Testing
