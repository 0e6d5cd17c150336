// The fixture of the wallet pages' tests: the real main scene against a loopback REST server
// with canned answers by path and a recording host, on the manual clock.
#pragma once

#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include "client/backend/api_manager.h"
#include "client/backend/session_manager.h"
#include "client/host/native_platform_communicator.h"
#include "client/lobby/home_page.h"
#include "client/shell/app_scene_manager.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/page_registry.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "client/wallet/ui_add_money_page.h"
#include "client/wallet/ui_wallet_page.h"
#include "desktop/scenes.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input.h"
#include "tests/host/fake_host_channel.h"
#include "tests/support/core/log_recorder.h"
#include "tests/support/core/test_app.h"
#include "tests/support/net/test_http_server.h"
#include "tests/support/net/wait_for.h"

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

class WalletPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Input::Reset();
        App::RegisterScenes();
        http.SetHandler([this](const Testing::TestHttpRequest& request) { return Answer(request); });
        SetBuild("desktop", true);
        SessionManager::GetInstance().SetWalletdata(nullptr);
        Engine::PlayerPrefs::SetString(SessionManager::AuthTokenKey, "token");
        Engine::SceneManager::LoadScene(AppSceneManager::AuthScene);
        app.StepFrames(2);
        Networking::APIManager::Instance->SetBaseConfig();
        Route("profile/details", Ok("{}"));
        Route("menu/home", Ok("{}"));
        Route("wallet/details", Ok(R"({"total_balance":1162.5,"main_balance":150,"win_balance":12.5,)"
                                   R"("cashback_balance":0,"bonus_balance":1000})"));
        AppSceneManager::LoadMainUIScene();
        app.StepFrames(3);
        Settle();
    }

    void SetBuild(const std::string& appType, bool realMoney) {
        auto& session = SessionManager::GetInstance();
        auto config = std::make_shared<Models::BaseConfigData>();
        config->baseUrl = http.Url("/api/v1/");
        config->isLogsEnabled = true;
        config->appType = appType;
        session.SetAppConfig(config);
        auto init = std::make_shared<Models::InitData>();
        init->enable_rmg = realMoney;
        session.SetInitData(init);
    }
    void Route(const std::string& path, std::string body, int status = 200) {
        std::lock_guard lock(mutex);
        routes[path] = {status, {}, std::move(body)};
    }
    TestHttpResponse Answer(const Testing::TestHttpRequest& request) {
        std::lock_guard lock(mutex);
        std::string key = request.target.substr(request.target.find("/api/v1/") + 8);
        if (special)
            if (auto answer = special(key, request)) return *answer;
        if (routes.count(key)) return routes[key];
        return {404, {}, "{}"};
    }
    // Frames with loopback I/O between them until pred() holds (watchdog: 600 frames).
    bool Pump(const std::function<bool()>& pred, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (pred()) return true;
            app.StepFrames(1);
            Testing::DrainFor(2ms);
        }
        return pred();
    }
    void Settle(int frames = 40) {
        Pump([] { return false; }, frames);
    }
    template <class T>
    T* Find() {
        for (auto* scene : Engine::SceneManager::LoadedScenes())
            for (auto* root : scene->RootObjects())
                for (auto* c : root->GetComponentsInChildren<T>(true)) return c;
        return nullptr;
    }
    int Requests(const std::string& op) {
        int count = 0;
        for (const auto& request : http.Requests())
            if (request.target.find(op) != std::string::npos) ++count;
        return count;
    }
    std::vector<Testing::TestHttpRequest> RequestsTo(const std::string& op) {
        std::vector<Testing::TestHttpRequest> out;
        for (const auto& request : http.Requests())
            if (request.target.find(op) != std::string::npos) out.push_back(request);
        return out;
    }
    int Checkouts() {
        int count = 0;
        for (const auto& call : host.calls) count += call.method == "LaunchWebPaymentView";
        return count;
    }
    UIPageType Top() { return MainViewController::Instance->TopPage()->pageType; }
    std::string Toast() { return UIToast::self ? UIToast::self->messageTxt->text : ""; }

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

    Testing::TestApp app;
    Testing::FakeHostChannel host;
    Testing::LogRecorder log;
    Engine::EventSystem events;
    // Before the server: its thread may still be answering while the fixture is torn down.
    std::mutex mutex;
    std::map<std::string, TestHttpResponse> routes;
    Testing::TestHttpServer http;
    // Answers chosen from the request itself, ahead of the routes (under the same lock).
    std::function<std::optional<TestHttpResponse>(const std::string& path, const Testing::TestHttpRequest&)>
        special;
};

}  // namespace Kelmir::UI
