// The rules of one Ludo match for every game mode: turns, dice, moves, captures, lives, scores and
// results. Pure state with no I/O and no clock: the game server owns sockets and timers and tells
// the match what happened (a roll, a move, a turn that ran out, a seat that left, the game clock).
// Every operation checks its input and returns an error code instead of throwing; a refused
// operation leaves the match unchanged.
// Thread safety: a match is used by one thread at a time (the service thread); its dice source
// is only touched from inside its operations.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "server/rules/board_path.h"
#include "server/rules/dice_source.h"

namespace Kelmir::Server::Rules {

// Values are the game-mode ids on the wire ("1".."4").
enum class Mode { Classic = 1, ClassicQuick = 2, Move = 3, Tournament = 4 };

enum class Phase { WaitingForRoll, WaitingForMove, Over };

enum class Error {
    None,
    BadConfig,        // Create only: the configuration is not a playable match
    BadSeat,          // not a seat of this match, or a seat that is out
    NotYourTurn,      // another seat is to act
    NotAllowed,       // the action does not fit the phase (a roll while a pawn must be chosen, ...)
    BadPawn,          // no such pawn, or that pawn cannot move with this value
    GameOver,         // the match has ended
    DiceUnavailable,  // the dice source failed; nothing changed, the action may be retried
};

std::string_view ErrorName(Error error);

enum class SeatStatus {
    Playing,
    Finished,      // classic modes: all pawns (quick: one pawn) in the goal
    Disqualified,  // ran out of lives
    Left,          // forfeited
};

// Why a seat rolls again after a move.
enum class ExtraRoll { None, Six, Capture, Goal };

struct PassivePawn {
    int cell = 0;   // a track cell, 0..51
    int score = 0;  // points a capture of it wins
};

// A pawn put somewhere else than the mode's usual start: a custom or restored position.
struct PawnPlacement {
    int seat = 0;
    int pawnId = 0;
    int cell = BoardPath::YardCell;  // must lie on the seat's path
};

struct MatchConfig {
    Mode mode = Mode::Classic;
    // Seats in play, 0..3, no duplicates: two seats are {0, 2}. Seat order is turn order; the
    // lowest seat moves first. Tournament entries use {0, 2}: seat 0 plays, seat 2 is passive.
    std::vector<int> seats = {0, 2};
    int lives = 3;
    // Turn lengths, for the game server's timers (the rules keep no clock).
    int64_t rollTimeMs = 15000;
    int64_t moveTimeMs = 15000;
    // Game clock of move and tournament modes (0 in classic modes). ForMode fills it.
    int64_t gameTimeMs = 0;
    // Points for a pawn that reaches the goal, on top of the cells it walked.
    int goalBonus = 56;
    // Move and tournament modes: one list of dice every playing seat plays, next first (fixtures
    // and custom matches). Empty: each seat is dealt its own StackLength(mode) dice from the dice
    // source, position by position across the seats in seat order.
    std::vector<int> diceStack;
    // Tournament: the passive seat's pawns (at most four), on track cells, with their points.
    std::vector<PassivePawn> passivePawns;
    // Starting position overrides for playing seats, and the seat to roll first (-1: the lowest).
    std::vector<PawnPlacement> placements;
    int firstSeat = -1;

    // The defaults of a mode: game clock (move: 10 minutes for two seats, 20 for four;
    // tournament: 10 minutes), tournament passive pawns.
    static MatchConfig ForMode(Mode mode, std::vector<int> seats = {0, 2});
};

// A pawn as the wire shows it.
struct PawnView {
    int playerId = 0;
    int pawnId = 0;
    int currentIndex = BoardPath::YardCell;  // cell in the board numbering
    int score = 0;                           // points the pawn carries
};

struct SeatView {
    int playerId = 0;
    SeatStatus status = SeatStatus::Playing;
    bool passive = false;  // tournament seat 2: never takes a turn
    int lives = 0;
    int score = 0;
    std::array<PawnView, 4> pawns{};
};

// Who acts next after an operation.
struct NextTurn {
    int seat = -1;  // -1 once the match is over
    Phase phase = Phase::Over;
    bool newTurn = false;  // the turn passed to a seat (rather than the same seat rolling again)
};

struct RollResult {
    Error error = Error::None;
    int seat = -1;
    int dice = 0;
    int stackIndex = -1;            // move and tournament modes: the value's place in the seat's stack
    std::vector<int> movablePawns;  // pawn ids of the seat, ascending; empty when the turn passed
    bool turnPassed = false;        // nothing could move, or the third six in a row
    bool threeSixes = false;
    NextTurn next;
};

struct Capture {
    int seat = 0;
    int pawnId = 0;
    int fromCell = 0;    // where it was hit; it goes back to its yard (-1)
    int pointsLost = 0;  // points the pawn carried, taken off its seat's score
    int pointsWon = 0;   // points the capturing seat gains (a tournament's passive pawn value)
};

struct MoveResult {
    Error error = Error::None;
    int seat = -1;
    int pawnId = -1;
    int dice = 0;
    int fromCell = 0;
    int toCell = 0;
    std::vector<int> path;          // cells entered, in order, ending with toCell
    std::vector<Capture> captures;  // every opposing pawn sent home (stacks go home together)
    bool reachedGoal = false;
    ExtraRoll extraRoll = ExtraRoll::None;  // set even when the seat has no dice left to use it
    int pointsGained = 0;                   // change of the mover's score
    NextTurn next;
};

// What the server did for a seat whose time ran out.
struct TimeoutResult {
    Error error = Error::None;
    int seat = -1;
    bool lifeLost = false;  // at most one life per turn
    int livesLeft = 0;
    bool disqualified = false;
    bool rolled = false;
    RollResult roll;  // valid when rolled
    bool moved = false;
    MoveResult move;  // valid when moved
    NextTurn next;
};

struct LeaveResult {
    Error error = Error::None;
    int seat = -1;
    NextTurn next;
};

// A seat's standing. winIndex 1 is first; seats tied on the deciding measure share a winIndex
// and tiedSeats counts them; 0 means no place (disqualified, left, or a passive seat).
struct SeatOutcome {
    int playerId = 0;
    SeatStatus status = SeatStatus::Playing;
    int winIndex = 0;
    int tiedSeats = 1;
    int score = 0;
};

// What a move would do, for bots and the server playing a timed-out turn.
struct MovePreview {
    bool legal = false;
    int toCell = 0;
    bool captures = false;
    bool reachesGoal = false;
    bool landsSafe = false;
};

class LudoMatch {
public:
    struct Created {
        std::unique_ptr<LudoMatch> match;  // empty on error
        Error error = Error::None;
    };
    // Checks the configuration and sets the match up: pawns in their yards (move and tournament
    // modes: on their start cells), dice stacks dealt, seat config.seats[0] to roll.
    static Created Create(MatchConfig config, std::shared_ptr<DiceSource> dice);

    // The seat to act rolls: classic modes draw a die, move and tournament modes take the next
    // value of the seat's stack (in move mode the server rolls for the seat as its turn starts).
    RollResult Roll(int seat);
    // The seat to act moves one of its pawns by the rolled value.
    MoveResult Move(int seat, int pawnId);
    // The seat to act let its time run out: the server rolls if needed and moves the movable pawn
    // with the lowest id. The first time in a turn costs a life (not for the roll of move mode,
    // which the seat is never asked for); the last life disqualifies the seat without playing.
    TimeoutResult Timeout(int seat);
    // The seat forfeits. Leaving on one's own turn passes the turn.
    LeaveResult Leave(int seat);
    // Move and tournament modes: the game clock ran out; the match ends on the scores.
    Error GameClockExpired();

    // Read-only state.
    const MatchConfig& Config() const { return config_; }
    Mode GameMode() const { return config_.mode; }
    Phase CurrentPhase() const { return phase_; }
    int CurrentSeat() const { return phase_ == Phase::Over ? -1 : currentSeat_; }
    bool IsOver() const { return phase_ == Phase::Over; }
    // The value the current seat rolled (0 before the first roll).
    int LastDice() const { return lastDice_; }
    // Pawn ids the current seat may move with LastDice(), while a pawn must be chosen.
    const std::vector<int>& MovablePawns() const { return movable_; }
    // Sixes rolled in a row in the current turn.
    int SixesInARow() const { return sixesInARow_; }
    // The seat rolls itself (classic, tournament) or the server rolls as the turn starts (move).
    bool ServerRolls() const { return config_.mode == Mode::Move; }

    const std::vector<int>& Seats() const { return config_.seats; }
    bool HasSeat(int seat) const;
    SeatView Seat(int seat) const;  // a default view for a seat not in the match
    std::vector<SeatView> AllSeats() const;
    std::vector<PawnView> Pawns(int seat) const;
    int Score(int seat) const;
    int Lives(int seat) const;
    // Values a seat is dealt in move (18) and tournament (24) modes; 0 in classic modes.
    static int StackLength(Mode mode);
    // Move and tournament modes: the values a seat has still to play, next first.
    std::vector<int> DiceStack(int seat) const;
    int64_t GameTimeMs() const { return config_.gameTimeMs; }

    MovePreview Preview(int seat, int pawnId, int dice) const;

    // Standings of every seat, in seat order; final once the match is over.
    std::vector<SeatOutcome> Result() const;

private:
    struct PawnState {
        int progress = BoardPath::YardProgress;  // -1 yard, 0 start cell .. 56 goal
        int points = 0;
    };
    struct SeatState {
        int seat = 0;
        bool present = false;
        bool passive = false;
        SeatStatus status = SeatStatus::Playing;
        int lives = 0;
        int bank = 0;  // points won by capturing passive pawns
        std::array<PawnState, 4> pawns{};
        std::array<int, 4> passiveScores{};
        std::vector<int> stack;  // remaining dice, next first
        size_t stackPos = 0;
        int finishOrder = 0;  // classic: 1 for the first seat to finish
    };

    LudoMatch(MatchConfig config, std::shared_ptr<DiceSource> dice);

    bool ApplyPlacements();
    bool UsesStacks() const { return config_.mode == Mode::Move || config_.mode == Mode::Tournament; }
    SeatState* Find(int seat);
    const SeatState* Find(int seat) const;
    Error CheckActor(int seat) const;
    bool CanTakeTurn(const SeatState& s) const;
    // Classic modes: the seat has the pawns home that end the match (all four; quick: one).
    bool HasWon(const SeatState& s) const;
    std::vector<int> ComputeMovable(const SeatState& s, int dice) const;
    int CellOf(const SeatState& s, int pawnId) const;
    int SeatScore(const SeatState& s) const;
    // Ends the turn of the current seat and finds the next seat that can play; ends the match
    // when none can.
    NextTurn PassTurn();
    NextTurn SameSeatAgain();
    NextTurn Current() const;
    void CheckForEnd();
    void EndMatch();
    int Progress(const SeatState& s) const;

    MatchConfig config_;
    std::shared_ptr<DiceSource> dice_;
    std::array<SeatState, 4> seats_{};
    Phase phase_ = Phase::WaitingForRoll;
    int currentSeat_ = 0;
    int lastDice_ = 0;
    std::vector<int> movable_;
    int sixesInARow_ = 0;
    bool lifeLostThisTurn_ = false;
    int finishedCount_ = 0;
};

// Money for each outcome (same order), from the prizes per place (index 0 = first place), in the
// smallest currency unit. Seats tied at winIndex r over k seats share places r..r+k-1 equally;
// leftover units go one each to the tied seats in seat order. No place, no prize.
std::vector<int64_t> SplitPrizes(const std::vector<SeatOutcome>& outcomes,
                                 const std::vector<int64_t>& winAmounts);

}  // namespace Kelmir::Server::Rules
