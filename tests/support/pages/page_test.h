// PageTest: the one fixture under every page test. The real scenes on the manual clock against a
// loopback REST server whose answers a test sets per operation path (in turn, with a status or a
// delay, or picked from the request itself through `special`), with a recording host. It runs
// frames with loopback I/O between them until a condition holds (a frame limit is the watchdog),
// finds components in the loaded scenes, and counts the requests that went out. A derived fixture
// writes only its own SetUp: which pages, which build, which answers before the main scene.
// Header only: the test program links the client it drives.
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

class PageTest : public ::testing::Test {
public:
    // A successful answer's envelope around `data`.
    static std::string Ok(const std::string& data) {
        return R"({"success":true,"msg":"","err_code":"","data":)" + data + "}";
    }
    // A refusal's envelope with its message.
    static std::string Refused(const std::string& msg) {
        return R"({"success":false,"msg":")" + msg + R"(","err_code":"BAD_REQUEST"})";
    }

protected:
    // Answers chosen from the request itself, ahead of the routes (called under the lock).
    using Special =
        std::function<std::optional<TestHttpResponse>(const std::string& path, const TestHttpRequest&)>;

    // The first steps of every SetUp: no keys held, the scenes known, the server answering.
    void StartServer() {
        Engine::Input::Reset();
        App::RegisterScenes();
        http.SetHandler([this](const TestHttpRequest& request) { return Answer(request); });
    }
    // The build the client believes it is: its app type, whether real-money games are on, and
    // whether the REST client logs its traffic.
    void SetBuild(const std::string& appType, bool realMoney, bool logs = true) {
        auto config = std::make_shared<Networking::DataModels::BaseConfigData>();
        config->baseUrl = http.Url("/api/v1/");
        config->isLogsEnabled = logs;
        config->appType = appType;
        Networking::Session::SessionManager::GetInstance().SetAppConfig(config);
        SetRealMoney(realMoney);
    }
    void SetRealMoney(bool on) {
        auto init = std::make_shared<Networking::DataModels::InitData>();
        init->enable_rmg = on;
        // No lobby server in these tests: the socket's address stays empty.
        Networking::Session::SessionManager::GetInstance().SetInitData(init);
    }
    // Signed in by a stored token: the sign-in scene and the REST client's base address.
    void SignIn() {
        Engine::PlayerPrefs::SetString(Networking::Session::SessionManager::AuthTokenKey, "token");
        Engine::SceneManager::LoadScene(SceneManagement::AppSceneManager::AuthScene);
        app.StepFrames(2);
        Networking::APIManager::Instance->SetBaseConfig();
    }
    // The main scene, with the answers its first page asks for already routed.
    void EnterMainScene() {
        SceneManagement::AppSceneManager::LoadMainUIScene();
        app.StepFrames(3);
    }

    // One answer for a path (or for a path and the request's id, as a derived `special` reads it).
    void Route(const std::string& path, std::string body, int status = 200) {
        std::lock_guard lock(mutex);
        routes[path] = {{status, {}, std::move(body)}};
    }
    void Route(const std::string& path, std::string body, std::chrono::milliseconds delay) {
        std::lock_guard lock(mutex);
        routes[path] = {{200, {}, std::move(body), delay}};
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
        if (special)
            if (auto answer = special(key, request)) return *answer;
        return Routed(key).value_or(TestHttpResponse{404, {}, "{}"});
    }
    // The next routed answer for `key`, if any (under the lock).
    std::optional<TestHttpResponse> Routed(const std::string& key) {
        auto it = routes.find(key);
        if (it == routes.end() || it->second.empty()) return std::nullopt;
        TestHttpResponse answer = it->second.front();
        if (it->second.size() > 1) it->second.erase(it->second.begin());
        return answer;
    }

    // Frames with loopback I/O between them until pred() holds (watchdog: `frames`).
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
    int Requests(const std::string& op) const {
        int count = 0;
        for (const auto& request : http.Requests())
            if (request.target.find(op) != std::string::npos) ++count;
        return count;
    }
    std::vector<TestHttpRequest> RequestsTo(const std::string& op) const {
        std::vector<TestHttpRequest> out;
        for (const auto& request : http.Requests())
            if (request.target.find(op) != std::string::npos) out.push_back(request);
        return out;
    }
    UI::MainViewController* Controller() { return UI::MainViewController::Instance; }
    UI::UIPageType Top() { return UI::MainViewController::Instance->TopPage()->pageType; }
    std::string Toast() { return UI::UIToast::self ? UI::UIToast::self->messageTxt->text : ""; }

    TestApp app;
    FakeHostChannel host;
    LogRecorder log;
    Engine::EventSystem events;
    // Before the server: its thread may still be answering while the fixture is torn down. What a
    // derived fixture's `special` reads must live in the hook itself (or here) for the same reason.
    std::mutex mutex;
    std::map<std::string, std::vector<TestHttpResponse>> routes;
    Special special;
    TestHttpServer http;
};

}  // namespace Kelmir::Testing
