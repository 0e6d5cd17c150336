// A prize row: rank or rank range, medal, amount.
#include "client/lobby/ui_tournament_winning_item.h"

#include <string>

#include "engine/core/game_object.h"

namespace Kelmir::UI {

// Fills a prize row from one record and makes it visible. Equal rank ends mean a single rank with
// a narrow badge; ranks 4 and 10 give "4-10" and "Rank 4 to 10".
void UITournamentWinningItem::SetData(const Networking::DataModels::TournamentWinningItem& prize) {
    _info = prize;
    const bool single = prize.rank_from == prize.rank_to;
    if (rankHolder) rankHolder->SetWidth(single ? SingleRankWidth : RankRangeWidth);
    const std::string from = std::to_string(prize.rank_from), to = std::to_string(prize.rank_to);
    if (rankNumber) rankNumber->text = single ? from : from + "-" + to;
    if (rankText) rankText->text = single ? "Rank " + from : "Rank " + from + " to " + to;
    // Sets each medal on every call, so a refilled row drops its old one: rank 2 lights index 1, a
    // range none.
    for (size_t i = 0; i < rankBases.size(); ++i)
        if (rankBases[i]) rankBases[i]->SetActive(single && static_cast<int>(i) == prize.rank_from - 1);
    if (amount) amount->text = " " + prize.amount;
    gameObject()->SetActive(true);
}

}  // namespace Kelmir::UI
