// The match controller against a real WebSocket server on 127.0.0.1: joining, the registration
// delay, the cool-down after room snapshots, pings across reconnects, leaving, game over, server
// errors and the latency. Game time comes from the manual clock; WaitFor only waits for I/O.
#include "client/match_controller/online_game_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/match/i_ludo_data.h"
#include "client/match/ludo_data_manager.h"
#include "client/shell/generic_popup.h"
#include "client/ui_toolkit/network_indicator.h"
#include "client/ui_toolkit/tick_clock.h"
#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "tests/support/core/log_recorder.h"
#include "tests/support/core/test_app.h"
#include "tests/support/net/test_web_socket_server.h"
#include "tests/support/net/wait_for.h"

namespace {

using Kelmir::Engine::Device;
using Kelmir::Engine::GameObject;
using Kelmir::Ludo::Data::Chat;
using Kelmir::Ludo::Data::Gameover;
using Kelmir::Ludo::Data::GameRoom;
using Kelmir::Ludo::Data::ILudoData;
using Kelmir::Ludo::Data::Init;
using Kelmir::Ludo::Data::LudoDataManager;
using Kelmir::Ludo::Data::PawnMove;
using Kelmir::Ludo::Data::PlayerInput;
using Kelmir::Ludo::Data::PlayerTurn;
using Kelmir::Ludo::Gameplay::Controller::BaseGameController;
using Kelmir::Ludo::Gameplay::Controller::OnlineGameController;
using Kelmir::Networking::WebsocketManager;
using Kelmir::Testing::DrainFor;
using Kelmir::Testing::LogRecorder;
using Kelmir::Testing::TestApp;
using Kelmir::Testing::TestWebSocketServer;
using Kelmir::Testing::WaitFor;
using namespace std::chrono_literals;

// Writes what reaches the store's listeners, in order.
struct StoreRecorder : ILudoData {
    // Each call adds one text of kind and key value, such as turn:2, so one comparison of the list
    // checks which records arrived, with what content and in what order.
    std::vector<std::string> seen;
    void OnRoomUpdated(const GameRoom& room) override { seen.push_back("room:" + room.roomId.str()); }
    void OnPlayerTurn(const PlayerTurn& turn) override {
        seen.push_back("turn:" + std::to_string(turn.currentPlayerId));
    }
    void OnPlayerInput(const PlayerInput& input) override {
        seen.push_back("input:" + std::to_string(input.dice));
    }
    void OnPawnMove(const PawnMove& move) override {
        seen.push_back("move:" + std::to_string(move.pawn.pawnId));
    }
    void OnGameover(const Gameover&) override { seen.push_back("gameover"); }
    void OnChat(const Chat& chat) override { seen.push_back("chat:" + std::to_string(chat.index)); }
};

// Builds an event frame, a two-element array of name and record. For Turn(2) the text reads
// ["PlayerTurn","{\"currentPlayerId\":2}"]. Quotes and backslashes are the characters escaped, so
// a record must not hold raw line breaks.
std::string Frame(const std::string& name, const std::string& record) {
    // The server sends the record as JSON text inside the array.
    std::string escaped;
    for (char c : record) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return "[\"" + name + "\",\"" + escaped + "\"]";
}

std::string Room(const std::string& roomId) {
    return Frame("RoomUpdated", R"({"roomId":")" + roomId + R"(","roomState":0,"users":[{"userId":"5"}]})");
}
std::string Turn(int seat) {
    return Frame("PlayerTurn", R"({"currentPlayerId":)" + std::to_string(seat) + "}");
}
std::string Input(int dice) {
    return Frame("PlayerInput", R"({"dice":)" + std::to_string(dice) + "}");
}
std::string Move(int pawn) {
    return Frame("PawnMove", R"({"pawn":{"playerId":0,"pawnId":)" + std::to_string(pawn) + "}}");
}
std::string ChatFrame(int index) {
    return Frame("Chat", R"({"index":)" + std::to_string(index) + "}");
}

// rfind with start 0 can match at the very front and nowhere else, so frames that merely contain
// the prefix are not counted. A prefix is used because the time inside a ping differs from one to
// the next.
int CountStartingWith(const std::vector<std::string>& frames, const std::string& prefix) {
    int n = 0;
    for (const auto& f : frames)
        if (f.rfind(prefix, 0) == 0) ++n;
    return n;
}

class OnlineGameControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared before the controller object is switched on below. Clearing after that would
        // throw away the controller's own subscription to the socket.
        LudoDataManager::ClearAllListeners();
        WebsocketManager::ClearAllListeners();
        socket = GameObject::Create("GameSocket")->AddComponent<WebsocketManager>();
        // Inactive until wired, so the controller subscribes to the socket when it is enabled.
        controllerObject = GameObject::Create("GameController");
        controllerObject->SetActive(false);
        controller = controllerObject->AddComponent<OnlineGameController>();
        controller->networkManager = socket;
        controllerObject->SetActive(true);
        LudoDataManager::AddDataListener(&store);
    }
    void TearDown() override {
        LudoDataManager::ClearAllListeners();
        WebsocketManager::ClearAllListeners();
        Device::SetNetworkOverride(true);
    }

    // Joins room 77 and waits until the handlers are registered (one frame plus 0.1 s).
    void JoinAndRegister() {
        Init init;
        init.user_id = "5";
        init.room_id = "77";
        init.token = "secret-game-token";
        init.socket_url = server.Url();
        init.room_size = 2;
        controller->ReadyForTheGame(init);
        ASSERT_TRUE(WaitFor([&] { return server.Received(0).size() == 1; })) << log.Dump();
        app.StepFrames(1);
        app.StepSeconds(0.12);
        ASSERT_TRUE(socket->events.Contains("RoomUpdated"));
        // Before the start the client asks again for the snapshot its handlers were too late for.
        ASSERT_TRUE(WaitFor([&] { return server.Received(0).size() == 2; })) << log.Dump();
        ASSERT_EQ(server.Received(0)[1].rfind(R"(["Available",{"updateId":)", 0), 0u)
            << server.Received(0)[1];
    }
    // Sends a frame and waits until its handler has run (no frame is stepped meanwhile).
    void SendAndWait(int connection, const std::string& frame, size_t storeSize) {
        server.Send(connection, frame);
        ASSERT_TRUE(WaitFor([&] { return store.seen.size() == storeSize || controller->HeldCount() > 0; }));
    }
    void SendHeld(const std::string& frame, size_t held) {
        server.Send(0, frame);
        ASSERT_TRUE(WaitFor([&] { return controller->HeldCount() == held; })) << log.Dump();
    }

    TestApp app;
    LogRecorder log;
    TestWebSocketServer server;
    StoreRecorder store;
    WebsocketManager* socket = nullptr;
    GameObject* controllerObject = nullptr;
    OnlineGameController* controller = nullptr;
};

TEST_F(OnlineGameControllerTest, JoinsWithInitAndRegistersOneFramePlusATenthLater) {
    EXPECT_EQ(BaseGameController::Instance, controller);
    Init init;
    init.user_id = "5";
    init.room_id = "77";
    init.socket_url = server.Url();
    init.room_size = 2;
    controller->ReadyForTheGame(init);
    ASSERT_TRUE(WaitFor([&] { return server.Received(0).size() == 1; }));
    // Init carries no seed: the client's own seed waits for the service's commitment.
    EXPECT_EQ(server.Received(0)[0], R"(["Init",{"user_id":"5","room_id":"77","token":null,"socket_url":")" +
                                         server.Url() + R"(","room_size":2,"client_seed":""}])");
    const std::string seed = LudoDataManager::DiceRecord().ClientSeed();
    ASSERT_EQ(seed.size(), 32u);
    EXPECT_EQ(seed.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(LudoDataManager::SelfUserId(), "5");

    // A snapshot that arrives before the handlers are in place is dropped.
    server.Send(0, Room("77"));
    DrainFor(50ms);
    app.StepFrames(1);
    app.StepSeconds(0.05);
    EXPECT_FALSE(socket->events.Contains("RoomUpdated"));
    app.StepSeconds(0.07);
    EXPECT_EQ(socket->events.Count(), 10u);
    EXPECT_TRUE(store.seen.empty());

    server.Send(0, Room("77"));
    ASSERT_TRUE(WaitFor([&] { return store.seen.size() == 1; }));
}

TEST_F(OnlineGameControllerTest, AClosedConnectionLosesItsHandlersOneSecondLater) {
    JoinAndRegister();
    // The close notification alone, with reconnects off, so nothing reopens meanwhile.
    socket->shouldReconnect = false;
    socket->OnDisonnect(1006, "");
    app.StepSeconds(0.9);
    EXPECT_EQ(socket->events.Count(), 10u);
    app.StepSeconds(0.2);
    EXPECT_EQ(socket->events.Count(), 0u);
}

TEST_F(OnlineGameControllerTest, DisablingTakesItsHandlersOffTheSocketAtOnce) {
    JoinAndRegister();
    const auto seen = store.seen.size();
    // The socket lives on (a scene switched off with the controller first): nothing it receives
    // may reach the disabled controller, not even within the same frame.
    controllerObject->SetActive(false);
    EXPECT_EQ(socket->events.Count(), 0u);
    server.Send(0, Room("77"));
    server.Send(0, Turn(2));
    DrainFor(50ms);
    app.StepFrames(2);
    EXPECT_EQ(store.seen.size(), seen);
    EXPECT_EQ(controller->HeldCount(), 0u);
}

TEST_F(OnlineGameControllerTest, RecordsBeforeTheFirstSnapshotFollowItOneSecondLaterInArrivalOrder) {
    JoinAndRegister();
    // With no snapshot yet, records of four kinds pile up in one queue. It keeps arrival order
    // across kinds, so the chat sent second also comes out second.
    SendHeld(Turn(2), 1);
    SendHeld(ChatFrame(4), 2);
    SendHeld(Input(6), 3);
    SendHeld(Move(1), 4);
    server.Send(0, Room("R1"));
    ASSERT_TRUE(WaitFor([&] { return store.seen.size() == 1; }));
    EXPECT_EQ(store.seen, std::vector<std::string>{"room:R1"});

    app.StepSeconds(0.95);
    EXPECT_EQ(store.seen.size(), 1u);
    app.StepSeconds(0.1);
    EXPECT_EQ(store.seen, (std::vector<std::string>{"room:R1", "turn:2", "chat:4", "input:6", "move:1"}));

    // Once the cool-down is over, records go through in the frame they arrive.
    server.Send(0, Turn(0));
    ASSERT_TRUE(WaitFor([&] { return store.seen.size() == 6; }));
    EXPECT_EQ(store.seen.back(), "turn:0");
}

// While the matchmaking screen covers the board the game's records wait, however long after the
// cool-down, and then go in arrival order: the first turn's clock starts where it can be seen.
TEST_F(OnlineGameControllerTest, RecordsWaitWhileTheBoardIsCovered) {
    controller->SetBoardCovered(true);
    JoinAndRegister();
    server.Send(0, Room("R1"));
    ASSERT_TRUE(WaitFor([&] { return store.seen.size() == 1; }));
    app.StepSeconds(1.5);
    EXPECT_FALSE(controller->isCooldownTime);
    SendHeld(Turn(0), 1);
    SendHeld(Input(4), 2);
    app.StepSeconds(1);
    EXPECT_EQ(store.seen, std::vector<std::string>{"room:R1"});

    controller->SetBoardCovered(false);
    app.StepFrames(1);
    EXPECT_EQ(store.seen, (std::vector<std::string>{"room:R1", "turn:0", "input:4"}));
    server.Send(0, Move(2));
    ASSERT_TRUE(WaitFor([&] { return store.seen.size() == 4; }));
}

TEST_F(OnlineGameControllerTest, ASnapshotDuringTheCoolDownPassesAtOnceAndTheFirstTimerEndsIt) {
    JoinAndRegister();
    server.Send(0, Room("R1"));
    ASSERT_TRUE(WaitFor([&] { return store.seen.size() == 1; }));
    app.StepSeconds(0.5);
    SendHeld(Move(3), 1);
    server.Send(0, Room("R2"));
    ASSERT_TRUE(WaitFor([&] { return store.seen.size() == 2; }));
    EXPECT_EQ(store.seen[1], "room:R2");
    // The second snapshot overtakes the held move and does not start the second over: the flag is
    // still set from the first one, whose timer is the one that counts.
    EXPECT_TRUE(controller->isCooldownTime);

    // 1 second after the first snapshot (0.5 s after the second) the held move goes through.
    app.StepSeconds(0.55);
    EXPECT_FALSE(controller->isCooldownTime);
    EXPECT_EQ(store.seen, (std::vector<std::string>{"room:R1", "room:R2", "move:3"}));
}

TEST_F(OnlineGameControllerTest, ARecordArrivingAsTheCoolDownEndsNeverOvertakesHeldOnes) {
    JoinAndRegister();
    SendHeld(Turn(2), 1);
    server.Send(0, Room("R1"));
    ASSERT_TRUE(WaitFor([&] { return store.seen.size() == 1; }));
    // Fed in directly between frames, as the socket would hand it over.
    ASSERT_TRUE(app.RunUntil([&] { return !controller->isCooldownTime; }, 120));
    ASSERT_EQ(controller->HeldCount(), 1u);  // the cool-down ended after the held turn was looked at
    // At this moment the cool-down flag is already down but turn:2 is still queued. If the
    // controller looked at the flag alone, input:5 would go straight through and be seen first; it
    // has to line up behind the queue instead.
    socket->OnMessageReceived(Input(5));
    app.StepFrames(2);
    EXPECT_EQ(store.seen, (std::vector<std::string>{"room:R1", "turn:2", "input:5"}));
}

TEST_F(OnlineGameControllerTest, GameOverReachesTheStoreAndNoReconnectFollows) {
    JoinAndRegister();
    server.Send(0, Room("R1"));
    ASSERT_TRUE(WaitFor([&] { return store.seen.size() == 1; }));
    // Past the cool-down, so the game over is not held and needs no further game time to reach the
    // store.
    app.StepSeconds(1.1);
    server.Send(0, Frame("GameOver", R"({"winners":[]})"));
    ASSERT_TRUE(WaitFor([&] { return store.seen.size() == 2; }));
    EXPECT_EQ(store.seen[1], "gameover");
    EXPECT_FALSE(socket->shouldReconnect);
    ASSERT_TRUE(WaitFor([&] { return !socket->IsOpen(); }));
    // A dropped connection is reopened after about a second of game time, as the next test shows,
    // so three seconds with the accepted count still at 1 mean that no reconnect followed.
    app.StepSeconds(3);
    DrainFor(50ms);
    EXPECT_EQ(server.AcceptedCount(), 1);
}

TEST_F(OnlineGameControllerTest, ReconnectsRejoinTheLastRoomUntilLeavingAndKeepOnePingLoop) {
    JoinAndRegister();
    server.Send(0, Room("R9"));
    ASSERT_TRUE(WaitFor([&] { return store.seen.size() == 1; }));

    // A dropped connection rejoins the snapshot's room.
    server.Close(0);
    ASSERT_TRUE(WaitFor([&] { return !socket->IsOpen(); }));
    app.StepSeconds(1.1);
    ASSERT_TRUE(WaitFor([&] { return server.Received(1).size() == 1; })) << log.Dump();
    EXPECT_NE(server.Received(1)[0].find(R"("room_id":"R9")"), std::string::npos);

    controller->OnLeaveRoom();
    ASSERT_TRUE(WaitFor([&] { return server.Received(1).size() == 2; }));
    EXPECT_EQ(server.Received(1)[1], R"(["LeaveGame",{}])");
    server.Close(1);
    ASSERT_TRUE(WaitFor([&] { return !socket->IsOpen(); }));
    app.StepSeconds(1.1);
    ASSERT_TRUE(WaitFor([&] { return server.Received(2).size() == 1; })) << log.Dump();
    EXPECT_NE(server.Received(2)[0].find(R"("room_id":"0")"), std::string::npos);

    // Three connections have opened, yet one ping goes out every 5 seconds.
    const std::string ping = R"(["Ping",{"sTime":)";
    app.StepSeconds(5.05);
    ASSERT_TRUE(WaitFor([&] { return CountStartingWith(server.Received(2), ping) == 1; }));
    app.StepSeconds(5);
    ASSERT_TRUE(WaitFor([&] { return CountStartingWith(server.Received(2), ping) == 2; }));
    DrainFor(50ms);
    EXPECT_EQ(CountStartingWith(server.Received(2), ping), 2);
}

// The seed goes out in a record of its own only once a snapshot brought the commitment, once per
// match; after a cut it goes again only while the service says it has none, and never once the
// match has started. Asserted on what reaches the server.
TEST_F(OnlineGameControllerTest, SendsItsSeedOnlyAfterTheCommitmentArrived) {
    JoinAndRegister();
    const std::string seed = LudoDataManager::DiceRecord().ClientSeed();
    const std::string seedFrame = R"(["ClientSeed",{"clientSeed":")" + seed + R"("}])";
    auto room = [](const std::string& hash, int state, bool received) {
        return Frame("RoomUpdated", R"({"roomId":"R9","roomState":)" + std::to_string(state) +
                                        R"(,"users":[{"userId":"5"}],"serverSeedHash":")" + hash +
                                        R"(","clientSeedReceived":)" + (received ? "true" : "false") + "}");
    };
    const std::string hash(64, 'c');
    SendAndWait(0, room("", 0, false), 1);
    DrainFor(50ms);
    ASSERT_EQ(server.Received(0).size(), 2u) << "nothing but Init and Available before the commitment";
    EXPECT_FALSE(LudoDataManager::DiceRecord().SeedSent());

    SendAndWait(0, room(hash, 0, false), 2);
    ASSERT_TRUE(WaitFor([&] { return server.Received(0).size() == 3; }));
    EXPECT_EQ(server.Received(0)[2], seedFrame);
    EXPECT_TRUE(LudoDataManager::DiceRecord().SeedSent());
    SendAndWait(0, room(hash, 1, false), 3);
    DrainFor(50ms);
    EXPECT_EQ(server.Received(0).size(), 3u) << "once per connection";

    // A cut before the start: the service says it holds the seed, so nothing goes again.
    server.Close(0);
    ASSERT_TRUE(WaitFor([&] { return !socket->IsOpen(); }));
    app.StepSeconds(1.1);
    ASSERT_TRUE(WaitFor([&] { return server.Received(1).size() == 1; })) << log.Dump();
    EXPECT_EQ(server.Received(1)[0].find(seed), std::string::npos);
    app.StepFrames(1);
    app.StepSeconds(0.12);
    SendAndWait(1, room(hash, 1, true), 4);
    DrainFor(50ms);
    EXPECT_EQ(server.Received(1).size(), 2u);
    EXPECT_EQ(server.Received(1)[1].rfind(R"(["Available",)", 0), 0u);

    // Another cut, and this time the seed was lost on the way: the same one goes again.
    server.Close(1);
    ASSERT_TRUE(WaitFor([&] { return !socket->IsOpen(); }));
    app.StepSeconds(1.1);
    ASSERT_TRUE(WaitFor([&] { return server.Received(2).size() == 1; })) << log.Dump();
    app.StepFrames(1);
    app.StepSeconds(0.12);
    SendAndWait(2, room(hash, 1, false), 5);
    ASSERT_TRUE(WaitFor([&] { return server.Received(2).size() == 3; }));
    EXPECT_EQ(server.Received(2)[2], seedFrame);

    // Once the match has started, a client whose seed did not arrive sends none any more.
    server.Close(2);
    ASSERT_TRUE(WaitFor([&] { return !socket->IsOpen(); }));
    app.StepSeconds(1.1);
    ASSERT_TRUE(WaitFor([&] { return server.Received(3).size() == 1; })) << log.Dump();
    app.StepFrames(1);
    app.StepSeconds(0.12);
    SendAndWait(3, room(hash, 2, false), 6);
    DrainFor(50ms);
    EXPECT_EQ(server.Received(3).size(), 2u) << "Init and Available, no seed once started";
}

TEST_F(OnlineGameControllerTest, LatencyReadsMinusOneWithinAFrameOfLosingTheNetworkAndPongsSetItAgain) {
    JoinAndRegister();
    Device::SetNetworkOverride(false);
    app.StepFrames(1);
    EXPECT_EQ(OnlineGameController::latency, -1);
    EXPECT_EQ(Kelmir::GamePlay::Utilities::NetworkIndicator::Latency, -1);

    Device::SetNetworkOverride(true);
    // The clock counts ticks of 100 ns, so 10000 ticks make a millisecond and 150 * 10000 is 150
    // ms. The lower bound is firm, as the pong cannot come back sooner; the upper one is wide so
    // that a slow run still passes.
    const auto sent = Kelmir::Extensions::TickClock::Now() - 150 * 10000;  // 150 ms ago
    server.Send(0, Frame("Pong", R"({"sTime":)" + std::to_string(sent) + "}"));
    ASSERT_TRUE(WaitFor([&] { return OnlineGameController::latency != -1; }));
    EXPECT_GE(OnlineGameController::latency, 150.0);
    EXPECT_LT(OnlineGameController::latency, 150.0 + 60000.0);
    EXPECT_EQ(Kelmir::GamePlay::Utilities::NetworkIndicator::Latency, OnlineGameController::latency);
}

TEST_F(OnlineGameControllerTest, UserActionsBecomeEvents) {
    JoinAndRegister();
    controller->OnRollDice();
    controller->OnPawnSelected(3);
    controller->OnChatButton(2, 0, 2);
    controller->PingAvailable();
    ASSERT_TRUE(WaitFor([&] { return server.Received(0).size() == 6; }));
    auto frames = server.Received(0);
    EXPECT_EQ(frames[2], R"(["RollDice",{}])");
    EXPECT_EQ(frames[3], R"(["MovePawn",{"pawnId":3}])");
    EXPECT_EQ(frames[4], R"(["Chat",{"index":2,"playerId":0,"toPlayerId":2}])");
    EXPECT_EQ(frames[5].rfind(R"(["Available",{"updateId":)", 0), 0u);
}

// A popup template as the shell lays it out: a holder with the (inactive) popup and its labels.
class ControllerErrorTest : public OnlineGameControllerTest {
protected:
    void SetUp() override {
        OnlineGameControllerTest::SetUp();
        using Kelmir::UI::Popup::GenericPopup;
        holder = GameObject::Create("PopupHolder");
        auto* popupObject = GameObject::Create("GenericPopup", holder);
        auto* title = GameObject::Create("Title", popupObject)->AddComponent<Kelmir::Engine::Text>();
        auto* message = GameObject::Create("Message", popupObject)->AddComponent<Kelmir::Engine::Text>();
        auto* yes = GameObject::Create("Yes", popupObject)->AddComponent<Kelmir::Engine::Button>();
        // Inactive while it gets its labels and button, so that the popup finds its fields filled
        // in when it is switched on. It then stays in the holder as the template.
        popupObject->SetActive(false);
        auto* popup = popupObject->AddComponent<GenericPopup>();
        popup->title = title;
        popup->message = message;
        popup->yesButton = yes;
        popupObject->SetActive(true);
        app.StepFrames(1);
    }
    Kelmir::UI::Popup::GenericPopup* BuiltPopup() const {
        // The template itself is the first child, so fewer than two children means no popup was
        // built yet. A new one is appended last, which is why the last child is taken.
        auto children = holder->Children();
        return children.size() < 2 ? nullptr
                                   : children.back()->GetComponent<Kelmir::UI::Popup::GenericPopup>();
    }
    GameObject* holder = nullptr;
};

TEST_F(ControllerErrorTest, ErrorsHangUpAndShowTheirPopup) {
    struct Case {
        std::string record;
        std::string title;
        std::string message;
    };
    // The timeout has its own title and shows no text. The other error gets the general title and
    // its message followed by a line with the code.
    const std::vector<Case> cases{
        {R"({"error":"MATCH_MAKING_TIMEOUT"})", "Timeout", ""},
        {R"({"error":"ROOM_FULL","message":"Room is full"})", "Error", "Room is full\nError Code:ROOM_FULL"},
    };
    JoinAndRegister();
    for (const auto& c : cases) {
        const auto before = holder->ChildCount();
        // Handed to the socket directly, so the popup can be checked as soon as the call returns.
        // No game time passes between the cases, which keeps the handlers in place after the first
        // error has hung up: they would go a second after the close.
        socket->OnMessageReceived(Frame("Error", c.record));
        ASSERT_EQ(holder->ChildCount(), before + 1) << c.record;
        auto* popup = BuiltPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->title->text, c.title);
        EXPECT_EQ(popup->message->text, c.message);
        EXPECT_FALSE(socket->shouldReconnect);
    }
}

}  // namespace
