// SignedInPageTest: the real main scene with every page registered, signed in with a wallet,
// against a loopback REST server whose answers a test sets per operation path (or picks from the
// request itself through `special`), with a recording host, on the manual clock. The pages' tests
// of the wallet and the profile derive from it. Header only: the test program links the client.
// Thread safety: main thread only (the server's handler takes the lock).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "client/backend/api_manager.h"
#include "client/backend/session_manager.h"
#include "client/shell/app_scene_manager.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/ui_toast.h"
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

namespace Kelmir::Testing {

class SignedInPageTest : public ::testing::Test {
protected:
    // Answers chosen from the request itself, ahead of the routes (called under the lock).
    using Special =
        std::function<std::optional<TestHttpResponse>(const std::string& path, const TestHttpRequest&)>;

    void SetUp() override {
        Engine::Input::Reset();
        App::RegisterScenes();
        http.SetHandler([this](const TestHttpRequest& request) { return Answer(request); });
        SetBuild("desktop", true);
        Networking::Session::SessionManager::GetInstance().SetWalletdata(nullptr);
        Engine::PlayerPrefs::SetString(Networking::Session::SessionManager::AuthTokenKey, "token");
        Engine::SceneManager::LoadScene(SceneManagement::AppSceneManager::AuthScene);
        app.StepFrames(2);
        Networking::APIManager::Instance->SetBaseConfig();
        Route("profile/details", Ok("{}"));
        Route("menu/home", Ok("{}"));
        Route("wallet/details", Ok(R"({"total_balance":1162.5,"main_balance":150,"win_balance":12.5,)"
                                   R"("cashback_balance":0,"bonus_balance":1000})"));
        SceneManagement::AppSceneManager::LoadMainUIScene();
        app.StepFrames(3);
        Settle();
    }

    // A successful answer's envelope around `data`.
    static std::string Ok(const std::string& data) {
        return R"({"success":true,"msg":"","err_code":"","data":)" + data + "}";
    }

    // The build the client believes it is: its app type and whether real-money games are on.
    void SetBuild(const std::string& appType, bool realMoney) {
        auto& session = Networking::Session::SessionManager::GetInstance();
        auto config = std::make_shared<Networking::DataModels::BaseConfigData>();
        config->baseUrl = http.Url("/api/v1/");
        config->isLogsEnabled = true;
        config->appType = appType;
        session.SetAppConfig(config);
        auto init = std::make_shared<Networking::DataModels::InitData>();
        init->enable_rmg = realMoney;
        session.SetInitData(init);
    }
    void Route(const std::string& path, std::string body, int status = 200) {
        std::lock_guard lock(mutex);
        routes[path] = {status, {}, std::move(body)};
    }
    TestHttpResponse Answer(const TestHttpRequest& request) {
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
            DrainFor(std::chrono::milliseconds(2));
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
    // How many requests, and which, went to a target containing `op`.
    int Requests(const std::string& op) {
        int count = 0;
        for (const auto& request : http.Requests())
            if (request.target.find(op) != std::string::npos) ++count;
        return count;
    }
    std::vector<TestHttpRequest> RequestsTo(const std::string& op) {
        std::vector<TestHttpRequest> out;
        for (const auto& request : http.Requests())
            if (request.target.find(op) != std::string::npos) out.push_back(request);
        return out;
    }
    UI::UIPageType Top() { return UI::MainViewController::Instance->TopPage()->pageType; }
    std::string Toast() { return UI::UIToast::self ? UI::UIToast::self->messageTxt->text : ""; }

    TestApp app;
    FakeHostChannel host;
    LogRecorder log;
    Engine::EventSystem events;
    // Before the server: its thread may still be answering while the fixture is torn down. What a
    // derived fixture's `special` reads must live in the hook itself for the same reason.
    std::mutex mutex;
    std::map<std::string, TestHttpResponse> routes;
    Special special;
    TestHttpServer http;
};

}  // namespace Kelmir::Testing
