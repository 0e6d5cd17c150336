// MainSceneTest: the real main scene on the manual clock against a loopback REST server whose
// answers a test sets per operation path. It records every request, runs frames with loopback
// I/O between them until a condition holds (with a frame limit as the watchdog), and finds
// components in the loaded scenes. Header only: the test program links the client it drives.
// Thread safety: main thread only (the server's handler takes the lock).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "client/backend/api_manager.h"
#include "client/backend/session_manager.h"
#include "client/shell/app_scene_manager.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/page_registry.h"
#include "desktop/scenes.h"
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

class MainSceneTest : public ::testing::Test {
public:
    static std::string Ok(const std::string& data) {
        return R"({"success":true,"msg":"","err_code":"","data":)" + data + "}";
    }
    static std::string Refused(const std::string& msg) {
        return R"({"success":false,"msg":")" + msg + R"(","err_code":"BAD_REQUEST"})";
    }

protected:
    // Registers the pages under test (the registry is cleared first).
    virtual void RegisterPages() = 0;

    void SetUp() override {
        Engine::Input::Reset();
        App::RegisterScenes();
        UI::PageRegistry::Clear();
        RegisterPages();
        http.SetHandler([this](const TestHttpRequest& request) { return Answer(request); });
        auto& session = Networking::Session::SessionManager::GetInstance();
        auto config = std::make_shared<Networking::DataModels::BaseConfigData>();
        config->baseUrl = http.Url("/api/v1/");
        config->isLogsEnabled = true;
        session.SetAppConfig(config);
        session.SetInitData(std::make_shared<Networking::DataModels::InitData>());
        session.SetLobbyData(nullptr);
        Engine::PlayerPrefs::SetString(Networking::Session::SessionManager::AuthTokenKey, "token");
        Engine::SceneManager::LoadScene(SceneManagement::AppSceneManager::AuthScene);
        app.StepFrames(2);
        Networking::APIManager::Instance->SetBaseConfig();
        Route("profile/details", Ok("{}"));
        Route("wallet/details", Ok(R"({"total_balance":10})"));
        Route("menu/home", Ok(R"({"unread_notifications":0,"unread_tickets":0})"));
        SceneManagement::AppSceneManager::LoadMainUIScene();
        app.StepFrames(3);
        Settle();
    }
    void TearDown() override { Networking::Session::SessionManager::GetInstance().SetLobbyData(nullptr); }

    void Route(const std::string& path, std::string body) {
        std::lock_guard lock(mutex);
        routes[path] = {{200, {}, std::move(body)}};
    }
    // Answers in turn; the last one repeats.
    void RouteSequence(const std::string& path, std::vector<std::string> bodies) {
        std::lock_guard lock(mutex);
        auto& list = routes[path];
        list.clear();
        for (auto& body : bodies) list.push_back({200, {}, std::move(body)});
    }
    TestHttpResponse Answer(const TestHttpRequest& request) {
        std::lock_guard lock(mutex);
        std::string key = request.target.substr(request.target.find("/api/v1/") + 8);
        auto it = routes.find(key);
        if (it == routes.end() || it->second.empty()) return {404, {}, "{}"};
        TestHttpResponse answer = it->second.front();
        if (it->second.size() > 1) it->second.erase(it->second.begin());
        return answer;
    }
    std::vector<TestHttpRequest> RequestsTo(const std::string& path) const {
        std::vector<TestHttpRequest> out;
        for (const auto& request : http.Requests())
            if (request.target.find("/api/v1/" + path) != std::string::npos) out.push_back(request);
        return out;
    }
    // Runs frames with loopback I/O between them until pred() holds (watchdog: `frames`).
    bool Pump(const std::function<bool()>& pred, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (pred()) return true;
            app.StepFrames(1);
            DrainFor(std::chrono::milliseconds(2));
        }
        return pred();
    }
    void Settle(int frames = 30) {
        Pump([] { return false; }, frames);
    }
    template <class T>
    T* Find() {
        for (auto* scene : Engine::SceneManager::LoadedScenes())
            for (auto* root : scene->RootObjects())
                for (auto* c : root->GetComponentsInChildren<T>(true)) return c;
        return nullptr;
    }
    UI::MainViewController* Controller() { return UI::MainViewController::Instance; }

    TestApp app;
    FakeHostChannel host;
    LogRecorder log;
    Engine::EventSystem events;
    TestHttpServer http;
    std::mutex mutex;
    std::map<std::string, std::vector<TestHttpResponse>> routes;
};

}  // namespace Kelmir::Testing
