// The rules of a tournament (amounts as text where noted).
#pragma once

#include <string>
#include <vector>

#include "client/backend/data_models/tournament_winning_item.h"

namespace Kelmir::Networking::DataModels {

// Gathers one tournament's terms in a plain record, with the prizes as a list of rank ranges.
// `prize_pool` and `entry_fee` are text, while `allowed_bonus` is a number.
struct TournamentTemplate {
    int id = 0;
    std::string name;
    std::string tag;
    int game_id = 0;
    int extra_time = 0;
    int total_entries = 0;
    std::string prize_pool;
    std::string entry_fee;
    float allowed_bonus = 0;
    int max_entries_per_user = 0;
    int total_winners = 0;
    // One item can cover several places: `rank_from` 4 with `rank_to` 10 covers seven.
    std::vector<TournamentWinningItem> prizes;
    JSON_FIELDS(TournamentTemplate, id, name, tag, game_id, extra_time, total_entries, prize_pool, entry_fee,
                allowed_bonus, max_entries_per_user, total_winners, prizes)
};

}  // namespace Kelmir::Networking::DataModels
