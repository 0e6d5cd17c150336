// SignedInPageTest: the page fixture with every page registered, a desktop build with real money,
// signed in and in the main scene with a wallet of every kind of balance. The pages' tests of the
// wallet and the profile derive from it. Header only: the test program links the client.
// Thread safety: main thread only.
#pragma once

#include "tests/support/pages/page_test.h"

namespace Kelmir::Testing {

class SignedInPageTest : public PageTest {
protected:
    void SetUp() override {
        StartServer();
        SetBuild("desktop", true);
        Networking::Session::SessionManager::GetInstance().SetWalletdata(nullptr);
        SignIn();
        Route("profile/details", Ok("{}"));
        Route("menu/home", Ok("{}"));
        Route("wallet/details", Ok(R"({"total_balance":1162.5,"main_balance":150,"win_balance":12.5,)"
                                   R"("cashback_balance":0,"bonus_balance":1000})"));
        EnterMainScene();
        Settle();
    }
};

}  // namespace Kelmir::Testing
