// The stand-in checkout credits deposits without any money arriving, so ludo-server keeps it off
// every address but this machine's, as it does development mode; a production start without a
// payment gateway refuses to add money at all. Runs the real program on loopback and audits the
// books it wrote.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/digest.h"
#include "engine/core/log.h"
#include "server/store/session_region.h"
#include "server/store/store.h"
#include "tests/reliability/books_audit.h"
#include "tests/server/support/loopback_http.h"
#include "tests/server/support/server_process.h"

namespace Kelmir::Server::Testing {
namespace {

using nlohmann::json;

int64_t WallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Addresses that are not this machine's and that nothing here can listen on, so a service that
// wrongly accepted them still reaches no one.
TEST(StandInCheckout, IsRefusedOffLoopbackAsDevelopmentModeIs) {
    const std::vector<std::vector<std::string>> refused = {
        {"--stand-in-checkout", "--host", "192.0.2.1"},
        {"--stand-in-checkout", "--host", "2001:db8::1", "--public-url", "http://[2001:db8::1]:8080"},
    };
    Engine::Log::SetConsole(false);
    for (const auto& args : refused) {
        ServerProcess server;
        ServerOptions options;
        options.dev = false;
        options.extraArgs = args;
        EXPECT_FALSE(server.Start(options)) << args[2];
        EXPECT_NE(server.Error().find("--stand-in-checkout serves on a loopback address only"),
                  std::string::npos)
            << server.Error();
    }
}

// A production service signs no one in by itself (no SMS outbox), so the account and its session
// are written into the database before it starts.
class ProductionCheckout : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetConsole(false);
        dir = std::filesystem::temp_directory_path() / ("stand-in-checkout-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::string error;
        auto store = Store::Open((dir / "ludo.db").string(), &error);
        ASSERT_TRUE(store) << error;
        auto id = store->CreateUser("9123456789", "ACTIVE", WallMs());
        ASSERT_TRUE(id);
        ASSERT_TRUE(store->CreateSession(*id, Digest::Sha256Hex(token), WallMs()));
        // Signed in where adding money is allowed.
        SessionRegion(store->Db(), [](const std::string&) {
            return false;
        }).SignedIn(*id, Digest::Sha256Hex(token), {"Karnataka"}, WallMs());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    bool Start(std::vector<std::string> args) {
        ServerOptions options;
        options.dev = false;
        options.memoryDatabase = false;
        options.dataDir = dir;
        options.extraArgs = std::move(args);
        return server.Start(options);
    }
    json AddMoney() {
        auto answer = LoopbackPost(server.Port(), "/api/v1/payment/add-money", json{{"amount", 500}}.dump(),
                                   {{"Authorization", token}});
        return json::parse(answer.body, nullptr, false);
    }

    const std::string token = std::string(64, 'a');
    std::filesystem::path dir;
    ServerProcess server;
};

TEST_F(ProductionCheckout, WithoutAGatewayAddingMoneyIsUnavailable) {
    ASSERT_TRUE(Start({})) << server.Error();
    json refused = AddMoney();
    EXPECT_EQ(refused.value("err_code", ""), "PAYMENT_UNAVAILABLE") << refused.dump();
    EXPECT_EQ(LoopbackGet(server.Port(), "/checkout/cs_" + std::string(32, '0')).status, 404);
    EXPECT_EQ(server.Stop(), 0);
    Books books = AuditBooks(dir / "ludo.db");
    EXPECT_TRUE(books.balanced) << books.problems;
}

// On this machine the stand-in still opens orders, for trying the flow out.
TEST_F(ProductionCheckout, OnLoopbackTheStandInOpensAnOrder) {
    ASSERT_TRUE(Start({"--stand-in-checkout", "--host", "127.0.0.1"})) << server.Error();
    json order = AddMoney();
    ASSERT_TRUE(order.value("success", false)) << order.dump();
    EXPECT_EQ(order["data"].value("checkout_url", "").rfind(server.Url() + "/checkout/cs_", 0), 0u);
    EXPECT_EQ(server.Stop(), 0);
    Books books = AuditBooks(dir / "ludo.db");
    EXPECT_TRUE(books.balanced) << books.problems;
}

}  // namespace
}  // namespace Kelmir::Server::Testing
