// Shared set-up of the backend tests: an app on the manual clock with an "Init" and a "Main"
// scene, a registered APIManager pointed at a loopback base address, a clean session, and a
// frame pump with a watchdog for answers that travel over real sockets.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "client/backend/api_manager.h"
#include "client/backend/session_manager.h"
#include "tests/support/core/log_recorder.h"
#include "tests/support/core/test_app.h"

namespace Kelmir::Testing {

class BackendTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Points the session's host configuration (and the manager) at `baseUrl`.
    void Configure(const std::string& baseUrl, const std::string& appType = "");
    // Steps frames until pred() holds; fails the test when `limit` of real time passes first.
    bool PumpUntil(const std::function<bool()>& pred,
                   std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Steps frames for a short while to show that nothing more happens.
    void PumpFor(std::chrono::milliseconds duration);
    std::string ActiveSceneName() const;

    Networking::Session::SessionManager& session = Networking::Session::SessionManager::GetInstance();
    std::unique_ptr<TestApp> app;
    std::unique_ptr<LogRecorder> log;
    Networking::APIManager* api = nullptr;
};

// Records the outcome callbacks of one call.
struct Outcome {
    int successes = 0;
    int failures = 0;
    std::string body;
    std::string failure;

    Networking::APIManager::SuccessCallback OnSuccess() {
        return [this](const std::string& text) {
            ++successes;
            body = text;
        };
    }
    Networking::APIManager::FailureCallback OnFailed() {
        return [this](const std::string& text) {
            ++failures;
            failure = text;
        };
    }
    bool Done() const { return successes + failures > 0; }
};

}  // namespace Kelmir::Testing
