// The leaderboard query over the match history.
#include "server/store/app_leaderboard.h"

#include <algorithm>

namespace Kelmir::Server {

namespace {
// Ranked totals of the period (?1 = start); the statement that uses it adds its own filter.
constexpr const char* Ranked =
    "WITH totals AS (SELECT s.user_id, SUM(s.win_paise) AS won, MAX(CASE WHEN s.win_paise > 0 THEN "
    "h.ended_at END) AS reached FROM "
    "history_seats s JOIN history h ON h.id = s.history_id WHERE s.user_id > 0 AND h.ended_at >= ?1 GROUP BY "
    "s.user_id HAVING SUM(s.win_paise) > 0), ranked AS (SELECT user_id, won, ROW_NUMBER() OVER (ORDER BY won "
    "DESC, reached ASC, user_id ASC) AS position FROM totals) SELECT r.position, r.user_id, "
    "COALESCE(u.username, ''), COALESCE(u.profile_pic, ''), r.won FROM ranked r LEFT JOIN users u ON u.id = "
    "r.user_id ";

LeaderboardEntry ReadEntry(const DbRow& r) {
    return {static_cast<int>(r.Int(0)), r.Int(1), r.Text(2), r.Text(3), r.Int(4)};
}
}  // namespace

std::vector<LeaderboardEntry> AppLeaderboard::Top(int64_t sinceMs, int limit) {
    std::vector<LeaderboardEntry> out;
    for (const auto& r : db_.Query(std::string(Ranked) + "ORDER BY r.position LIMIT ?2",
                                   {sinceMs, int64_t{std::clamp(limit, 1, 500)}}))
        out.push_back(ReadEntry(r));
    return out;
}

LeaderboardEntry AppLeaderboard::Standing(int64_t userId, int64_t sinceMs) {
    if (auto row = db_.QueryOne(std::string(Ranked) + "WHERE r.user_id = ?2", {sinceMs, userId}))
        return ReadEntry(*row);
    LeaderboardEntry unranked;
    unranked.userId = userId;
    if (auto user = db_.QueryOne("SELECT username, profile_pic FROM users WHERE id = ?1", {userId})) {
        unranked.username = user->Text(0);
        unranked.profilePic = user->Text(1);
    }
    return unranked;
}

}  // namespace Kelmir::Server
