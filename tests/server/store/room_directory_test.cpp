// RoomDirectory: the players of one battle meet in one room whichever instance they ask, only
// live instances get players, an entry nobody plays stops holding its seat, and placements racing
// on several connections never leave two rooms of one battle with seats free.
#include "server/store/room_directory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <thread>

#include "server/store/store.h"
#include "tests/support/postgres/postgres_cluster.h"

namespace Kelmir::Server {
namespace {

constexpr int64_t Now = 1'700'000'000'000;
constexpr int FreeBattle = 9;
constexpr int OtherBattle = 10;

class RoomDirectoryTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string error;
        if (GetParam() == "postgres") {
            target = Tests::PostgresCluster::FreshDatabase(&error);
            ASSERT_FALSE(target.empty()) << error;
        } else {
            dir = std::filesystem::temp_directory_path() /
                  ("room_directory_case_" + std::to_string(::getpid()) + "_" + std::to_string(++cases));
            std::filesystem::create_directories(dir);
            target = (dir / "ludo.db").string();
        }
        store = Store::Open(target, &error);
        ASSERT_TRUE(store) << error;
        store->SetInstance("a");
        for (int id : {FreeBattle, OtherBattle}) {
            BattleRecord battle;
            battle.id = id;
            battle.gameId = 2;
            battle.roomSize = 2;
            battle.name = "Quick";
            battle.entryFeePaise = 0;
            battle.winAmountsPaise = {1800};
            ASSERT_TRUE(store->PutBattle(battle));
        }
        ASSERT_TRUE(Alive("a", Now));
        ASSERT_TRUE(Alive("b", Now));
    }

    void TearDown() override {
        store.reset();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    bool Alive(const std::string& instance, int64_t at) {
        return store->Db().Execute(
            "INSERT INTO instances (id, address, heartbeat_at) VALUES (?1, ?2, ?3) ON CONFLICT (id) DO "
            "UPDATE "
            "SET heartbeat_at = ?3",
            {instance, "http://" + instance + ".test", at});
    }

    static RoomDirectoryOptions On(const std::string& instance) {
        RoomDirectoryOptions options;
        options.instanceId = instance;
        options.address = "http://" + instance + ".test";
        options.silenceMs = 5000;
        options.holdMs = 20000;
        return options;
    }

    // A new user's entry for the battle, placed by the given instance.
    std::optional<RoomPlace> Enter(Store& on, const std::string& instance, int battle = FreeBattle,
                                   int64_t at = Now) {
        auto id = on.CreateUser("9" + std::to_string(100000000 + ++users), "ACTIVE", at);
        if (!id) return std::nullopt;
        const std::string token = "token" + std::to_string(users);
        tokens[*id] = token;
        lastUser = *id;
        if (!on.IssueEntry(*id, *on.FindBattle(battle), token, at + 600000, at)) return std::nullopt;
        return RoomDirectory(on.Db(), On(instance)).Place(*id, battle, 2, token, at);
    }

    int64_t Count(const std::string& sql, const std::vector<DbValue>& params = {}) {
        auto row = store->Db().QueryOne(sql, params);
        return row ? row->Int(0) : -1;
    }

    static inline int cases = 0;
    int users = 0;
    int64_t lastUser = 0;  // the user of the last entry
    std::map<int64_t, std::string> tokens;
    std::filesystem::path dir;
    std::string target;
    std::unique_ptr<Store> store;
};

TEST_P(RoomDirectoryTest, ABattlesPlayersMeetInTheOldestRoomWithASeatOnALiveInstance) {
    auto first = Enter(*store, "b");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->instanceId, "b") << "a new room opens on the asking instance";
    auto second = Enter(*store, "a");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->roomId, first->roomId) << "asking another instance finds the same room";
    EXPECT_EQ(second->instanceId, "b");
    EXPECT_EQ(second->address, "http://b.test");
    auto third = Enter(*store, "a");
    ASSERT_TRUE(third);
    EXPECT_NE(third->roomId, first->roomId) << "a full room takes nobody more";
    EXPECT_EQ(third->instanceId, "a");
    // Another battle has rooms of its own.
    auto other = Enter(*store, "a", OtherBattle);
    ASSERT_TRUE(other);
    EXPECT_NE(other->roomId, third->roomId);
    // The token names the room and the instance that hosts it.
    EXPECT_EQ(
        Count("SELECT COUNT(*) FROM game_tokens WHERE room_id = ?1 AND instance_id = 'b'", {first->roomId}),
        2);

    // A sealed room (bots seated, or under way) takes nobody more, though a seat is free.
    RoomDirectory onA(store->Db(), On("a"));
    EXPECT_TRUE(onA.Admits(third->roomId));
    EXPECT_FALSE(onA.Admits(first->roomId)) << "another instance's room";
    ASSERT_TRUE(onA.Seal(third->roomId));
    EXPECT_FALSE(onA.Admits(third->roomId));
    auto fourth = Enter(*store, "b");
    ASSERT_TRUE(fourth);
    EXPECT_NE(fourth->roomId, third->roomId);
    EXPECT_EQ(fourth->instanceId, "b");
    ASSERT_TRUE(RoomDirectory(store->Db(), On("b")).Close(fourth->roomId));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM open_rooms WHERE CAST(id AS TEXT) = ?1", {fourth->roomId}), 0);
}

TEST_P(RoomDirectoryTest, ASilentInstanceGetsNoPlayersAndItsRoomsGoWithIt) {
    auto onB = Enter(*store, "b");
    ASSERT_TRUE(onB);
    // b falls silent: a's players go to a room on a, not to b's half-full one.
    const int64_t later = Now + 6000;
    ASSERT_TRUE(Alive("a", later));
    auto onA = Enter(*store, "a", FreeBattle, later);
    ASSERT_TRUE(onA);
    EXPECT_EQ(onA->instanceId, "a");
    EXPECT_NE(onA->roomId, onB->roomId);
    EXPECT_EQ(store->VoidDeadInstances(later, 5000), 0) << "b's entry was never redeemed: nothing to refund";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM open_rooms WHERE instance_id = 'b'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM open_rooms WHERE instance_id = 'a'"), 1);
    // A restart of a drops the rooms of its previous run.
    EXPECT_EQ(store->VoidOpenEntries(later), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM open_rooms"), 0);
}

TEST_P(RoomDirectoryTest, AnEntryNobodyPlaysStopsHoldingItsSeat) {
    auto looker = Enter(*store, "a");  // opened the battle's page and went away
    auto player = Enter(*store, "a");
    ASSERT_TRUE(looker && player);
    ASSERT_EQ(player->roomId, looker->roomId);
    const int64_t playerId = lastUser;
    ASSERT_TRUE(store->RedeemToken(tokens[playerId], playerId, Now + 1000));
    RoomDirectory onA(store->Db(), On("a"));
    ASSERT_EQ(onA.Recount(Now + 1000), 1);
    auto third = Enter(*store, "a", FreeBattle, Now + 1000);
    ASSERT_TRUE(third);
    EXPECT_NE(third->roomId, player->roomId) << "within the hold the seat stays spoken for";
    // Past the hold the looker's seat is free again; the redeemed one stays taken.
    ASSERT_TRUE(Alive("a", Now + 30000));
    ASSERT_EQ(onA.Recount(Now + 30000), 2);
    auto late = Enter(*store, "a", FreeBattle, Now + 30000);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->roomId, player->roomId);
}

TEST_P(RoomDirectoryTest, AnEntryIsRedeemedOnlyOnTheInstanceHostingItsRoom) {
    auto place = Enter(*store, "b");
    ASSERT_TRUE(place);
    const int64_t id = lastUser;
    EXPECT_FALSE(store->RedeemToken(tokens[id], id, Now)) << "store speaks for a, the room is b's";
    auto onB = Store::Open(target, nullptr);
    ASSERT_TRUE(onB);
    onB->SetInstance("b");
    auto redeemed = onB->RedeemToken(tokens[id], id, Now);
    ASSERT_TRUE(redeemed);
    EXPECT_EQ(redeemed->roomId, place->roomId);
    EXPECT_EQ(redeemed->instanceId, "b");
}

// Players arriving on two instances at once, on connections of their own: every room of the battle
// ends with both seats taken, and no user is placed twice.
TEST_P(RoomDirectoryTest, RacingPlacementsFillOneRoomAtATime) {
    constexpr int Racers = 4;
    constexpr int EntriesEach = 6;
    std::atomic<int> failures{0};
    std::vector<std::thread> racers;
    for (int r = 0; r < Racers; ++r)
        racers.emplace_back([&, r] {
            std::string error;
            auto mine = Store::Open(target, &error);
            if (!mine) {
                ++failures;
                return;
            }
            const std::string instance = r % 2 ? "b" : "a";
            mine->SetInstance(instance);
            for (int i = 0; i < EntriesEach; ++i) {
                auto id = mine->CreateUser("8" + std::to_string(100000000 + r * 100 + i), "ACTIVE", Now);
                const std::string token = "race" + std::to_string(r) + "-" + std::to_string(i);
                // As "game/start" does it: the turn, the entry and its seat in one transaction.
                RoomDirectory rooms(mine->Db(), On(instance));
                Transaction tx(mine->Db());
                if (!id || !tx.Active() || !rooms.TakeTurn(FreeBattle) ||
                    !mine->IssueEntry(*id, *mine->FindBattle(FreeBattle), token, Now + 600000, Now) ||
                    !rooms.Place(*id, FreeBattle, 2, token, Now) || !tx.Commit())
                    ++failures;
            }
        });
    for (auto& racer : racers) racer.join();
    ASSERT_EQ(failures.load(), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM open_rooms WHERE battle_id = ?1", {int64_t{FreeBattle}}),
              Racers * EntriesEach / 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM open_rooms WHERE seats_taken <> 2"), 0);
    EXPECT_EQ(
        Count("SELECT COUNT(*) FROM (SELECT room_id FROM game_tokens GROUP BY room_id HAVING COUNT(*) <> 2 "
              "OR COUNT(DISTINCT instance_id) <> 1) x"),
        0);
}

INSTANTIATE_TEST_SUITE_P(Databases, RoomDirectoryTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace Kelmir::Server
