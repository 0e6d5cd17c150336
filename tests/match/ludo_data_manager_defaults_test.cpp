// The match state store before its first snapshot.
#include <gtest/gtest.h>

#include "client/match/ludo_data_manager.h"

namespace {

using namespace Kelmir::Ludo::Data;

TEST(LudoDataManagerDefaults, ValuesBeforeTheFirstSnapshot) {
    EXPECT_EQ(LudoDataManager::Room(), nullptr);
    EXPECT_TRUE(LudoDataManager::Users().empty());
    EXPECT_EQ(LudoDataManager::RoomUpdateId(), 0);
    EXPECT_EQ(LudoDataManager::roomState(), RoomState::WAITING);
    EXPECT_EQ(LudoDataManager::RoomSize(), 0);
    EXPECT_EQ(LudoDataManager::SelfPlayerId(), -1);
    EXPECT_EQ(LudoDataManager::SelfUserId(), "");
    for (const std::string& id : {LudoDataManager::RoomId(), LudoDataManager::GameId(),
                                  LudoDataManager::BattleId(), LudoDataManager::TournamentId()})
        EXPECT_EQ(id, "0");

    // A turn before any room (the controller never sends one) still finds zero users.
    LudoDataManager store;
    store.SetTurnData(PlayerTurn{});
    EXPECT_TRUE(store.TurnData().has_value());
}

}  // namespace
