// Loopback REST fixture.
#include "tests/server/core/rest_fixture.h"

#include <cstdlib>
#include <future>

#include "server/api/dev_seed.h"
#include "tests/support/postgres/postgres_cluster.h"

namespace Kelmir::Server::Testing {

// Runs the REST service on a real loopback port for each test and offers helpers that talk to it
// over HTTP. SetUp joins the store, the listener, the service and the game backend, with the last
// two reading one store and one clock that the test moves. Post, SignIn and UserId go through the
// socket as a client would, while OnService hands work to the listener's scheduler to reach the
// store directly. TearDown stops the listener before it removes the data directory.
void RestFixture::SetUp() {
    dataDir = std::filesystem::temp_directory_path() /
              ("rest-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    std::string error;
    // LUDO_REST_DATABASE=postgres runs the REST cases on a fresh PostgreSQL database of the run's
    // cluster instead of SQLite in memory.
    std::string target = ":memory:";
    if (const char* db = std::getenv("LUDO_REST_DATABASE"); db && std::string(db) == "postgres") {
        target = Tests::PostgresCluster::FreshDatabase(&error);
        ASSERT_FALSE(target.empty()) << error;
    }
    store = Store::Open(target, &error);
    ASSERT_TRUE(store) << error;
    listener = std::make_unique<HttpListener>(ListenerConfig{});
    ASSERT_TRUE(listener->Start(&error)) << error;
    port = listener->Port();
    // The port is known only after Start, and publicUrl must be set before the seed data and the
    // service are given it.
    config.publicUrl = "http://127.0.0.1:" + std::to_string(port);
    config.dataDir = dataDir;
    auto clock = [this] { return now.load(); };
    SeedDevelopmentData(*store, config.publicUrl, now);
    rest = std::make_unique<RestService>(*store, config, clock);
    backend = std::make_unique<StoreGameBackend>(*store, clock);
    backend->SetReferrals(&rest->Referrals());
    listener->SetHandler([this](const HttpRequest& request) { return rest->Handle(request); });
    // Serving starts last because the handler dereferences rest, and because the seeding above
    // uses the store from the test's own thread.
    listener->RunInBackground();
}

void RestFixture::TearDown() {
    // GoogleTest calls TearDown even when an ASSERT ended SetUp early, so listener may still be
    // null.
    if (listener) listener->Stop();
    std::filesystem::remove_all(dataDir);
}

LoopbackResponse RestFixture::PostRaw(const std::string& op, const std::string& body,
                                      const HeaderList& headers) {
    return LoopbackPost(port, "/api/v1/" + op, body, headers);
}

Json RestFixture::Post(const std::string& op, const Json& body, const std::string& token) {
    auto response = PostRaw(op, body.dump(), {{"Authorization", token}});
    EXPECT_EQ(response.status, 200) << op;
    // A refusal also arrives with status 200 and says so in the envelope. A body that does not
    // parse becomes an empty object, so the caller's first lookup does not throw.
    Json envelope = Json::parse(response.body, nullptr, false);
    EXPECT_TRUE(envelope.is_object()) << op << ": " << response.body;
    return envelope.is_object() ? envelope : Json::object();
}

std::string RestFixture::OutboxCode(const std::string& mobile) {
    auto response = LoopbackGet(port, "/dev/otp?mobile=" + mobile);
    if (response.status != 200) return {};
    return Json::parse(response.body)["data"]["otp"].get<std::string>();
}

std::string RestFixture::SignIn(const std::string& mobile) {
    Json login = Post("auth/login", {{"mobile", mobile}});
    EXPECT_TRUE(login.value("success", false)) << login.dump();
    // Signed in where paid games are open.
    Json verified =
        Post("auth/verify-otp", {{"mobile", mobile}, {"otp", OutboxCode(mobile)}, {"state", "Karnataka"}});
    EXPECT_TRUE(verified.value("success", false)) << verified.dump();
    return verified["data"].value("auth_token", "");
}

int64_t RestFixture::UserId(const std::string& token) {
    return Post("profile/details", Json::object(), token)["data"].value("id", int64_t{0});
}

void RestFixture::OnService(const std::function<void()>& work) {
    std::promise<void> done;
    // A failed ASSERT inside work leaves only work, so done is still set and the caller goes on.
    listener->ServiceScheduler().Post([&] {
        work();
        done.set_value();
    });
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

}  // namespace Kelmir::Server::Testing
