// AppLeaderboard: every user ranked by the prizes won in matches that ended in a period. Ranks are
// positions (1, 2, 3, ...): equal winnings are ordered by who reached the total first, then by id.
// Users without winnings in the period are unranked (rank 0).
// Thread safety: service thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/store/database.h"

namespace Kelmir::Server {

struct LeaderboardEntry {
    int rank = 0;
    int64_t userId = 0;
    std::string username;
    std::string profilePic;
    int64_t amountPaise = 0;
};

class AppLeaderboard {
public:
    static constexpr int BoardSize = 50;

    explicit AppLeaderboard(Database& db) : db_(db) {}

    // Matches that ended at or after `sinceMs` (0: all time), best first.
    std::vector<LeaderboardEntry> Top(int64_t sinceMs, int limit = BoardSize);
    // The user's own standing; rank 0 and no amount when unranked.
    LeaderboardEntry Standing(int64_t userId, int64_t sinceMs);

private:
    Database& db_;
};

}  // namespace Kelmir::Server
