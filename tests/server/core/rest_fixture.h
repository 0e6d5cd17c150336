// The REST service on a real loopback listener, with a clock the test moves by hand.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "server/api/rest_service.h"
#include "server/backend/store_game_backend.h"
#include "server/net/http_listener.h"
#include "server/store/store.h"
#include "tests/server/support/loopback_http.h"

namespace Kelmir::Server::Testing {

using Json = nlohmann::json;

class RestFixture : public ::testing::Test {
protected:
    static constexpr int64_t StartMs = 1'700'000'000'000;
    RestFixture() { config.dev = true; }

    void SetUp() override;
    void TearDown() override;
    // Override before SetUp runs (in the derived constructor) to change the service.
    RestConfig config;

    // The envelope of one POST; an answer that is not JSON fails the test.
    Json Post(const std::string& op, const Json& body = Json::object(), const std::string& token = {});
    LoopbackResponse PostRaw(const std::string& op, const std::string& body, const HeaderList& headers = {});
    std::string OutboxCode(const std::string& mobile);
    // Login, outbox, verify: the session token of the number's account.
    std::string SignIn(const std::string& mobile);
    int64_t UserId(const std::string& token);
    // Runs work on the service thread and waits for it (the store belongs to that thread).
    void OnService(const std::function<void()>& work);
    void Advance(int64_t ms) { now += ms; }

    std::atomic<int64_t> now{StartMs};
    std::filesystem::path dataDir;
    std::unique_ptr<Store> store;
    std::unique_ptr<HttpListener> listener;
    std::unique_ptr<RestService> rest;
    std::unique_ptr<StoreGameBackend> backend;
    uint16_t port = 0;
};

}  // namespace Kelmir::Server::Testing
