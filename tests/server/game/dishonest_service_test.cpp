// A dishonest game service is caught by the players' dice check: the real game server, built here
// with the order reversed (it takes its server seed after it has seen the client seeds), plays a
// match against the client's own match state store and dice recorder, which send the seed the way
// the match controller does. The honest order verifies; each dishonest one fails and says why.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client/match/game_room.h"
#include "client/match/gameover.h"
#include "client/match/ludo_data_manager.h"
#include "client/match/player_input.h"
#include "common/digest.h"
#include "engine/core/log.h"
#include "server/game/game_server.h"
#include "server/game/manual_scheduler.h"
#include "server/game/memory_game_backend.h"
#include "tests/server/game/recording_connection.h"

namespace Kelmir::Server {
namespace {

using Ludo::Data::FairDiceCheck;
using Ludo::Data::LudoDataManager;
using nlohmann::json;
using Testing::RecordingConnection;

const bool quietConsole = [] {
    Engine::Log::SetConsole(false);
    return true;
}();

struct Outcome {
    FairDiceCheck::Result result;
    bool seedSent = false;
    std::string seedSentOnTheWire;  // what the client's ClientSeed record carried, if any
};

// One classic match of user 101 against a bot, played to the end; the client side is the real
// store and recorder fed with the frames the server sent.
Outcome PlayMatch(const std::function<void(GameServerConfig&)>& dishonest) {
    ManualScheduler scheduler;
    MemoryGameBackend backend;
    GameServerConfig config;
    config.botWaitMs = 100;
    config.startDelayMs = 1000;
    config.botDelayMinMs = 10;
    config.botDelayMaxMs = 20;
    config.diceSeed = 7;
    config.closeAfterGameOverMs = 1000;
    if (dishonest) dishonest(config);
    GameServer server(scheduler, backend, config);

    GameTicket ticket;
    ticket.userId = 101;
    ticket.userName = "asha";
    ticket.battleId = 5;
    ticket.gameId = 1;
    ticket.roomSize = 2;
    ticket.entryFeePaise = 1000;
    ticket.winAmountsPaise = {1700};
    backend.AddGameToken("tok-101", ticket);

    LudoDataManager store;
    LudoDataManager::ClearAllListeners();
    LudoDataManager::SetSelfUserId("101");
    LudoDataManager::BeginDiceRecord("clientseed-0101");

    auto c = std::make_shared<RecordingConnection>(1);
    auto emit = [&](const std::string& name, const json& data) {
        server.OnText(c, json::array({name, data}).dump());
        scheduler.RunPosted();
    };
    server.OnOpen(c);
    emit("Init", {{"user_id", "101"}, {"room_id", "0"}, {"token", "tok-101"}, {"client_seed", ""}});

    Outcome outcome;
    bool over = false;
    for (int i = 0; i < 40000 && !over; ++i) {
        bool acted = false;
        for (const auto& event : c->Fresh()) {
            const std::string text = event.data.dump();
            if (event.name == "RoomUpdated") {
                auto room = Ludo::Data::GameRoom::FromJson(text);
                EXPECT_TRUE(room.has_value()) << text;
                if (!room) continue;
                LudoDataManager::SetRoomData(*room);
                // As the match controller does: the seed goes once the commitment is here.
                if (LudoDataManager::DiceRecord().MaySendSeed() && !room->clientSeedReceived &&
                    !LudoDataManager::DiceRecord().SeedSent()) {
                    emit("ClientSeed", {{"clientSeed", LudoDataManager::DiceRecord().ClientSeed()}});
                    outcome.seedSentOnTheWire = LudoDataManager::DiceRecord().ClientSeed();
                    LudoDataManager::DiceSeedSent();
                }
            } else if (event.name == "PlayerInput") {
                auto input = Ludo::Data::PlayerInput::FromJson(text);
                if (input) store.SetInputData(*input);
                if (event.data["currentPlayerId"] == 0 && !event.data["pawns"].empty()) {
                    emit("MovePawn", {{"pawnId", event.data["pawns"][0]["pawnId"]}});
                    acted = true;
                }
            } else if (event.name == "PlayerTurn" && event.data["currentPlayerId"] == 0) {
                emit("RollDice", json::object());
                acted = true;
            } else if (event.name == "GameOver") {
                auto gameover = Ludo::Data::Gameover::FromJson(text);
                if (gameover) store.SetGameoverData(*gameover);
                over = true;
            }
        }
        if (!acted) scheduler.Advance(50);
    }
    EXPECT_TRUE(over);
    outcome.result = LudoDataManager::DiceRecord().Result();
    outcome.seedSent = LudoDataManager::DiceRecord().SeedSent();
    LudoDataManager::ClearAllListeners();
    return outcome;
}

TEST(DishonestService, TheHonestOrderVerifies) {
    const Outcome honest = PlayMatch({});
    EXPECT_EQ(honest.result.verdict, FairDiceCheck::Verdict::Verified) << honest.result.reason;
    EXPECT_EQ(honest.seedSentOnTheWire, "clientseed-0101");
    EXPECT_NE(honest.result.order.find("after the service's promise had arrived"), std::string::npos);
}

// The service picks its seed from the client seeds it has seen (here simply one derived from
// them; a real cheat would search for a seed that favours a seat). It is caught whichever way it
// shows its commitment.
TEST(DishonestService, ASeedPickedAfterSeeingTheClientSeedsIsCaught) {
    auto pickFromSeeds = [](const std::vector<std::string>& seeds) {
        std::string all;
        for (const auto& seed : seeds) all += seed + "|";
        return Digest::Sha256Hex("favour seat 2:" + all);
    };
    struct Case {
        const char* what;
        bool decoy;
        const char* reason;
    } cases[] = {
        // No commitment before the start: the client never sends its seed, and says so.
        {"the order reversed", false, "never sent"},
        // A commitment to a first seed, then another once the seeds are in.
        {"a decoy commitment", true, "changed its commitment"},
    };
    for (const Case& c : cases) {
        const Outcome caught = PlayMatch([&](GameServerConfig& config) {
            config.seedAfterClientSeeds = pickFromSeeds;
            config.decoyCommitment = c.decoy;
        });
        EXPECT_EQ(caught.result.verdict, FairDiceCheck::Verdict::Failed) << c.what;
        EXPECT_EQ(caught.result.Headline(), "Dice check failed at roll 1") << c.what;
        EXPECT_NE(caught.result.reason.find(c.reason), std::string::npos)
            << c.what << ": " << caught.result.reason;
        EXPECT_EQ(caught.seedSent, c.decoy) << c.what << ": the seed never goes out before a commitment";
    }
}

}  // namespace
}  // namespace Kelmir::Server
