// The match state store: self first, the own seat, the fan-out order and the faults it survives.
#include "client/match/ludo_data_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "tests/support/core/log_recorder.h"
#include "tests/support/core/test_app.h"

namespace {

using namespace Kelmir::Ludo::Data;
using Kelmir::Engine::GameObject;
using Kelmir::Engine::LogLevel;
using Kelmir::Testing::LogRecorder;
using Kelmir::Testing::TestApp;

User MakeUser(const std::string& id) {
    User user;
    user.userId = id;
    user.username = "user" + id;
    return user;
}

Player MakePlayer(const std::string& userId, int seat) {
    Player player;
    player.userId = userId;
    player.playerId = seat;
    return player;
}

// The room id follows from the number of users, so three users give R3; tests use this to tell
// snapshots apart. The player list stays empty, and tests that need seats fill it in.
GameRoom MakeRoom(std::vector<std::string> userIds, RoomState state = RoomState::WAITING) {
    GameRoom room;
    room.roomId = "R" + std::to_string(userIds.size());
    room.updateId = 3;
    room.roomState = state;
    room.roomSize = static_cast<int>(userIds.size());
    room.gameId = "2";
    room.battleId = "77";
    room.tournamentId = "5";
    for (const auto& id : userIds) room.users.push_back(MakeUser(id));
    return room;
}

// A listener on a scene object that records what it hears, with an optional reaction.
class RecordingListener : public Kelmir::Engine::Component, public ILudoData {
public:
    std::vector<std::string> heard;
    // Holds the user ids of the latest room only, while heard keeps growing over the whole test.
    std::vector<std::string> userOrder;
    std::function<void()> onRoom;
    std::function<void()> onTurn;

    void OnRoomUpdated(const GameRoom& room) override {
        heard.push_back("room");
        userOrder.clear();
        for (const auto& user : room.users) userOrder.push_back(user.userId.str());
        // The reaction runs after the call is recorded, so a listener that removes itself has
        // still noted this snapshot. The check is needed because calling an empty std::function
        // throws.
        if (onRoom) onRoom();
    }
    void OnPlayerTurn(const PlayerTurn&) override {
        heard.push_back("turn");
        if (onTurn) onTurn();
    }
    void OnGameover(const Gameover&) override { heard.push_back("gameover"); }
    void OnChat(const Chat&) override { heard.push_back("chat"); }
};

// The listener list is static and shared by every store, so it is cleared before and after each
// test. TearDown runs before the fixture's members are destroyed, so by then the list holds no
// pointer to a test's listener.
class LudoDataManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        LudoDataManager::ClearAllListeners();
        LudoDataManager::SetSelfUserId("self");
    }
    void TearDown() override { LudoDataManager::ClearAllListeners(); }

    // The component belongs to its game object, so callers must not delete the pointer they get.
    // The object's name is what the store writes to the log when the listener is added.
    RecordingListener* AddListener(const std::string& name) {
        auto* listener = GameObject::Create(name)->AddComponent<RecordingListener>();
        LudoDataManager::AddDataListener(listener);
        return listener;
    }

    TestApp app;
    LogRecorder log;
    LudoDataManager store;
};

TEST_F(LudoDataManagerTest, PutsTheSignedInUserFirstBySwapping) {
    auto* board = AddListener("Board");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "LudoDataManager AddDataListener : Board"));

    store.SetRoomData(MakeRoom({"A", "B", "self"}));

    // A swap exchanges the first user with the signed-in one, so A lands in the last place. Moving
    // the user to the front and shifting the others would give self, A, B instead.
    EXPECT_EQ(board->userOrder, (std::vector<std::string>{"self", "B", "A"}));
    ASSERT_EQ(LudoDataManager::Users().size(), 3u);
    EXPECT_EQ(LudoDataManager::Users()[2].userId, "A");
    EXPECT_EQ(LudoDataManager::SelfUser().userId, "self");
    EXPECT_EQ(LudoDataManager::Room()->users[0].userId, "self");
    EXPECT_EQ(LudoDataManager::RoomId(), "R3");
    EXPECT_EQ(LudoDataManager::GameId(), "2");
    EXPECT_EQ(LudoDataManager::BattleId(), "77");
    EXPECT_EQ(LudoDataManager::TournamentId(), "5");
    EXPECT_EQ(LudoDataManager::RoomUpdateId(), 3);
    EXPECT_EQ(LudoDataManager::RoomSize(), 3);

    // No match: the order stays.
    store.SetRoomData(MakeRoom({"A", "B"}));
    EXPECT_EQ(board->userOrder, (std::vector<std::string>{"A", "B"}));
}

TEST_F(LudoDataManagerTest, TheSeatIsTakenOnlyFromStartingOrStartedRooms) {
    GameRoom started = MakeRoom({"A", "self"}, RoomState::STARTED);
    // The seat is 2 although the user is second in both lists, at index 1, so it must come from
    // playerId and not from a position.
    started.players = {MakePlayer("A", 0), MakePlayer("self", 2)};
    store.SetRoomData(started);
    EXPECT_EQ(LudoDataManager::SelfPlayerId(), 2);

    // The next match waits: its own seat is not known yet, the old one stays.
    GameRoom waiting = MakeRoom({"self", "C"}, RoomState::WAITING);
    // The waiting room does name a seat for the user, 0, which differs from the stored 2. A store
    // that read it too early would fail the next check.
    waiting.players = {MakePlayer("self", 0)};
    store.SetRoomData(waiting);
    EXPECT_EQ(LudoDataManager::SelfPlayerId(), 2);
    EXPECT_EQ(LudoDataManager::roomState(), RoomState::WAITING);

    // Starting, but without players yet: still the old seat.
    store.SetRoomData(MakeRoom({"self", "C"}, RoomState::STARTING));
    EXPECT_EQ(LudoDataManager::SelfPlayerId(), 2);

    GameRoom starting = MakeRoom({"C", "self"}, RoomState::STARTING);
    // Now the state and the players are both there, so the seat moves from 2 to 0, which also
    // shows that an earlier seat does not block a new one.
    starting.players = {MakePlayer("self", 0), MakePlayer("C", 2)};
    store.SetRoomData(starting);
    EXPECT_EQ(LudoDataManager::SelfPlayerId(), 0);
}

TEST_F(LudoDataManagerTest, BrokenSnapshotsNeitherCrashNorCorruptTheStore) {
    GameRoom started = MakeRoom({"self", "A"}, RoomState::STARTED);
    started.players = {MakePlayer("A", 0), MakePlayer("self", 2)};
    store.SetRoomData(started);
    // Added after the good snapshot, so its list starts empty and anything it hears comes from the
    // broken ones.
    auto* screen = AddListener("GameplayScreen");

    // No users at all: refused whole, the previous snapshot and seat stay.
    GameRoom empty = MakeRoom({}, RoomState::STARTED);
    // An id of its own, so that a partly stored snapshot would show: RoomId must still read R2,
    // from the two users of the first room.
    empty.roomId = "R9";
    empty.players = {MakePlayer("A", 0)};
    store.SetRoomData(empty);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "lists no users"));
    EXPECT_TRUE(screen->heard.empty());
    EXPECT_EQ(LudoDataManager::RoomId(), "R2");
    EXPECT_EQ(LudoDataManager::SelfUser().userId, "self");
    EXPECT_EQ(LudoDataManager::SelfPlayerId(), 2);

    // Started without the signed-in user among the players: stored and told, the seat stays.
    GameRoom stranger = MakeRoom({"A", "B"}, RoomState::STARTED);
    stranger.players = {MakePlayer("A", 0), MakePlayer("B", 2)};
    store.SetRoomData(stranger);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is not among the players"));
    // A single entry proves two things: this snapshot was passed on, and the refused one before it
    // was not.
    EXPECT_EQ(screen->heard, std::vector<std::string>{"room"});
    EXPECT_EQ(LudoDataManager::SelfPlayerId(), 2);
}

TEST_F(LudoDataManagerTest, ListenersHearEveryRecordInTheOrderTheyWereAdded) {
    // Each listener's own list cannot show who came first, so both reactions write to this shared
    // one.
    std::vector<std::string> order;
    auto* first = AddListener("First");
    auto* second = AddListener("Second");
    first->onTurn = [&] { order.push_back("First"); };
    second->onTurn = [&] { order.push_back("Second"); };

    store.SetRoomData(MakeRoom({"self"}));
    PlayerTurn turn;
    turn.currentPlayerId = 2;
    store.SetTurnData(turn);
    store.SetGameoverData(Gameover{});
    LudoDataManager::SetChatData(Chat(1, 0, 0));

    EXPECT_EQ(order, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(second->heard, (std::vector<std::string>{"room", "turn", "gameover", "chat"}));
    ASSERT_TRUE(store.TurnData());
    EXPECT_EQ(store.TurnData()->currentPlayerId, 2);
    EXPECT_TRUE(store.GameoverData());
    // The turn line ends with the number of stored users.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "SetTurnData : {"));
    // The 1 is the single user of the room set above, which is why the room has to arrive before
    // the turn.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "}:1"));

    LudoDataManager::ClearAllListeners();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "LudoDataManager ClearAllListeners:2"));
    EXPECT_EQ(LudoDataManager::ListenerCount(), 0u);
}

TEST_F(LudoDataManagerTest, ListenersMayChangeTheListDuringTheRoomPass) {
    auto* leaving = AddListener("Matchmaking");
    auto* next = AddListener("Board");
    RecordingListener* joined = nullptr;
    // Removing the running listener moves Board into its place, where a plain index loop would
    // step over it. The newcomer goes to the end and is reached within the same pass.
    leaving->onRoom = [&] {
        LudoDataManager::RemoveListener(leaving);
        joined = AddListener("Gameplay");
    };

    store.SetRoomData(MakeRoom({"self"}));
    // The one after a listener that left is not skipped, and a newcomer hears the same snapshot.
    EXPECT_EQ(next->heard, std::vector<std::string>{"room"});
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->heard, std::vector<std::string>{"room"});

    store.SetRoomData(MakeRoom({"self"}));
    // Matchmaking heard the first snapshot and not the second. As it was gone, its reaction did
    // not run again, so two listeners remain: Board and Gameplay.
    EXPECT_EQ(leaving->heard.size(), 1u);
    EXPECT_EQ(LudoDataManager::ListenerCount(), 2u);
}

TEST_F(LudoDataManagerTest, AChangeDuringAPlainPassIsLoggedAndAppliedAfterIt) {
    auto* first = AddListener("First");
    auto* second = AddListener("Second");
    RecordingListener* late = nullptr;
    // The turn pass differs from the room pass: a newcomer has to wait for the next record. The
    // removed listener, however, is already passed over in the running pass.
    first->onTurn = [&] {
        LudoDataManager::RemoveListener(second);
        late = AddListener("Late");
    };

    store.SetTurnData(PlayerTurn{});
    EXPECT_TRUE(second->heard.empty());
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(late->heard.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "during a notification pass"));

    // Without this the second turn would run the reaction again and add another Late listener. The
    // two left at the end are First and Late.
    first->onTurn = nullptr;
    store.SetTurnData(PlayerTurn{});
    EXPECT_EQ(late->heard, std::vector<std::string>{"turn"});
    EXPECT_EQ(LudoDataManager::ListenerCount(), 2u);
}

}  // namespace
