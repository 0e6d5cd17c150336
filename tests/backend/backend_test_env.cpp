// The backend tests' shared set-up.
#include "tests/backend/backend_test_env.h"

#include <thread>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"

namespace Kelmir::Testing {

using Engine::SceneManager;
namespace Models = Networking::DataModels;

// Builds and takes down the surroundings of each backend test. SetUp makes the app, the log
// recorder, two empty scenes, a cleared session and the APIManager; Configure then gives session
// and manager their base address, and the pump functions step frames while real network answers
// arrive. Configure and the pumps use `api`, `app` and `log`, so they work only between SetUp and
// TearDown.
void BackendTest::SetUp() {
    app = std::make_unique<TestApp>();
    Engine::Log::SetEnabled(true);
    log = std::make_unique<LogRecorder>();
    SceneManager::RegisterScene("Init", [](Engine::Scene&) {});
    SceneManager::RegisterScene("Main", [](Engine::Scene&) {});
    SceneManager::LoadScene("Main");
    app->StepFrames(1);

    // The session outlives every test: start each from nothing.
    session.SetAppConfig(nullptr);
    session.SetDeviceDetails(nullptr);
    session.SetUserLocation(nullptr);
    session.SetInitData(nullptr);
    session.SetCompleteProfileData(std::shared_ptr<Models::VerifyOTPResponse>());
    session.ClearAll();

    auto* object = Engine::GameObject::Create("APIManager");
    api = object->AddComponent<Networking::APIManager>();
    ASSERT_EQ(Networking::APIManager::Instance, api);
}

void BackendTest::TearDown() {
    // The app goes first, so the recorder is still there for anything logged while the app shuts
    // down.
    app.reset();
    log.reset();
    Engine::Log::SetEnabled(true);
}

void BackendTest::Configure(const std::string& baseUrl, const std::string& appType) {
    auto config = std::make_shared<Models::BaseConfigData>();
    config->baseUrl = baseUrl;
    config->isLogsEnabled = true;
    config->appType = appType;
    session.SetAppConfig(config);
    // Takes no argument, so the session must already hold the new configuration.
    api->SetBaseConfig();
}

bool BackendTest::PumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so one that already holds returns true without
    // stepping a frame, even with a limit of zero.
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            // Records a non-fatal failure, so the caller still gets false and can decide whether
            // to stop.
            ADD_FAILURE() << "watchdog: condition not met in " << limit.count() << " ms\n" << log->Dump();
            return false;
        }
        app->StepFrames(1);
        // Gives the network worker a moment; the frames themselves run on the manual clock.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void BackendTest::PumpFor(std::chrono::milliseconds duration) {
    auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline) {
        app->StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string BackendTest::ActiveSceneName() const {
    auto* scene = SceneManager::GetActiveScene();
    return scene ? scene->Name() : std::string();
}

}  // namespace Kelmir::Testing
