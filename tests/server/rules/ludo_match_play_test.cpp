// Whole matches: two simple bots play to the end under a seed, and a loop over many seeds and
// modes plays random legal (and some illegal) actions while checking that no state is ever invalid.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "server/rules/ludo_match.h"
#include "server/rules/seeded_dice.h"

namespace Kelmir::Server::Rules {
namespace {

// Bot "first": always the lowest movable pawn. Bot "hunter": a capture, else the goal, else a safe
// cell, else the lowest movable pawn.
int ChooseFirst(const LudoMatch& m) {
    // The list must not be empty, so callers ask only in the WaitingForMove phase.
    return m.MovablePawns().front();
}

int ChooseHunter(const LudoMatch& m) {
    const int seat = m.CurrentSeat();
    int best = m.MovablePawns().front();
    int bestRank = -1;
    for (int id : m.MovablePawns()) {
        const MovePreview p = m.Preview(seat, id, m.LastDice());
        // The first matching test decides, so a capture that also lands on a safe cell ranks 3.
        const int rank = p.captures ? 3 : p.reachesGoal ? 2 : p.landsSafe ? 1 : 0;
        // The strict comparison keeps the earlier pawn on a tie: ranks 1, 3, 3 choose the second
        // pawn.
        if (rank > bestRank) {
            best = id;
            bestRank = rank;
        }
    }
    return best;
}

// Returns the match as text, so two runs can be compared whole. An entry such as "0:6>0@1" reads
// as seat 0 rolling 6 and moving pawn 0 to cell 1; a trailing x marks a capture. A roll that
// leaves no move to choose has no ">" part.
std::string PlayBots(uint64_t seed, int* actions) {
    auto created = LudoMatch::Create(MatchConfig::ForMode(Mode::Classic), std::make_shared<SeededDice>(seed));
    EXPECT_EQ(created.error, Error::None);
    LudoMatch& m = *created.match;
    std::ostringstream log;
    *actions = 0;
    // The cap ends a match that would never finish; the caller detects that by checking that
    // actions stayed below 5000.
    while (!m.IsOver() && *actions < 5000) {
        // Read before the roll, because a roll can end the turn and CurrentSeat may then name
        // another seat.
        const int seat = m.CurrentSeat();
        const RollResult roll = m.Roll(seat);
        EXPECT_EQ(roll.error, Error::None);
        log << seat << ":" << roll.dice;
        ++*actions;
        if (m.CurrentPhase() == Phase::WaitingForMove) {
            const int pawn = seat == 0 ? ChooseFirst(m) : ChooseHunter(m);
            const MoveResult move = m.Move(seat, pawn);
            EXPECT_EQ(move.error, Error::None);
            log << ">" << pawn << "@" << move.toCell << (move.captures.empty() ? "" : "x");
            ++*actions;
        }
        log << " ";
    }
    return log.str();
}

TEST(LudoMatchPlay, TwoBotsPlayAClassicMatchToTheEndTheSameWayEveryTime) {
    int actions = 0;
    const std::string first = PlayBots(2024, &actions);
    EXPECT_LT(actions, 5000);
    int again = 0;
    EXPECT_EQ(PlayBots(2024, &again), first);
    // Has to come before the next PlayBots call, which overwrites again.
    EXPECT_EQ(again, actions);
    EXPECT_NE(PlayBots(2025, &again), first);
}

TEST(LudoMatchPlay, TheWinnerOfABotMatchHasEveryPawnHome) {
    auto created = LudoMatch::Create(MatchConfig::ForMode(Mode::Classic), std::make_shared<SeededDice>(99));
    LudoMatch& m = *created.match;
    for (int i = 0; i < 5000 && !m.IsOver(); ++i) {
        const int seat = m.CurrentSeat();
        m.Roll(seat);
        if (m.CurrentPhase() == Phase::WaitingForMove)
            m.Move(seat, seat == 0 ? ChooseFirst(m) : ChooseHunter(m));
    }
    ASSERT_TRUE(m.IsOver());
    int winners = 0;
    for (const SeatOutcome& o : m.Result()) {
        if (o.winIndex != 1) continue;
        ++winners;
        for (const PawnView& p : m.Pawns(o.playerId)) EXPECT_EQ(p.currentIndex, BoardPath::GoalCell);
    }
    EXPECT_EQ(winners, 1);
}

// Every cell a seat's pawn may stand on, with the points a pawn there carries.
std::map<int, int> PathPoints(int seat, int goalBonus) {
    std::map<int, int> points;
    for (int p = BoardPath::YardProgress; p <= BoardPath::GoalProgress; ++p) {
        // The yard's progress of -1 counts as 0 points, and the goal adds the bonus to its
        // progress: with a bonus of 50, progress 56 carries 106.
        points[BoardPath::CellAt(seat, p)] = std::max(p, 0) + (p == BoardPath::GoalProgress ? goalBonus : 0);
    }
    return points;
}

// Checks one state against rules that hold after any action. captureWins is the caller's own sum
// of capture points per seat, which lets the score be recomputed independently of the match. A
// failed ASSERT leaves only this function, so the caller must look at HasFailure.
void CheckInvariants(const LudoMatch& m, const std::map<int, int>& captureWins) {
    const bool over = m.IsOver();
    EXPECT_EQ(over, m.CurrentSeat() == -1);
    if (!over) {
        const SeatView current = m.Seat(m.CurrentSeat());
        EXPECT_EQ(current.status, SeatStatus::Playing);
        EXPECT_FALSE(current.passive);
    }
    if (m.CurrentPhase() == Phase::WaitingForMove) {
        ASSERT_FALSE(m.MovablePawns().empty());
        for (int id : m.MovablePawns()) EXPECT_TRUE(m.Preview(m.CurrentSeat(), id, m.LastDice()).legal);
    } else {
        EXPECT_TRUE(m.MovablePawns().empty());
    }
    EXPECT_LT(m.SixesInARow(), 3);

    std::map<int, int> ownerOfCell;
    for (const SeatView& s : m.AllSeats()) {
        EXPECT_GE(s.lives, 0);
        EXPECT_LE(s.lives, m.Config().lives);
        // Checked in both directions: no lives means disqualified, and a disqualified seat has no
        // lives.
        EXPECT_EQ(s.status == SeatStatus::Disqualified, s.lives == 0);
        const auto path = PathPoints(s.playerId, m.Config().goalBonus);
        int pawnPoints = 0;
        for (const PawnView& p : s.pawns) {
            // Pawns of a passive seat are not held to a seat's path or its points; they must only
            // be in the yard or on the shared track.
            if (s.passive) {
                EXPECT_GE(p.currentIndex, -1);
                EXPECT_LT(p.currentIndex, BoardPath::TrackLength);
            } else {
                const auto at = path.find(p.currentIndex);
                ASSERT_NE(at, path.end()) << "seat " << s.playerId << " off its path at " << p.currentIndex;
                EXPECT_EQ(p.score, at->second);
                pawnPoints += p.score;
            }
            const int cell = p.currentIndex;
            // Yard and goal are left out because seats share the codes -1 and -2 there, and safe
            // cells because opponents may stand on them together.
            if (cell >= 0 && cell < BoardPath::TrackLength && !BoardPath::IsSafeCell(cell)) {
                // emplace keeps the first owner of a cell. If seat 0 stands on 5 and seat 2 is
                // found there too, fresh is false and the owner 0 differs from 2, which fails; two
                // pawns of one seat pass.
                const auto [it, fresh] = ownerOfCell.emplace(cell, s.playerId);
                EXPECT_TRUE(fresh || it->second == s.playerId) << "opponents share unsafe cell " << cell;
            }
        }
        if (!s.passive) {
            const auto won = captureWins.find(s.playerId);
            // Capture points stay with the seat, while the pawn part follows the current
            // positions, so a pawn sent back to the yard takes its points out of the sum.
            EXPECT_EQ(s.score, pawnPoints + (won == captureWins.end() ? 0 : won->second));
        }
    }
    if (over) {
        const auto result = m.Result();
        int firsts = 0;
        for (const SeatOutcome& o : result) {
            EXPECT_GE(o.winIndex, 0);
            EXPECT_LE(o.winIndex, static_cast<int>(result.size()));
            if (o.winIndex == 1) ++firsts;
            if (o.status == SeatStatus::Left || o.status == SeatStatus::Disqualified) {
                EXPECT_EQ(o.winIndex, 0);
            }
        }
        // A tournament may end with no first place when the first listed seat has winIndex 0.
        // Otherwise at least one is required, and more than one is accepted.
        const bool entryOut = m.GameMode() == Mode::Tournament && result[0].winIndex == 0;
        if (!entryOut) {
            EXPECT_GE(firsts, 1);
        }
    }
}

TEST(LudoMatchPlay, ManySeedsNeverReachAnInvalidState) {
    struct Setup {
        Mode mode;
        std::vector<int> seats;
    } setups[] = {
        {Mode::Classic, {0, 2}},      {Mode::Classic, {0, 1, 2, 3}}, {Mode::ClassicQuick, {0, 2}},
        {Mode::ClassicQuick, {1, 3}}, {Mode::Move, {0, 2}},          {Mode::Move, {0, 1, 2, 3}},
        {Mode::Tournament, {0, 2}},
    };
    for (uint64_t seed = 1; seed <= 150; ++seed) {
        for (const Setup& setup : setups) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " mode " << static_cast<int>(setup.mode));
            auto created = LudoMatch::Create(MatchConfig::ForMode(setup.mode, setup.seats),
                                             std::make_shared<SeededDice>(seed));
            ASSERT_EQ(created.error, Error::None);
            LudoMatch& m = *created.match;
            // A separate source picks the actions, so these choices use up none of the match's own
            // rolls.
            SeededDice chaos(seed * 7919);
            std::map<int, int> captureWins;
            int actions = 0;
            for (; actions < 20000 && !m.IsOver(); ++actions) {
                const int seat = m.CurrentSeat();
                const uint32_t pick = *chaos.Uniform(1000);
                // Of 1000 values, 0 to 2 make a seat leave, 3 to 39 time out the current seat, 40
                // to 59 try refused actions, and the rest play normally.
                if (pick < 3) {
                    // Someone (maybe not the seat to act) leaves.
                    const int leaver = m.Seats()[*chaos.Uniform(static_cast<uint32_t>(m.Seats().size()))];
                    const LeaveResult r = m.Leave(leaver);
                    EXPECT_TRUE(r.error == Error::None || r.error == Error::BadSeat);
                } else if (pick < 40) {
                    const TimeoutResult t = m.Timeout(seat);
                    ASSERT_EQ(t.error, Error::None);
                    if (t.moved) {
                        // A timeout can play a move by itself, so its captures must be added too,
                        // or the score check would fail. They go to the seat read before the call,
                        // since the turn may have passed on.
                        for (const Capture& c : t.move.captures) captureWins[seat] += c.pointsWon;
                    }
                } else if (pick < 60) {
                    // Out-of-turn and malformed actions are refused without effect.
                    const int other = m.Seats()[*chaos.Uniform(static_cast<uint32_t>(m.Seats().size()))];
                    // The draw can pick the current seat, whose roll might be legal, so that case
                    // is skipped.
                    if (other != seat) {
                        EXPECT_NE(m.Roll(other).error, Error::None);
                    }
                    // The expected error depends on the phase: outside WaitingForMove the move is
                    // refused as NotAllowed before the bad pawn number matters.
                    EXPECT_EQ(m.Move(seat, 7).error,
                              m.CurrentPhase() == Phase::WaitingForMove ? Error::BadPawn : Error::NotAllowed);
                } else if (m.CurrentPhase() == Phase::WaitingForRoll) {
                    ASSERT_EQ(m.Roll(seat).error, Error::None);
                } else {
                    const auto& movable = m.MovablePawns();
                    // The pawn number is copied out before Move, which can change the list of
                    // movable pawns.
                    const int pawn = movable[*chaos.Uniform(static_cast<uint32_t>(movable.size()))];
                    const MoveResult r = m.Move(seat, pawn);
                    ASSERT_EQ(r.error, Error::None);
                    for (const Capture& c : r.captures) captureWins[seat] += c.pointsWon;
                }
                CheckInvariants(m, captureWins);
                // Stops at the first broken state, while the trace still names the seed and mode
                // that led to it.
                if (HasFailure()) return;
            }
            // Fails when the loop ended at 20000 actions instead of at a finished match.
            EXPECT_TRUE(m.IsOver()) << actions << " actions";
        }
    }
}

}  // namespace
}  // namespace Kelmir::Server::Rules
