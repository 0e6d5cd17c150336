// Bot pawn choice over the rules' move previews.
#include "server/game/bot_player.h"

namespace Kelmir::Server {

// Ranks each legal movable pawn by the best thing its move with the last die would do and returns
// the top one; the match is only read, so the caller must make the move itself.
int BotPlayer::ChoosePawn(const Rules::LudoMatch& match) {
    const int seat = match.CurrentSeat();
    const int dice = match.LastDice();
    const auto pawns = match.Pawns(seat);
    int best = -1;
    int bestRank = -1;
    for (int pawnId : match.MovablePawns()) {
        const Rules::MovePreview preview = match.Preview(seat, pawnId, dice);
        if (!preview.legal) continue;
        const bool inYard = pawnId >= 0 && pawnId < static_cast<int>(pawns.size()) &&
                            pawns[pawnId].currentIndex == Rules::BoardPath::YardCell;
        int rank = 0;
        if (preview.captures)
            rank = 5;
        else if (preview.reachesGoal)
            rank = 4;
        else if (inYard)
            rank = 3;
        else if (preview.landsSafe)
            rank = 2;
        else
            rank = 1;
        // Strictly greater keeps the earlier pawn on a tie: with ranks 2, 5, 5 the second pawn of
        // the list is returned.
        if (rank > bestRank) {
            best = pawnId;
            bestRank = rank;
        }
    }
    return best;
}

}  // namespace Kelmir::Server
