// The fixture of the wallet pages' tests: the signed-in main scene of SignedInPageTest with the
// add-money steps and the host's checkout calls.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "client/host/native_platform_communicator.h"
#include "client/lobby/home_page.h"
#include "client/shell/page_registry.h"
#include "client/shell/ui_loading_screen.h"
#include "client/wallet/ui_add_money_page.h"
#include "client/wallet/ui_wallet_page.h"
#include "tests/support/pages/signed_in_page_test.h"

namespace Kelmir::UI {

using Networking::Session::SessionManager;
using SceneManagement::AppSceneManager;
using Testing::TestHttpResponse;
namespace Models = Networking::DataModels;
using namespace std::chrono_literals;

inline std::string Ok(const std::string& data) {
    return R"({"success":true,"msg":"","err_code":"","data":)" + data + "}";
}

inline const std::string Order =
    Ok(R"({"id":42,"order_id":"ORDER_42","checkout_url":"http://127.0.0.1:9/checkout/cs_1"})");

class WalletPagesTest : public Testing::SignedInPageTest {
protected:
    int Checkouts() {
        int count = 0;
        for (const auto& call : host.calls) count += call.method == "LaunchWebPaymentView";
        return count;
    }
    UIAddMoneyPage* OpenAddMoney() {
        MainViewController::Instance->ShowPage(UIPageType::ADDMONEY);
        auto* page = Find<UIAddMoneyPage>();
        EXPECT_NE(page, nullptr);
        EXPECT_TRUE(Pump([&] { return page->walletAmount->text == " 1162.5"; })) << page->walletAmount->text;
        return page;
    }
    // Types `text`, waits a frame for the button's state and proceeds; true when the order request
    // went out.
    bool Proceed(UIAddMoneyPage* page, const std::string& text) {
        int before = Requests("payment/add-money");
        page->amountInput->SetText(text);
        app.StepFrames(1);
        page->OnProceedButton(false);
        return Pump([&] { return Requests("payment/add-money") > before && !UILoadingScreen::IsVisible(); });
    }
    void HostReports(const std::string& json) {
        Native::HostMessages::Send(Native::NativePlatformCommunicator::ObjectName, "WebViewAddMoneyResponse",
                                   json);
        Settle(5);
    }
};

}  // namespace Kelmir::UI
