// Settings of the game server: matchmaking waits, turn lengths, bots, dice and connection limits.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/rules/ludo_match.h"

namespace Kelmir::Server {

struct GameServerConfig {
    // Empty seats get bots this long after a waiting room's first user arrived; 0 = no bots.
    int64_t botWaitMs = 4000;
    // A user still waiting this long after arriving gets "MATCH_MAKING_TIMEOUT" and a refund.
    int64_t matchmakingTimeoutMs = 60000;
    // From the full room ("STARTING") to the first turn ("STARTED"), so clients can show the match.
    int64_t startDelayMs = 3000;
    int64_t rollTimeMs = 15000;
    int64_t moveTimeMs = 15000;
    // Extra time past a turn's announced end before the server plays for the seat (network delay).
    int64_t turnGraceMs = 500;
    int lives = 3;
    // A bot acts after a delay drawn from this range, like a person tapping.
    int64_t botDelayMinMs = 700;
    int64_t botDelayMaxMs = 1600;
    // Set only in tests and the load tool: dice and bot delays repeat under this seed.
    std::optional<uint64_t> diceSeed;
    // A connection that sends more than this many frames per second, sustained, is closed.
    double floodFramesPerSecond = 50.0;
    // A connection that has not joined with a valid "Init" by then is closed.
    int64_t initTimeoutMs = 10000;
    // Late "RollDice"/"MovePawn" from the seat whose turn just ended are dropped without an error
    // for this long (a tap racing the server's timeout must not end the user's match).
    int64_t lateEventGraceMs = 1500;
    // Set only in tests: adjusts each match's set-up (starting positions, dice) before it is made.
    std::function<void(Rules::MatchConfig&)> prepareMatch;
    // Set only in tests: a dishonest service that takes its server seed once it has seen the
    // client seeds (in seat order, at the start) and commits to that one from then on. Before
    // the start it shows no commitment (the order reversed), or with `decoyCommitment` the
    // commitment to the seed it drew at first. The players' dice check must catch both.
    std::function<std::string(const std::vector<std::string>& clientSeeds)> seedAfterClientSeeds;
    bool decoyCommitment = false;
    // After "GameOver" the room's sockets are closed once the clients had time to read it.
    int64_t closeAfterGameOverMs = 3000;
};

}  // namespace Kelmir::Server
