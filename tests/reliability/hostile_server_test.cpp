// The client's match stack (game socket, match controller, match state store and board) against a
// game server on 127.0.0.1 that sends anything at all: garbage, invalid UTF-8, oversized and deeply
// nested frames, wrong types in every field of every match record, events out of order and a flood.
// Whatever arrives, every frame returns, nothing crashes, the store and the board stay bounded, no
// credential reaches the log, and a frame over the limit fails the connection so that it reopens.
// Game time comes from the manual clock; WaitFor only waits for I/O.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "client/board/ludo_board_builder.h"
#include "client/board/ludo_board_manager.h"
#include "client/match/ludo_data_manager.h"
#include "client/match_controller/online_game_controller.h"
#include "client/socket/client_limits.h"
#include "client/socket/websocket_manager.h"
#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/net/net_settings.h"
#include "tests/reliability/log_secret_scan.h"
#include "tests/support/core/log_recorder.h"
#include "tests/support/core/test_app.h"
#include "tests/support/net/test_web_socket_server.h"
#include "tests/support/net/wait_for.h"

namespace {

using Kelmir::Engine::Device;
using Kelmir::Engine::GameObject;
using Kelmir::Engine::Log;
using Kelmir::Engine::LogLevel;
using Kelmir::Engine::Net::NetSettings;
using Kelmir::Ludo::Data::Init;
using Kelmir::Ludo::Data::LudoDataManager;
using Kelmir::Ludo::Gameplay::LudoBoardBuilder;
using Kelmir::Ludo::Gameplay::LudoBoardManager;
using Kelmir::Ludo::Gameplay::LudoToken;
using Kelmir::Ludo::Gameplay::Controller::OnlineGameController;
using Kelmir::Networking::ClientLimits;
using Kelmir::Networking::WebsocketManager;
using Kelmir::Testing::LogRecorder;
using Kelmir::Testing::LogSecretScan;
using Kelmir::Testing::TestApp;
using Kelmir::Testing::TestWebSocketServer;
using Kelmir::Testing::WaitFor;
using json = nlohmann::json;

// The credentials of the test's player: none of them may ever appear in a log line.
const std::string GameToken = "gtk-5e1f09c2a7";
const std::string SessionToken = "stk-93b4d6e01c";
const std::string OneTimeCode = "482913";

std::string Frame(const std::string& name, const json& record) {
    return json::array({name, record.dump()}).dump();
}

json Pawns(int seat, std::vector<int> cells) {
    json pawns = json::array();
    for (int n = 0; n < static_cast<int>(cells.size()); ++n)
        pawns.push_back(
            {{"playerId", seat}, {"pawnId", n}, {"currentIndex", cells[n]}, {"targetIndex", cells[n]}});
    return pawns;
}

json Players() {
    return json::array({{{"userId", "5"}, {"playerId", 0}, {"pawns", Pawns(0, {5, -1, -1, -1})}},
                        {{"userId", "6"}, {"playerId", 2}, {"pawns", Pawns(2, {30, -1, -1, -1})}}});
}

// A started two-seat room: the signed-in user "5" in seat 0 with a pawn on cell 5.
json StartedRoom() {
    return {{"roomId", "R9"},
            {"updateId", 3},
            {"roomState", 2},
            {"roomSize", 2},
            {"users", json::array({{{"userId", "6"}}, {{"userId", "5"}}})},
            {"players", Players()}};
}

json Move(int seat, int pawn, int from, int to) {
    return {{"currentPlayerId", seat},
            {"dice", 3},
            {"pawn", {{"playerId", seat}, {"pawnId", pawn}, {"currentIndex", from}, {"targetIndex", to}}}};
}

// One sample of every match record, as the service sends them.
std::vector<std::pair<std::string, json>> Samples() {
    return {
        {"RoomUpdated", StartedRoom()},
        {"PlayerTurn",
         {{"gameStatus", 1},
          {"currentPlayerId", 0},
          {"endTime", 20000},
          {"startTime", 10000},
          {"players", Players()},
          {"message", "Your turn"}}},
        {"PlayerInput",
         {{"dice", 6}, {"currentPlayerId", 0}, {"pawns", Pawns(0, {5, -1})}, {"diceStack", {6}}}},
        {"PawnMove",
         {{"currentPlayerId", 0},
          {"dice", 3},
          {"pawn", {{"playerId", 0}, {"pawnId", 0}, {"currentIndex", 5}, {"targetIndex", 8}}},
          {"killed", {{"playerId", 2}, {"pawnId", 0}, {"currentIndex", 8}, {"targetIndex", -1}}},
          {"diceStack", {3}}}},
        {"Chat", {{"index", 2}, {"from", 0}, {"to", 2}}},
        {"VERIFIED", {{"user_id", 5}, {"success", true}, {"token", GameToken}}},
    };
}

// Every copy of `record` with one value (at any depth, array elements included) replaced by one
// of the hostile values.
void Mutations(const json& record, const std::function<void(const json&)>& each) {
    static const std::vector<json> hostile{"x",
                                           json(),
                                           true,
                                           -1,
                                           2147483648LL,
                                           1e300,
                                           2.5,
                                           json::array(),
                                           json::object(),
                                           json::array({1, "a"})};
    const json flat = record.flatten();
    for (auto it = flat.begin(); it != flat.end(); ++it) {
        const json::json_pointer path(it.key());
        for (const json& value : hostile) {
            json copy = record;
            copy[path] = value;
            each(copy);
            // The parent itself replaced, so objects and arrays get wrong types too.
            if (!path.empty() && !path.parent_pointer().empty()) {
                json parent = record;
                parent[path.parent_pointer()] = value;
                each(parent);
            }
        }
    }
    for (const json& value : hostile) each(value);
}

class HostileServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClientLimits::Apply();
        logFile = app.DataPath() / "client.log";
        Log::SetFile(logFile);
        LudoDataManager::ClearAllListeners();
        WebsocketManager::ClearAllListeners();
        socket = GameObject::Create("GameSocket")->AddComponent<WebsocketManager>();
        GameObject* controllerObject = GameObject::Create("GameController");
        controllerObject->SetActive(false);
        controller = controllerObject->AddComponent<OnlineGameController>();
        controller->networkManager = socket;
        controllerObject->SetActive(true);
        board = LudoBoardBuilder::Build();
        app.StepFrames(1);
    }
    void TearDown() override {
        // No credential in the log, whatever was sent.
        const LogSecretScan scan({GameToken, SessionToken, OneTimeCode});
        auto hits = scan.Scan(log);
        auto fileHits = scan.Scan(logFile);
        hits.insert(hits.end(), fileHits.begin(), fileHits.end());
        EXPECT_TRUE(hits.empty()) << LogSecretScan::Describe(hits);
        Log::SetFile({});
        LudoDataManager::ClearAllListeners();
        WebsocketManager::ClearAllListeners();
        NetSettings::SetMaxWebSocketMessageBytes(4 * 1024 * 1024);
        NetSettings::SetMaxResponseBytes(8 * 1024 * 1024);
        Device::SetNetworkOverride(true);
    }

    // Joins room 77 with the game token and waits until the handlers are in place.
    void Join() {
        Init init;
        init.user_id = "5";
        init.room_id = "77";
        init.token = GameToken;
        init.socket_url = server.Url();
        init.room_size = 2;
        controller->ReadyForTheGame(init);
        ASSERT_TRUE(WaitFor([&] { return server.Received(0).size() == 1; })) << log.Dump();
        app.StepFrames(1);
        app.StepSeconds(0.12);
        ASSERT_TRUE(socket->events.Contains("PawnMove"));
        socket->events.Set("Probe", [this](const std::string&) { ++probes; });
    }
    // Waits until every frame sent before has been handled (frames are handled in order).
    void Settle(int connection = 0) {
        const int expected = probes + 1;
        server.Send(connection, R"(["Probe","x"])");
        ASSERT_TRUE(WaitFor([&] { return probes == expected; }, std::chrono::seconds(10))) << log.Dump();
    }
    // Joins, starts the match and lets the cool-down pass.
    void Start() {
        Join();
        server.Send(0, Frame("RoomUpdated", StartedRoom()));
        Settle();
        app.StepSeconds(1.1);
        ASSERT_EQ(board->tokens.size(), 8u);
    }
    LudoToken* Token(int seat, int pawn) const {
        for (const auto& ref : board->tokens)
            if (auto* token = ref.get();
                token && token->TokenInfo().playerId == seat && token->TokenInfo().pawnId == pawn)
                return token;
        return nullptr;
    }

    TestApp app;
    LogRecorder log;
    TestWebSocketServer server;
    std::filesystem::path logFile;
    WebsocketManager* socket = nullptr;
    OnlineGameController* controller = nullptr;
    LudoBoardManager* board = nullptr;
    int probes = 0;
};

TEST_F(HostileServerTest, GarbageAndNestingAreDroppedAndTheConnectionStaysUsable) {
    Start();
    const std::vector<std::string> frames{
        "",
        "not json",
        "[",
        "null",
        "42",
        R"({"RoomUpdated":"{}"})",
        R"(["RoomUpdated"])",
        R"([1,2])",
        R"([null,"{}"])",
        R"(["RoomUpdated",null])",
        R"(["RoomUpdated",""])",
        R"(["RoomUpdated",{"roomId":"R9"}])",
        R"(["RoomUpdated","{\"roomId\":"])",
        R"(["RoomUpdated","[1,2,3]"])",
        R"(["PawnMove","\"text\""])",
        R"(["NoSuchEvent","{}"])",
        // Credentials inside records that cannot be read must not reach the log either.
        R"(["VERIFIED","{\"token\":\")" + GameToken + R"(\",\"sessionToken\":\")" + SessionToken + R"(\""])",
        R"(["Chat","{\"otp\":\")" + OneTimeCode + R"(\",\"index\":"])",
        std::string(100000, '[') + std::string(100000, ']'),
        R"(["PlayerTurn",")" + std::string(70, '[') + std::string(70, ']') + "\"]",
        Frame("PlayerTurn", json::parse(std::string(63, '[') + std::string(63, ']'))),
    };
    for (const auto& frame : frames) server.Send(0, frame);
    Settle();
    for (int n = 0; n < 60; ++n) app.StepFrames(1);

    EXPECT_EQ(server.AcceptedCount(), 1);
    EXPECT_TRUE(socket->IsOpen());
    EXPECT_EQ(LudoDataManager::RoomId(), "R9");
    EXPECT_EQ(board->tokens.size(), 8u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "dropped a frame that is not an array of two strings"));

    // A valid record after all of it is handled as usual.
    server.Send(0, Frame("PawnMove", Move(0, 0, 5, 8)));
    Settle();
    app.StepSeconds(2);
    EXPECT_EQ(Token(0, 0)->TokenInfo().currentIndex, 5);
    EXPECT_EQ(Token(0, 0)->TokenInfo().targetIndex, 8);
}

TEST_F(HostileServerTest, WrongTypesInEveryFieldOfEveryRecordNeitherCrashNorGrowTheBoard) {
    Start();
    int sent = 0;
    for (const auto& [name, record] : Samples())
        Mutations(record, [&, name = name](const json& mutated) {
            server.Send(0, Frame(name, mutated));
            ++sent;
        });
    ASSERT_GT(sent, 1000);
    Settle();
    // Snapshots among them restart the cool-down; step frames until everything held is handed over.
    int frames = 0;
    while (controller->HeldCount() > 0 && frames < 600) {
        app.StepFrames(1);
        ++frames;
    }
    EXPECT_EQ(controller->HeldCount(), 0u);
    for (int n = 0; n < 600; ++n) app.StepFrames(1);

    EXPECT_TRUE(socket->IsOpen());
    EXPECT_EQ(server.AcceptedCount(), 1);
    // Four seats of four pawns at most, however the snapshots were bent.
    EXPECT_LE(board->tokens.size(), 16u);
    for (const auto& ref : board->tokens) {
        ASSERT_NE(ref.get(), nullptr);
        const int cell = ref->TokenInfo().currentIndex;
        EXPECT_TRUE(cell >= -2 && cell <= 71) << ref->gameObject()->name << " on " << cell;
    }

    // The match goes on: a clean snapshot puts every pawn back where the server says.
    server.Send(0, Frame("PlayerTurn", {{"currentPlayerId", 0}, {"players", Players()}}));
    Settle();
    app.StepFrames(1);
    EXPECT_EQ(Token(0, 0)->TokenInfo().currentIndex, 5);
    EXPECT_EQ(Token(2, 0)->TokenInfo().currentIndex, 30);
}

TEST_F(HostileServerTest, AMoveNamingAPawnTheBoardDoesNotHaveIsIgnored) {
    Start();
    const std::vector<std::pair<std::string, json>> moves{
        {"no pawn", {{"currentPlayerId", 0}, {"dice", 3}}},
        {"pawn is null", {{"currentPlayerId", 0}, {"pawn", nullptr}}},
        {"pawn is text", {{"currentPlayerId", 0}, {"pawn", "0"}}},
        {"seat 7", Move(7, 0, 5, 8)},
        {"seat -1", Move(-1, 0, 5, 8)},
        {"seat 1 is not playing", Move(1, 0, 5, 8)},
        {"pawn 4", Move(0, 4, 5, 8)},
        {"pawn -3", Move(0, -3, 5, 8)},
        {"target off the board", Move(0, 0, 5, 500)},
        {"target below the goal", Move(0, 0, 5, -9)},
        {"leaves from off the board", Move(0, 0, 90, 8)},
        {"another seat's home column", Move(0, 0, 5, 63)},
        {"a cell off its path", Move(0, 0, 5, 0)},
    };
    for (const auto& [what, move] : moves) {
        log.Clear();
        server.Send(0, Frame("PawnMove", move));
        Settle();
        app.StepSeconds(3);
        for (int seat : {0, 2})
            for (int pawn = 0; pawn < 4; ++pawn) {
                const LudoToken* token = Token(seat, pawn);
                ASSERT_NE(token, nullptr);
                const int expected = pawn == 0 ? (seat == 0 ? 5 : 30) : -1;
                EXPECT_EQ(token->TokenInfo().currentIndex, expected)
                    << what << ": seat " << seat << " pawn " << pawn;
                EXPECT_EQ(token->TokenInfo().targetIndex, expected)
                    << what << ": seat " << seat << " pawn " << pawn;
            }
        EXPECT_TRUE(log.Contains(LogLevel::Error, "OnPawnMove")) << what << "\n" << log.Dump();
    }
    // A capture that names a pawn the board lacks moves the mover and leaves everything else alone.
    json capture = Move(0, 0, 5, 8);
    capture["killed"] = {{"playerId", 2}, {"pawnId", 9}, {"currentIndex", 8}, {"targetIndex", -1}};
    server.Send(0, Frame("PawnMove", capture));
    Settle();
    app.StepSeconds(3);
    EXPECT_EQ(Token(0, 0)->TokenInfo().targetIndex, 8);
    EXPECT_EQ(Token(2, 0)->TokenInfo().currentIndex, 30);
}

TEST_F(HostileServerTest, EventsOutOfOrderAreHandledWithoutAMatch) {
    Join();
    // Before any room: no pawns to move, no seat to offer a choice to.
    server.Send(0, Frame("PawnMove", Move(0, 0, 5, 8)));
    server.Send(0, Frame("PlayerInput", {{"dice", 6}, {"currentPlayerId", -1}, {"pawns", Pawns(0, {5})}}));
    server.Send(0, Frame("PlayerTurn", {{"currentPlayerId", 0}, {"players", Players()}}));
    server.Send(0, Frame("Chat", {{"index", 1}}));
    Settle();
    for (int n = 0; n < 120; ++n) app.StepFrames(1);
    EXPECT_TRUE(board->tokens.empty());
    EXPECT_TRUE(socket->IsOpen());

    // A waiting room, then game over twice: one hard disconnect, no reconnect.
    json waiting = StartedRoom();
    waiting["roomState"] = 0;
    server.Send(0, Frame("RoomUpdated", waiting));
    json over = {{"winner", Players()}, {"topScore", 3}};
    server.Send(0, Frame("GameOver", over));
    server.Send(0, Frame("GameOver", over));
    Settle();
    app.StepSeconds(1.1);
    ASSERT_TRUE(WaitFor([&] { return !socket->IsOpen(); })) << log.Dump();
    app.StepSeconds(3);
    Kelmir::Testing::DrainFor(std::chrono::milliseconds(50));
    EXPECT_EQ(server.AcceptedCount(), 1);
    EXPECT_FALSE(socket->shouldReconnect);
    ASSERT_TRUE(controller->_dataManager);
    ASSERT_TRUE(controller->_dataManager->GameoverData().has_value());
    EXPECT_EQ(controller->_dataManager->GameoverData()->topScore, 3);
}

TEST_F(HostileServerTest, AFrameOverTheLimitFailsTheConnectionAndItReopens) {
    Join();
    // Exactly at the limit is still a frame.
    std::string atLimit = R"(["Probe",")";
    atLimit += std::string(ClientLimits::MaxSocketMessageBytes - atLimit.size() - 2, 'a') + "\"]";
    ASSERT_EQ(atLimit.size(), ClientLimits::MaxSocketMessageBytes);
    server.Send(0, atLimit);
    ASSERT_TRUE(WaitFor([&] { return probes == 1; })) << log.Dump();

    server.Send(0, Frame("Chat", {{"index", 1}, {"pad", std::string(10 * 1024 * 1024, 'x')}}));
    ASSERT_TRUE(WaitFor([&] { return log.Contains("OnError : error: Message too large"); })) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "inbound message over 1048576 bytes dropped"));
    EXPECT_FALSE(socket->IsOpen());

    // The reconnect routine opens a new connection a second later and joins again.
    app.StepSeconds(1.1);
    ASSERT_TRUE(WaitFor([&] { return server.AcceptedCount() == 2 && socket->IsOpen(); })) << log.Dump();
    ASSERT_TRUE(WaitFor([&] { return server.Received(1).size() == 1; }));
    EXPECT_EQ(server.Received(1)[0].rfind(R"(["Init",)", 0), 0u);
}

TEST_F(HostileServerTest, InvalidUtf8FailsTheConnectionAndItReopens) {
    Join();
    server.Send(0, std::string("[\"Chat\",\"{\\\"index\\\":1,\\\"m\\\":\\\"\xC3\x28\xFF\\\"}\"]"));
    ASSERT_TRUE(WaitFor([&] { return log.Contains("OnError : error: "); })) << log.Dump();
    EXPECT_FALSE(socket->IsOpen());
    app.StepSeconds(1.1);
    ASSERT_TRUE(WaitFor([&] { return server.AcceptedCount() == 2 && socket->IsOpen(); })) << log.Dump();
}

TEST_F(HostileServerTest, AFloodOfTenThousandFramesKeepsEveryFrameReturningAndTheStoreBounded) {
    Start();
    const std::string turn = Frame("PlayerTurn", {{"currentPlayerId", 2}, {"players", Players()}});
    const std::string chat = Frame("Chat", {{"index", 1}});
    const std::string move = Frame("PawnMove", Move(2, 0, 30, 31));
    const std::string room = Frame("RoomUpdated", StartedRoom());
    for (int n = 0; n < 10000; ++n) {
        const int kind = n % 4;
        server.Send(0, kind == 0 ? turn : kind == 1 ? chat : kind == 2 ? move : room);
    }
    server.Send(0, R"(["Probe","x"])");
    // The frame loop keeps stepping while the flood arrives; every frame returns. The watchdog is
    // in frames of the manual clock, with real time only to let the bytes in.
    int frames = 0;
    std::size_t mostHeld = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((probes == 0 || controller->HeldCount() > 0) && std::chrono::steady_clock::now() < deadline) {
        app.StepFrames(1);
        ++frames;
        mostHeld = std::max(mostHeld, controller->HeldCount());
        ASSERT_LE(board->tokens.size(), 8u);
    }
    ASSERT_EQ(probes, 1) << "the flood never arrived whole";
    EXPECT_EQ(controller->HeldCount(), 0u);
    EXPECT_TRUE(socket->IsOpen());
    EXPECT_EQ(board->tokens.size(), 8u);
    // The records held during cool-downs never exceed what was sent.
    EXPECT_LE(mostHeld, 7500u);
    RecordProperty("frames", frames);
    RecordProperty("most_held", static_cast<int>(mostHeld));
}

}  // namespace
