// The rules over chosen positions: moves and captures, extra rolls, each mode's end and scoring,
// timeouts and lives, forfeits, and refusals that leave the match untouched.
#include "server/rules/ludo_match.h"

#include <gtest/gtest.h>

#include <sstream>

#include "server/rules/seeded_dice.h"
#include "tests/server/rules/scripted_dice.h"

namespace Kelmir::Server::Rules {
namespace {

using Testing::ScriptedDice;

// Plays LudoMatch from chosen positions and checks what each roll, move, timeout, forfeit and
// clock expiry returns and leaves behind. A test builds a config, gets a match and its dice source
// from Make, then calls Roll before Move, since a move is refused until a roll has offered pawns.
// Scripted faces are used up in call order across all seats, so a test's list follows the turns,
// whereas Move and Tournament matches play from dice stacks. Cells 0 to 51 form the shared ring,
// higher numbers are the seats' own columns, and -2 is the goal.
struct Built {
    std::unique_ptr<LudoMatch> match;
    std::shared_ptr<ScriptedDice> dice;
};

// The match and the test hold the same dice source, so a test can push faces or count the
// remaining ones while the match runs. The check is an EXPECT because gtest's ASSERT macros return
// without a value and so need a void function.
Built Make(MatchConfig config, std::initializer_list<int> faces = {}) {
    auto dice = std::make_shared<ScriptedDice>(faces);
    auto created = LudoMatch::Create(std::move(config), dice);
    EXPECT_EQ(created.error, Error::None);
    return {std::move(created.match), dice};
}

// A first seat of -1 leaves the opening turn to the match, which gives it to the lowest seat in
// these tests. Pawns without a placement start in the yard.
MatchConfig Classic(std::vector<PawnPlacement> placements, std::vector<int> seats = {0, 2}, int first = -1) {
    MatchConfig config = MatchConfig::ForMode(Mode::Classic, std::move(seats));
    config.placements = std::move(placements);
    config.firstSeat = first;
    return config;
}

// Two calls compare equal when a refused action changed nothing listed here. Movable pawns go in
// as a count, not as ids, and a new piece of match state must be added before the refusal tests
// can notice a change to it.
std::string Snapshot(const LudoMatch& m) {
    std::ostringstream out;
    out << static_cast<int>(m.CurrentPhase()) << " seat " << m.CurrentSeat() << " dice " << m.LastDice()
        << " sixes " << m.SixesInARow() << " movable " << m.MovablePawns().size() << ";";
    for (const SeatView& s : m.AllSeats()) {
        out << " [" << s.playerId << " " << static_cast<int>(s.status) << " L" << s.lives << " S" << s.score;
        for (const PawnView& p : s.pawns) out << " " << p.currentIndex << "/" << p.score;
        for (int v : m.DiceStack(s.playerId)) out << " d" << v;
        out << "]";
    }
    return out.str();
}

struct CaptureWant {
    int seat, pawnId, fromCell;
};

// One roll and one move: mover also opens the match, so its roll is in turn, and movable lists
// every pawn the die could move, not just pawnId.
struct MoveCase {
    const char* name;
    std::vector<int> seats;
    std::vector<PawnPlacement> placements;
    int mover;
    int die;
    std::vector<int> movable;
    int pawnId;
    // Cells entered one by one, without the starting cell: from 5 with a 3 it is 6, 7, 8. A pawn
    // of seat 0 leaving the yard has the single cell 1.
    std::vector<int> path;
    std::vector<CaptureWant> captures;
    // Holds one reason even when two apply: a six from 2 to 8 that also captures is reported as
    // Capture, not Six.
    ExtraRoll extra;
    int nextSeat;
};

TEST(LudoMatchMoves, TableOfPositions) {
    const std::vector<int> two = {0, 2};
    const std::vector<int> four = {0, 1, 2, 3};
    // The positions sit on the edges of the path. Seat 0 at 50 with a 3 passes 51 and turns into
    // 52 and 53. Seat 2 at 50 with a 4 goes on through 51, 0, 1, 2, because its own column comes
    // later. Seat 3 at 37 with a 4 leaves the ring after 38 for 67, 68, 69. Cells 1, 9 and 27 are
    // safe, so landing there on an opponent captures nothing.
    const MoveCase cases[] = {
        {"plain step", two, {{0, 0, 5}}, 0, 3, {0}, 0, {6, 7, 8}, {}, ExtraRoll::None, 2},
        {"a six leaves the yard onto the start cell",
         two,
         {},
         0,
         6,
         {0, 1, 2, 3},
         2,
         {1},
         {},
         ExtraRoll::Six,
         0},
        {"capture on a plain cell",
         two,
         {{0, 0, 5}, {2, 1, 8}},
         0,
         3,
         {0},
         0,
         {6, 7, 8},
         {{2, 1, 8}},
         ExtraRoll::Capture,
         0},
        {"no capture on the star eight after a start",
         two,
         {{0, 0, 5}, {2, 1, 9}},
         0,
         4,
         {0},
         0,
         {6, 7, 8, 9},
         {},
         ExtraRoll::None,
         2},
        {"no capture on another seat's start cell",
         two,
         {{0, 0, 24}, {2, 0, 27}},
         0,
         3,
         {0},
         0,
         {25, 26, 27},
         {},
         ExtraRoll::None,
         2},
        {"no capture when leaving the yard onto a guest",
         two,
         {{2, 3, 1}},
         0,
         6,
         {0, 1, 2, 3},
         0,
         {1},
         {},
         ExtraRoll::Six,
         0},
        {"own pawns stack", two, {{0, 0, 5}, {0, 1, 8}}, 0, 3, {0, 1}, 0, {6, 7, 8}, {}, ExtraRoll::None, 2},
        {"a stack of opponents goes home together",
         two,
         {{0, 0, 5}, {2, 0, 8}, {2, 1, 8}},
         0,
         3,
         {0},
         0,
         {6, 7, 8},
         {{2, 0, 8}, {2, 1, 8}},
         ExtraRoll::Capture,
         0},
        {"exact roll into the goal", two, {{0, 0, 54}}, 0, 3, {0}, 0, {55, 56, -2}, {}, ExtraRoll::Goal, 0},
        {"a capturing six rolls again once",
         two,
         {{0, 0, 2}, {2, 0, 8}},
         0,
         6,
         {0, 1, 2, 3},
         0,
         {3, 4, 5, 6, 7, 8},
         {{2, 0, 8}},
         ExtraRoll::Capture,
         0},
        {"seat 0 turns into its column after 51",
         four,
         {{0, 0, 50}},
         0,
         3,
         {0},
         0,
         {51, 52, 53},
         {},
         ExtraRoll::None,
         1},
        {"seat 2 wraps from 51 to 0",
         two,
         {{2, 0, 50}, {0, 0, 5}},
         2,
         4,
         {0},
         0,
         {51, 0, 1, 2},
         {},
         ExtraRoll::None,
         0},
        {"seat 1 captures on the far side of the wrap",
         four,
         {{1, 0, 50}, {3, 2, 3}},
         1,
         5,
         {0},
         0,
         {51, 0, 1, 2, 3},
         {{3, 2, 3}},
         ExtraRoll::Capture,
         1},
        {"seat 3 enters its column, not another seat's",
         four,
         {{3, 0, 37}},
         3,
         4,
         {0},
         0,
         {38, 67, 68, 69},
         {},
         ExtraRoll::None,
         0},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto [match, dice] = Make(Classic(c.placements, c.seats, c.mover), {c.die});
        const RollResult roll = match->Roll(c.mover);
        ASSERT_EQ(roll.error, Error::None);
        EXPECT_EQ(roll.dice, c.die);
        EXPECT_EQ(roll.movablePawns, c.movable);
        ASSERT_EQ(match->CurrentPhase(), Phase::WaitingForMove);

        const MoveResult move = match->Move(c.mover, c.pawnId);
        ASSERT_EQ(move.error, Error::None);
        EXPECT_EQ(move.path, c.path);
        EXPECT_EQ(move.toCell, c.path.back());
        // Has to stop the test on a mismatch, as the loop below reads both lists by the same
        // index.
        ASSERT_EQ(move.captures.size(), c.captures.size());
        for (size_t i = 0; i < c.captures.size(); ++i) {
            EXPECT_EQ(move.captures[i].seat, c.captures[i].seat);
            EXPECT_EQ(move.captures[i].pawnId, c.captures[i].pawnId);
            EXPECT_EQ(move.captures[i].fromCell, c.captures[i].fromCell);
            EXPECT_EQ(
                match->Pawns(c.captures[i].seat)[static_cast<size_t>(c.captures[i].pawnId)].currentIndex,
                BoardPath::YardCell);
        }
        EXPECT_EQ(move.extraRoll, c.extra);
        EXPECT_EQ(move.next.seat, c.nextSeat);
        EXPECT_EQ(move.next.phase, Phase::WaitingForRoll);
        // In this table a turn that ends goes to another seat, so a changed seat and a new turn
        // mean the same. With a passive opponent they differ.
        EXPECT_EQ(move.next.newTurn, c.nextSeat != c.mover);
        EXPECT_EQ(match->Pawns(c.mover)[static_cast<size_t>(c.pawnId)].currentIndex, c.path.back());
    }
}

// The goal needs an exact roll: from 54 the steps are 55, 56 and the goal, so a 3 may move and a 4
// may not. In the last case pawn 0 on 55 would overshoot with a 6, while pawns 1 and 2 can leave
// the yard and pawn 3 can walk from 10.
TEST(LudoMatchMoves, WhatMayMove) {
    struct Case {
        const char* name;
        std::vector<PawnPlacement> placements;
        int die;
        std::vector<int> movable;
    } cases[] = {
        {"all in the yard, a 1", {}, 1, {}},
        {"all in the yard, a 5", {}, 5, {}},
        {"all in the yard, a 6", {}, 6, {0, 1, 2, 3}},
        {"one pawn out, a 2", {{0, 1, 20}}, 2, {1}},
        {"overshooting the goal is not allowed", {{0, 0, 54}}, 4, {}},
        {"the exact value reaches it", {{0, 0, 54}}, 3, {0}},
        {"inside the column, a 1", {{0, 0, 56}}, 1, {0}},
        {"a pawn in the goal never moves", {{0, 0, -2}}, 5, {}},
        {"a 6 with one pawn near the goal", {{0, 0, 55}, {0, 3, 10}}, 6, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [match, dice] = Make(Classic(c.placements), {c.die});
        const RollResult roll = match->Roll(0);
        ASSERT_EQ(roll.error, Error::None);
        EXPECT_EQ(roll.movablePawns, c.movable);
        // With nothing to move, Roll itself ends the turn and seat 2 is next, without a call to
        // Move. A seat with a choice stays current until its Move.
        EXPECT_EQ(roll.turnPassed, c.movable.empty());
        EXPECT_EQ(match->CurrentSeat(), c.movable.empty() ? 2 : 0);
        EXPECT_EQ(roll.next.newTurn, c.movable.empty());
    }
}

// The third six is rolled but not played. Pawn 0 goes 5, 11, 17 with the first two, and the third
// ends the turn with the pawn still on 17.
TEST(LudoMatchMoves, ThreeSixesInARowEndTheTurn) {
    auto [match, dice] = Make(Classic({{0, 0, 5}}), {6, 6, 6, 6, 6, 2});
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(match->Roll(0).error, Error::None);
        EXPECT_EQ(match->Move(0, 0).extraRoll, ExtraRoll::Six);
    }
    const RollResult third = match->Roll(0);
    EXPECT_TRUE(third.threeSixes);
    EXPECT_TRUE(third.turnPassed);
    EXPECT_TRUE(third.movablePawns.empty());
    EXPECT_EQ(third.next.seat, 2);
    EXPECT_EQ(match->Pawns(0)[0].currentIndex, 17);
    // The count starts again with the next turn: two sixes are fine for seat 2.
    EXPECT_EQ(match->Roll(2).movablePawns.size(), 4u);
    ASSERT_EQ(match->Move(2, 0).next.seat, 2);
    EXPECT_EQ(match->Roll(2).threeSixes, false);
}

TEST(LudoMatchMoves, NonSixBetweenSixesResetsTheCount) {
    // 6, a capturing 1 (extra roll), then 6 and 6: never three in a row.
    auto [match, dice] = Make(Classic({{0, 0, 5}, {2, 0, 12}}), {6, 1, 6, 6});
    match->Roll(0);
    match->Move(0, 0);  // 5 -> 11
    match->Roll(0);
    // The 1 takes the pawn from 11 to 12 onto seat 2's pawn, and the capture keeps the turn. A
    // count that ignored the 1 would reach three at the last roll.
    ASSERT_EQ(match->Move(0, 0).captures.size(), 1u);
    match->Roll(0);
    match->Move(0, 0);
    const RollResult roll = match->Roll(0);
    EXPECT_FALSE(roll.threeSixes);
    EXPECT_EQ(match->SixesInARow(), 2);
    EXPECT_EQ(match->CurrentPhase(), Phase::WaitingForMove);
}

// A 2 takes the last pawn from 55 over 56 into the goal. The match is over at once, so the goal's
// extra roll does not come and seat 2 gets GameOver.
TEST(LudoMatchEnds, ClassicEndsWhenAllFourAreHome) {
    auto [match, dice] = Make(Classic({{0, 0, -2}, {0, 1, -2}, {0, 2, -2}, {0, 3, 55}, {2, 0, 30}}), {2});
    match->Roll(0);
    const MoveResult move = match->Move(0, 3);
    EXPECT_TRUE(move.reachedGoal);
    EXPECT_EQ(move.next.phase, Phase::Over);
    EXPECT_TRUE(match->IsOver());
    const auto result = match->Result();
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0].status, SeatStatus::Finished);
    EXPECT_EQ(result[0].winIndex, 1);
    EXPECT_EQ(result[1].winIndex, 2);
    EXPECT_EQ(match->Roll(2).error, Error::GameOver);
}

TEST(LudoMatchEnds, ClassicWithThreePawnsHomeGoesOn) {
    auto [match, dice] = Make(Classic({{0, 0, -2}, {0, 1, -2}, {0, 2, 55}}), {2});
    match->Roll(0);
    const MoveResult move = match->Move(0, 2);
    EXPECT_TRUE(move.reachedGoal);
    EXPECT_EQ(move.next.seat, 0);  // goal bonus roll
    EXPECT_FALSE(match->IsOver());
}

// Seat 1 on 20 started from 14 and seat 2 on 33 from 27, so both have walked 6 cells and share
// place 2. Place 3 is then skipped and seat 3, with its pawns in the yard, is fourth.
TEST(LudoMatchEnds, FourSeatClassicRanksTheRestByProgressWithTies) {
    auto [match, dice] = Make(
        Classic({{0, 0, -2}, {0, 1, -2}, {0, 2, -2}, {0, 3, 55}, {1, 0, 20}, {2, 0, 33}}, {0, 1, 2, 3}), {2});
    match->Roll(0);
    match->Move(0, 3);
    ASSERT_TRUE(match->IsOver());
    const auto result = match->Result();
    EXPECT_EQ(result[0].winIndex, 1);
    EXPECT_EQ(result[1].winIndex, 2);
    EXPECT_EQ(result[1].tiedSeats, 2);
    EXPECT_EQ(result[2].winIndex, 2);
    EXPECT_EQ(result[3].winIndex, 4);
}

// Cell 65 is in seat 2's column, two steps from the goal. Results are listed in seat order and not
// by rank, so the winner is the second entry.
TEST(LudoMatchEnds, QuickEndsWithTheFirstPawnHome) {
    MatchConfig config = MatchConfig::ForMode(Mode::ClassicQuick);
    config.placements = {{2, 1, 65}};
    config.firstSeat = 2;
    auto [match, dice] = Make(config, {2});
    match->Roll(2);
    EXPECT_EQ(match->Move(2, 1).next.phase, Phase::Over);
    const auto result = match->Result();
    EXPECT_EQ(result[0].winIndex, 2);
    EXPECT_EQ(result[1].winIndex, 1);
}

// Both seats play the same given stack, each from its own copy. An empty stack would make the
// match deal its own values from the dice source.
MatchConfig MoveMode(std::vector<int> stack, std::vector<PawnPlacement> placements = {}) {
    MatchConfig config = MatchConfig::ForMode(Mode::Move);
    config.diceStack = std::move(stack);
    config.placements = std::move(placements);
    return config;
}

// Stacks the match deals itself: every seat draws its own, one position at a time across the
// seats, so the n-th value of the k-th seat of s is draw n * s + k + 1 of the dice source. Scores
// count the cells walked, so stacks of equal sums (as one shared stack of each face three times
// gave) ended almost every capture-free match in a tie.
TEST(LudoMatchMoveMode, EachSeatIsDealtItsOwnDiceAndMatchesRarelyTie) {
    // Needs a non-empty list, which holds here because it is called while a move is awaited.
    auto lowestPawn = [](const LudoMatch& m) { return m.MovablePawns().front(); };
    int ties = 0;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        auto dice = std::make_shared<SeededDice>(seed);
        auto created = LudoMatch::Create(MatchConfig::ForMode(Mode::Move), dice);
        ASSERT_EQ(created.error, Error::None);
        LudoMatch& m = *created.match;
        // A second source with the same seed repeats the draws the match has already taken. The
        // inner loop hands them out seat by seat: draw 1 to seat 0, draw 2 to seat 2, draw 3 to
        // seat 0 again.
        SeededDice replay(seed);
        std::vector<int> expected[2];
        for (int position = 0; position < 18; ++position)
            for (auto& stack : expected) stack.push_back(*replay.RollDie());
        EXPECT_EQ(m.DiceStack(0), expected[0]);
        EXPECT_EQ(m.DiceStack(2), expected[1]);
        // The 36 dealt values allow at most 36 rolls and 36 moves, so 200 steps are ample. The
        // guard turns a match that fails to end into a failed assertion, not a hang.
        for (int guard = 0; guard < 200 && !m.IsOver(); ++guard) {
            const int seat = m.CurrentSeat();
            if (m.CurrentPhase() == Phase::WaitingForRoll) {
                const RollResult roll = m.Roll(seat);
                ASSERT_EQ(roll.error, Error::None);
                // Counts from the front of the stack: 17 values are left after a seat's first
                // roll, giving index 0, and none after its last, giving 17.
                EXPECT_EQ(roll.stackIndex, 17 - static_cast<int>(m.DiceStack(seat).size()));
            } else {
                m.Move(seat, lowestPawn(m));
            }
        }
        ASSERT_TRUE(m.IsOver());
        const auto result = m.Result();
        if (result[0].score == result[1].score) ++ties;
    }
    EXPECT_LE(ties, 4) << "matches tie on equal dice, not on play";
}

TEST(LudoMatchMoveMode, PawnsStartOutAndEachSeatPlaysTheStack) {
    auto [match, dice] = Make(MoveMode({4, 6}));
    EXPECT_TRUE(match->ServerRolls());
    EXPECT_EQ(match->GameTimeMs(), 10 * 60 * 1000);
    for (const PawnView& p : match->Pawns(2)) EXPECT_EQ(p.currentIndex, 27);
    EXPECT_EQ(match->DiceStack(0), (std::vector<int>{4, 6}));

    const RollResult roll = match->Roll(0);
    EXPECT_EQ(roll.dice, 4);
    EXPECT_EQ(match->DiceStack(0), std::vector<int>{6});
    EXPECT_EQ(match->DiceStack(2), (std::vector<int>{4, 6}));
    const MoveResult move = match->Move(0, 1);
    EXPECT_EQ(move.pointsGained, 4);
    EXPECT_EQ(match->Score(0), 4);
    EXPECT_EQ(match->Pawns(0)[1].score, 4);
    EXPECT_EQ(move.next.seat, 2);
    EXPECT_EQ(dice->Left(), 0u);  // the dice source is not touched once stacks are dealt
}

TEST(LudoMatchMoveMode, CaptureCostsTheVictimAllItsPointsAndGoalEarnsTheBonus) {
    // Seat 2's pawn on 8 has walked 33 cells; seat 0 lands on it, then walks another pawn home.
    auto [match, dice] = Make(MoveMode({3, 3, 1}, {{2, 0, 8}, {0, 0, 5}, {0, 1, 54}}));
    // A placed pawn is credited with the cells behind it before anyone rolls: 24 steps from 27 to
    // 51, one more to 0 and eight to cell 8 make 33.
    const int before = match->Score(2);
    EXPECT_EQ(before, 33);
    match->Roll(0);
    const MoveResult capture = match->Move(0, 0);
    ASSERT_EQ(capture.captures.size(), 1u);
    EXPECT_EQ(capture.captures[0].pointsLost, 33);
    EXPECT_EQ(match->Score(2), 0);
    EXPECT_EQ(capture.pointsGained, 3);
    EXPECT_EQ(capture.next.seat, 0);

    match->Roll(0);
    const MoveResult goal = match->Move(0, 1);
    EXPECT_TRUE(goal.reachedGoal);
    // Cell 54 is 53 steps from the start cell 1, so the 3 completes the 56 steps to the goal and
    // the bonus adds another 56. With the 7 steps of pawn 0 on cell 8, the seat has 119.
    EXPECT_EQ(goal.pointsGained, 3 + 56);
    EXPECT_EQ(match->Pawns(0)[1].score, 56 + 56);
    EXPECT_EQ(match->Score(0), 7 + 56 + 56);
}

TEST(LudoMatchMoveMode, EndsWhenTheStacksAreUsedAndATieSplitsThePrize) {
    auto [match, dice] = Make(MoveMode({2, 3}));
    for (int round = 0; round < 2; ++round) {
        for (int seat : {0, 2}) {
            ASSERT_EQ(match->Roll(seat).error, Error::None);
            ASSERT_EQ(match->Move(seat, round).error, Error::None);
        }
    }
    ASSERT_TRUE(match->IsOver());
    const auto result = match->Result();
    EXPECT_EQ(result[0].score, 5);
    EXPECT_EQ(result[1].score, 5);
    EXPECT_EQ(result[0].winIndex, 1);
    EXPECT_EQ(result[1].winIndex, 1);
    EXPECT_EQ(result[0].tiedSeats, 2);
    // Tied seats pool the prizes of the places they cover: 100 and 40 make 140, so 70 each. A
    // single prize of 101 leaves one over, which goes to the first of the tied seats.
    EXPECT_EQ(SplitPrizes(result, {100, 40}), (std::vector<int64_t>{70, 70}));
    EXPECT_EQ(SplitPrizes(result, {101}), (std::vector<int64_t>{51, 50}));
}

TEST(LudoMatchMoveMode, GameClockEndsOnTheScores) {
    auto [match, dice] = Make(MoveMode({5, 1, 1}));
    match->Roll(0);
    match->Move(0, 0);
    // Seat 0 leads 5 to 0 with dice still in both stacks, and the expiry ends the match on those
    // scores.
    EXPECT_EQ(match->GameClockExpired(), Error::None);
    EXPECT_TRUE(match->IsOver());
    const auto result = match->Result();
    EXPECT_EQ(result[0].winIndex, 1);
    EXPECT_EQ(result[1].winIndex, 2);
    EXPECT_EQ(SplitPrizes(result, {90}), (std::vector<int64_t>{90, 0}));
    EXPECT_EQ(match->GameClockExpired(), Error::GameOver);

    auto [classic, classicDice] = Make(Classic({}));
    EXPECT_EQ(classic->GameClockExpired(), Error::NotAllowed);
}

// Seat 2 is on the board but takes no turns, and its pawns bring points of their own. A capture
// pays those points on top of the steps: 1 to 6 is 5 steps, plus the pawn's 10, makes 15.
TEST(LudoMatchTournament, PassivePawnsCarryPointsThatACaptureWins) {
    MatchConfig config = MatchConfig::ForMode(Mode::Tournament);
    config.diceStack = {5, 1, 2};
    config.placements = {{0, 0, 1}};
    auto [match, dice] = Make(config);
    const SeatView passive = match->Seat(2);
    EXPECT_TRUE(passive.passive);
    EXPECT_EQ(passive.pawns[0].currentIndex, 6);
    EXPECT_EQ(passive.pawns[0].score, 10);
    EXPECT_EQ(passive.pawns[3].currentIndex, 45);
    EXPECT_EQ(passive.pawns[3].score, 40);

    match->Roll(0);
    const MoveResult hit = match->Move(0, 0);
    ASSERT_EQ(hit.captures.size(), 1u);
    EXPECT_EQ(hit.captures[0].pointsWon, 10);
    EXPECT_EQ(hit.pointsGained, 5 + 10);
    EXPECT_EQ(match->Score(0), 15);
    EXPECT_EQ(match->Seat(2).pawns[0].currentIndex, BoardPath::YardCell);
    EXPECT_EQ(match->Seat(2).pawns[0].score, 0);
    EXPECT_EQ(hit.next.seat, 0);
    EXPECT_FALSE(hit.next.newTurn);

    // The passive seat never plays: the turn comes straight back to seat 0.
    match->Roll(0);
    const MoveResult plain = match->Move(0, 0);
    EXPECT_EQ(plain.next.seat, 0);
    // The 1 to cell 7 earned no extra roll, so this is a new turn although the seat is the same.
    // After the capture above it was a bonus roll within the old turn, and newTurn is what tells
    // the two apart.
    EXPECT_TRUE(plain.next.newTurn);
    EXPECT_EQ(match->Roll(2).error, Error::BadSeat);
    EXPECT_EQ(match->Leave(2).error, Error::BadSeat);

    // The last value, 2, empties the stack, and the match ends there. The passive seat is left out
    // of the ranking, with place 0.
    match->Roll(0);
    match->Move(0, 0);
    ASSERT_TRUE(match->IsOver());
    const auto result = match->Result();
    EXPECT_EQ(result[0].winIndex, 1);
    EXPECT_EQ(result[0].score, 5 + 10 + 1 + 2);
    EXPECT_EQ(result[1].winIndex, 0);
}

TEST(LudoMatchTournament, DealsTwentyFourValuesWhenNoStackIsGiven) {
    auto created =
        LudoMatch::Create(MatchConfig::ForMode(Mode::Tournament), std::make_shared<ScriptedDice>());
    // The scripted source refuses shuffles: dealing needs a working source.
    EXPECT_EQ(created.error, Error::DiceUnavailable);
    EXPECT_EQ(created.match, nullptr);
}

// One Timeout finishes the whole step for the seat: it rolls if needed and then moves the movable
// pawn with the lowest id. The 6 brings pawn 0 to cell 1, the 2 takes it to 3, and seat 2's own
// roll of 3 is played from 30.
TEST(LudoMatchTimeout, ServerPlaysTheLowestMovablePawnAndTakesOneLifePerTurn) {
    auto [match, dice] = Make(Classic({{0, 1, 10}, {0, 2, 5}, {2, 0, 30}}), {6, 2, 3, 4});
    const TimeoutResult first = match->Timeout(0);
    ASSERT_EQ(first.error, Error::None);
    EXPECT_TRUE(first.rolled);
    EXPECT_EQ(first.roll.dice, 6);
    ASSERT_TRUE(first.moved);
    EXPECT_EQ(first.move.pawnId, 0);  // the 6 lets pawn 0 out of the yard, and it has the lowest id
    EXPECT_TRUE(first.lifeLost);
    EXPECT_EQ(first.livesLeft, 2);
    EXPECT_EQ(first.next.seat, 0);

    // Still the same turn (the six's extra roll): no second life.
    const TimeoutResult second = match->Timeout(0);
    EXPECT_FALSE(second.lifeLost);
    EXPECT_EQ(second.livesLeft, 2);
    EXPECT_EQ(second.move.pawnId, 0);
    EXPECT_EQ(second.next.seat, 2);

    // A choice that runs out after the seat rolled itself.
    ASSERT_EQ(match->Roll(2).error, Error::None);
    const TimeoutResult choice = match->Timeout(2);
    EXPECT_FALSE(choice.rolled);
    EXPECT_TRUE(choice.moved);
    EXPECT_EQ(choice.move.fromCell, 30);
    EXPECT_EQ(choice.livesLeft, 2);
    EXPECT_EQ(match->Lives(2), 2);
}

// Three lives last for two timeouts; the third disqualifies the seat before a die is rolled, so
// the last 1 stays unused. In between, a 1 moves nothing out of the yard, so Roll alone passes the
// turn on.
TEST(LudoMatchTimeout, OutOfLivesTheSeatIsDisqualifiedAndTheOtherWins) {
    auto [match, dice] = Make(Classic({}), {1, 1, 1, 1, 1});
    for (int turn = 0; turn < 2; ++turn) {
        const TimeoutResult t = match->Timeout(0);
        EXPECT_TRUE(t.lifeLost);
        EXPECT_FALSE(t.disqualified);
        match->Roll(2);
    }
    const TimeoutResult last = match->Timeout(0);
    EXPECT_TRUE(last.disqualified);
    EXPECT_FALSE(last.rolled);
    EXPECT_EQ(last.next.phase, Phase::Over);
    const auto result = match->Result();
    EXPECT_EQ(result[0].status, SeatStatus::Disqualified);
    EXPECT_EQ(result[0].winIndex, 0);
    EXPECT_EQ(result[1].winIndex, 1);
    EXPECT_EQ(SplitPrizes(result, {80}), (std::vector<int64_t>{0, 80}));
}

TEST(LudoMatchTimeout, FourSeatsPlayOnWithoutTheDisqualifiedSeat) {
    MatchConfig config = Classic({}, {0, 1, 2, 3});
    // With one life the first timeout disqualifies the seat without a roll, so the single scripted
    // 1 is still there for seat 1.
    config.lives = 1;
    auto [match, dice] = Make(config, {1});
    const TimeoutResult t = match->Timeout(0);
    EXPECT_TRUE(t.disqualified);
    EXPECT_EQ(t.next.seat, 1);
    EXPECT_TRUE(t.next.newTurn);
    EXPECT_EQ(match->Roll(0).error, Error::BadSeat);
    EXPECT_EQ(match->Roll(1).dice, 1);
}

TEST(LudoMatchTimeout, MoveModeRollIsTheServersSoOnlyAMissedChoiceCosts) {
    auto [match, dice] = Make(MoveMode({3, 4}));
    // The server does the rolling in this mode, so a timeout before the roll costs no life. Seat 2
    // has its roll and then fails to choose, and that costs one.
    const TimeoutResult rolledForIt = match->Timeout(0);
    EXPECT_TRUE(rolledForIt.moved);
    EXPECT_FALSE(rolledForIt.lifeLost);
    match->Roll(2);
    const TimeoutResult missed = match->Timeout(2);
    EXPECT_TRUE(missed.lifeLost);
    EXPECT_EQ(match->Lives(2), 2);
}

TEST(LudoMatchLeave, LeavingForfeits) {
    {
        auto [match, dice] = Make(Classic({{0, 0, 40}}));
        const LeaveResult leave = match->Leave(2);  // not even on its turn
        EXPECT_EQ(leave.error, Error::None);
        EXPECT_EQ(leave.next.phase, Phase::Over);
        const auto result = match->Result();
        EXPECT_EQ(result[0].winIndex, 1);
        EXPECT_EQ(result[1].status, SeatStatus::Left);
        EXPECT_EQ(result[1].winIndex, 0);
        EXPECT_EQ(match->Leave(0).error, Error::GameOver);
    }
    {
        auto [match, dice] = Make(Classic({}, {0, 1, 2, 3}), {3});
        const LeaveResult leave = match->Leave(0);
        EXPECT_EQ(leave.next.seat, 1);
        EXPECT_TRUE(leave.next.newTurn);
        EXPECT_EQ(match->Leave(0).error, Error::BadSeat);
        // A 3 frees no pawn from the yard, so the turn goes on to seat 2 before seat 3 leaves.
        EXPECT_EQ(match->Roll(1).error, Error::None);
        EXPECT_EQ(match->Leave(3).next.seat, 2);  // someone else's turn: it stays theirs
        EXPECT_EQ(match->Result()[0].winIndex, 0);
    }
    {
        // A high score counts for nothing once the seat has left.
        auto [match, dice] = Make(MoveMode({6, 6}, {{0, 0, 50}}));
        // Seat 0 leads by the 49 steps from 1 to 50, yet leaving gives it place 0 and seat 2 the
        // win.
        match->Leave(0);
        const auto result = match->Result();
        EXPECT_EQ(result[0].winIndex, 0);
        EXPECT_EQ(result[1].winIndex, 1);
    }
    {
        MatchConfig config = MatchConfig::ForMode(Mode::Tournament);
        config.diceStack = {1};
        auto [match, dice] = Make(config);
        // The passive seat cannot carry the match on, so it is over when the one playing seat
        // leaves.
        EXPECT_EQ(match->Leave(0).next.phase, Phase::Over);
        EXPECT_EQ(match->Result()[0].winIndex, 0);
    }
}

TEST(LudoMatchRefusals, ForbiddenActionsChangeNothing) {
    auto [match, dice] = Make(Classic({{0, 0, 5}, {0, 1, 54}}), {2});
    const std::string start = Snapshot(*match);
    struct Case {
        const char* name;
        Error got;
        Error want;
    };
    // The calls run while the array is filled, in the order written, and all on the same match.
    // Hence one snapshot after the whole list covers them together.
    const Case beforeRoll[] = {
        {"roll out of turn", match->Roll(2).error, Error::NotYourTurn},
        {"a seat not in the match", match->Roll(1).error, Error::BadSeat},
        {"a seat that does not exist", match->Roll(9).error, Error::BadSeat},
        {"a negative seat", match->Timeout(-1).error, Error::BadSeat},
        {"move before rolling", match->Move(0, 0).error, Error::NotAllowed},
        {"timeout for another seat", match->Timeout(2).error, Error::NotYourTurn},
        {"leave for a seat not in the match", match->Leave(3).error, Error::BadSeat},
    };
    for (const Case& c : beforeRoll) EXPECT_EQ(c.got, c.want) << c.name;
    EXPECT_EQ(Snapshot(*match), start);

    // The 2 lets pawn 0 walk from 5 to 7 and pawn 1 from 54 to 56; pawns 2 and 3 are in the yard
    // and must be refused.
    ASSERT_EQ(match->Roll(0).movablePawns, (std::vector<int>{0, 1}));
    const std::string rolled = Snapshot(*match);
    const Case afterRoll[] = {
        {"roll again while a pawn must be chosen", match->Roll(0).error, Error::NotAllowed},
        {"a pawn in the yard", match->Move(0, 2).error, Error::BadPawn},
        {"a pawn id out of range", match->Move(0, 4).error, Error::BadPawn},
        {"a negative pawn id", match->Move(0, -1).error, Error::BadPawn},
        {"the other seat's move", match->Move(2, 0).error, Error::NotYourTurn},
    };
    for (const Case& c : afterRoll) EXPECT_EQ(c.got, c.want) << c.name;
    EXPECT_EQ(Snapshot(*match), rolled);
    EXPECT_EQ(match->Move(0, 1).error, Error::None);
}

TEST(LudoMatchRefusals, FailingDiceLeaveTheTurnWhereItWas) {
    auto [match, dice] = Make(Classic({}));
    const std::string start = Snapshot(*match);
    // The scripted source has no faces, so neither call can roll. Timeout must not take a life for
    // a roll that failed, and after the push the same seat can roll as if nothing had happened.
    EXPECT_EQ(match->Roll(0).error, Error::DiceUnavailable);
    const TimeoutResult timeout = match->Timeout(0);
    EXPECT_EQ(timeout.error, Error::DiceUnavailable);
    EXPECT_EQ(Snapshot(*match), start);
    EXPECT_EQ(match->Lives(0), 3);
    dice->Push(4);
    EXPECT_EQ(match->Roll(0).error, Error::None);
}

TEST(LudoMatchConfig, UnplayableConfigurationsAreRefused) {
    // Changes one part of a Classic config, so that a refusal can be laid to that change.
    auto with = [](auto change) {
        MatchConfig config = MatchConfig::ForMode(Mode::Classic);
        change(config);
        return config;
    };
    MatchConfig tournamentWrongSeats = MatchConfig::ForMode(Mode::Tournament, {0, 1});
    MatchConfig moveBadStack = MoveMode({1, 7});
    MatchConfig tournamentOffTrack = MatchConfig::ForMode(Mode::Tournament);
    // Passive pawns belong on the shared ring, whose last cell is 51; 52 is already in seat 0's
    // column.
    tournamentOffTrack.passivePawns = {{52, 10}};
    // Some entries break a rule that is easy to miss: a dice stack in Classic, a first seat that
    // is not playing, a pawn on 26, just behind seat 2's start at 27, and a seat with all four
    // pawns home before the first roll.
    const MatchConfig bad[] = {
        with([](MatchConfig& c) { c.seats = {0}; }),
        with([](MatchConfig& c) {
            c.seats = {0, 0};
        }),
        with([](MatchConfig& c) {
            c.seats = {0, 4};
        }),
        with([](MatchConfig& c) {
            c.seats = {0, 1, 2, 3, 0};
        }),
        with([](MatchConfig& c) { c.lives = 0; }),
        with([](MatchConfig& c) { c.mode = static_cast<Mode>(7); }),
        with([](MatchConfig& c) {
            c.diceStack = {1, 2};
        }),
        with([](MatchConfig& c) { c.firstSeat = 1; }),
        with([](MatchConfig& c) {
            c.placements = {{0, 0, 0}};
        }),  // the cell before seat 0's start is not on its path
        with([](MatchConfig& c) {
            c.placements = {{2, 0, 26}};
        }),
        with([](MatchConfig& c) {
            c.placements = {{0, 4, 5}};
        }),
        with([](MatchConfig& c) {
            c.placements = {{0, 0, 5}, {2, 0, 5}};
        }),  // opponents sharing a plain cell
        with([](MatchConfig& c) {
            c.placements = {{0, 0, -2}, {0, 1, -2}, {0, 2, -2}, {0, 3, -2}};
        }),
        tournamentWrongSeats,
        moveBadStack,
        tournamentOffTrack,
    };
    for (size_t i = 0; i < std::size(bad); ++i) {
        const auto created = LudoMatch::Create(bad[i], std::make_shared<ScriptedDice>());
        EXPECT_EQ(created.error, Error::BadConfig) << i;
        EXPECT_EQ(created.match, nullptr) << i;
    }
    EXPECT_EQ(LudoMatch::Create(MatchConfig{}, nullptr).error, Error::BadConfig);
    // Seats in any order play in seat order; opponents may share a safe cell.
    MatchConfig shuffled = Classic({{0, 0, 9}, {2, 0, 9}}, {2, 0});
    auto ok = LudoMatch::Create(shuffled, std::make_shared<ScriptedDice>());
    ASSERT_EQ(ok.error, Error::None);
    EXPECT_EQ(ok.match->Seats(), (std::vector<int>{0, 2}));
    EXPECT_EQ(ok.match->CurrentSeat(), 0);
}

}  // namespace
}  // namespace Kelmir::Server::Rules
