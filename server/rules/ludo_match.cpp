// The match state machine: WaitingForRoll -> (roll) -> WaitingForMove -> (move) -> WaitingForRoll of
// the same seat (extra roll) or the next seat, until an end condition of the mode puts it in Over.
#include "server/rules/ludo_match.h"

#include <algorithm>
#include <utility>

namespace Kelmir::Server::Rules {

namespace {

constexpr int PawnsPerSeat = 4;
constexpr int LeaveYardDie = 6;
// The third six in a row is the one that ends the turn, and it is not played.
constexpr int SixesEndingTurn = 3;

// Default passive pawns of a tournament entry: off the safe cells, spread over the first mover's
// path so that every quarter of the board holds a target.
const std::vector<PassivePawn> DefaultPassivePawns = {{6, 10}, {19, 20}, {32, 30}, {45, 40}};

}  // namespace

// Gives each error its enumerator's own name as static text, so the result may be kept.
std::string_view ErrorName(Error error) {
    switch (error) {
        case Error::None:
            return "None";
        case Error::BadConfig:
            return "BadConfig";
        case Error::BadSeat:
            return "BadSeat";
        case Error::NotYourTurn:
            return "NotYourTurn";
        case Error::NotAllowed:
            return "NotAllowed";
        case Error::BadPawn:
            return "BadPawn";
        case Error::GameOver:
            return "GameOver";
        case Error::DiceUnavailable:
            return "DiceUnavailable";
    }
    // Reached only by a value outside the enumerators above. With no default case, a compiler can
    // warn when a new error has no name here.
    return "Unknown";
}

// Fills in the clock and passive pawns that belong to a mode and leaves the other fields at their
// defaults. Nothing is checked here; Create refuses a bad list of seats.
MatchConfig MatchConfig::ForMode(Mode mode, std::vector<int> seats) {
    MatchConfig config;
    config.mode = mode;
    config.seats = std::move(seats);
    switch (mode) {
        case Mode::Classic:
        case Mode::ClassicQuick:
            config.gameTimeMs = 0;
            break;
        case Mode::Move:
            // Ten minutes for two seats, twenty for three or four.
            config.gameTimeMs = config.seats.size() > 2 ? 20 * 60 * 1000 : 10 * 60 * 1000;
            break;
        case Mode::Tournament:
            config.gameTimeMs = 10 * 60 * 1000;
            config.passivePawns = DefaultPassivePawns;
            break;
    }
    return config;
}

LudoMatch::LudoMatch(MatchConfig config, std::shared_ptr<DiceSource> dice)
    : config_(std::move(config)), dice_(std::move(dice)) {}

// Checks the configuration, deals the dice, sets up the seats and applies the placements, in that
// order. The error starts as BadConfig, so each early return reports it unless a more exact one
// was set, and the match is handed over only when every step has succeeded.
LudoMatch::Created LudoMatch::Create(MatchConfig config, std::shared_ptr<DiceSource> dice) {
    Created created;
    created.error = Error::BadConfig;
    const bool knownMode = config.mode == Mode::Classic || config.mode == Mode::ClassicQuick ||
                           config.mode == Mode::Move || config.mode == Mode::Tournament;
    if (!dice || !knownMode || config.lives < 1 || config.goalBonus < 0) return created;
    if (config.rollTimeMs < 0 || config.moveTimeMs < 0 || config.gameTimeMs < 0) return created;

    // Sorting puts duplicates next to each other for the check below, lets the tournament seats be
    // compared with {0, 2} in whatever order they came, and fixes the turn order PassTurn walks.
    std::sort(config.seats.begin(), config.seats.end());
    if (config.seats.size() < 2 || config.seats.size() > 4) return created;
    for (size_t i = 0; i < config.seats.size(); ++i) {
        if (config.seats[i] < 0 || config.seats[i] > 3) return created;
        if (i > 0 && config.seats[i] == config.seats[i - 1]) return created;
    }
    const bool tournament = config.mode == Mode::Tournament;
    // A tournament has one walking seat, 0, while seat 2 only holds the passive pawns.
    if (tournament && config.seats != std::vector<int>{0, 2}) return created;
    if (!tournament && !config.passivePawns.empty()) return created;
    if (config.passivePawns.size() > PawnsPerSeat) return created;
    for (const PassivePawn& p : config.passivePawns) {
        if (p.cell < 0 || p.cell >= BoardPath::TrackLength || p.score < 0) return created;
    }
    for (int value : config.diceStack) {
        if (value < 1 || value > 6) return created;
    }

    const bool stacks = config.mode == Mode::Move || tournament;
    // Classic modes roll live, so a prepared stack would never be used there.
    if (!stacks && !config.diceStack.empty()) return created;
    // -1 leaves the choice to the match, which then starts with the lowest seat. The passive seat
    // 2 of a tournament cannot start because it never takes a turn.
    if (config.firstSeat != -1 &&
        (std::find(config.seats.begin(), config.seats.end(), config.firstSeat) == config.seats.end() ||
         (tournament && config.firstSeat == 2))) {
        return created;
    }
    // Each seat its own dice, dealt one position at a time across the seats: value n of the k-th
    // of s seats is draw n * s + k + 1 of the source, so a check can name the draw of every value.
    // Seats of one shared stack would all score its sum and tie whenever nothing is captured.
    std::vector<std::vector<int>> dealt;
    // The passive seat takes its share of the deal although it never plays it, which keeps the
    // draw numbers regular: with a fresh source, seat 0 of a tournament holds draws 1, 3, 5 and so
    // on up to 47.
    if (stacks && config.diceStack.empty()) {
        dealt.resize(config.seats.size());
        for (int position = 0; position < StackLength(config.mode); ++position)
            for (auto& stack : dealt) {
                const auto value = dice->RollDie();
                if (!value) {
                    // One failed die abandons the whole deal, so no match starts with a short
                    // stack.
                    created.error = Error::DiceUnavailable;
                    return created;
                }
                stack.push_back(*value);
            }
    }

    // The configuration is moved into the match here; from now on it must be read through the
    // match's own copy.
    std::unique_ptr<LudoMatch> match(new LudoMatch(std::move(config), std::move(dice)));
    const MatchConfig& c = match->config_;
    for (size_t index = 0; index < c.seats.size(); ++index) {
        const int seat = c.seats[index];
        SeatState& s = match->seats_[static_cast<size_t>(seat)];
        s.seat = seat;
        s.present = true;
        s.lives = c.lives;
        s.passive = tournament && seat == 2;
        if (s.passive) {
            // Passive pawns do not walk a path; progress holds the cell they stand on.
            for (size_t i = 0; i < PawnsPerSeat; ++i) {
                if (i < c.passivePawns.size()) {
                    s.pawns[i].progress = c.passivePawns[i].cell;
                    s.passiveScores[i] = c.passivePawns[i].score;
                } else {
                    // Pawns beyond the configured ones stand in the yard, where no move can land
                    // on them.
                    s.pawns[i].progress = BoardPath::YardProgress;
                }
            }
            continue;
        }
        // With stacks the pawns begin on their start cell and need no six to come out. Only a
        // captured pawn goes back to the yard there.
        for (PawnState& pawn : s.pawns) pawn.progress = stacks ? 0 : BoardPath::YardProgress;
        // A configured stack is copied to every walking seat, so all of them play the same values;
        // dealt stacks differ from seat to seat.
        if (stacks) s.stack = dealt.empty() ? c.diceStack : std::move(dealt[index]);
    }
    // This runs after the seats are filled in because placements look them up. A refusal leaves
    // the error at BadConfig.
    if (!match->ApplyPlacements()) return created;
    match->currentSeat_ = c.firstSeat >= 0 ? c.firstSeat : c.seats.front();
    match->phase_ = Phase::WaitingForRoll;
    created.match = std::move(match);
    created.error = Error::None;
    return created;
}

// Puts single pawns on given cells, for a match that starts from a set position. Pawns not named
// keep their usual place. All placements are applied before the position is judged, so their order
// does not matter for the collision check.
bool LudoMatch::ApplyPlacements() {
    for (const PawnPlacement& placement : config_.placements) {
        SeatState* s = Find(placement.seat);
        if (!s || s->passive || placement.pawnId < 0 || placement.pawnId >= PawnsPerSeat) return false;
        // One below the yard stands for "not found", as -1 is itself a valid progress.
        int progress = BoardPath::YardProgress - 1;
        // Inverts CellAt by trying every progress from -1 to 56. For seat 1, which starts on cell
        // 14, cell 20 gives progress 6, while cell 13 matches nothing because that seat turns into
        // its home column after cell 12.
        for (int p = BoardPath::YardProgress; p <= BoardPath::GoalProgress; ++p) {
            if (BoardPath::CellAt(placement.seat, p) == placement.cell) progress = p;
        }
        if (progress < BoardPath::YardProgress) return false;  // not on this seat's path
        PawnState& pawn = s->pawns[static_cast<size_t>(placement.pawnId)];
        pawn.progress = progress;
        // The points are those the pawn would have earned by walking: one per step, plus the bonus
        // at the goal. The yard's -1 counts as 0.
        pawn.points = std::max(progress, 0) + (progress == BoardPath::GoalProgress ? config_.goalBonus : 0);
    }
    // Refuse positions the rules could never reach: opposing pawns sharing a cell where captures
    // happen, or a classic seat that has already won.
    for (int cell = 0; cell < BoardPath::TrackLength; ++cell) {
        if (BoardPath::IsSafeCell(cell)) continue;
        int owners = 0;
        for (int seat : config_.seats) {
            const SeatState& s = seats_[static_cast<size_t>(seat)];
            bool here = false;
            // Owners are counted per seat and not per pawn, so several pawns of one seat may share
            // a cell.
            for (int id = 0; id < PawnsPerSeat; ++id) here = here || CellOf(s, id) == cell;
            owners += here ? 1 : 0;
        }
        if (owners > 1) return false;
    }
    for (int seat : config_.seats) {
        if (HasWon(seats_[static_cast<size_t>(seat)])) return false;
    }
    return true;
}

// Returns null for a seat out of range or not in this match, so callers can pass on a number from
// outside unchecked.
LudoMatch::SeatState* LudoMatch::Find(int seat) {
    if (seat < 0 || seat > 3 || !seats_[static_cast<size_t>(seat)].present) return nullptr;
    return &seats_[static_cast<size_t>(seat)];
}

const LudoMatch::SeatState* LudoMatch::Find(int seat) const {
    if (seat < 0 || seat > 3 || !seats_[static_cast<size_t>(seat)].present) return nullptr;
    return &seats_[static_cast<size_t>(seat)];
}

bool LudoMatch::HasSeat(int seat) const {
    return Find(seat) != nullptr;
}

// The shared gate of Roll, Move and Timeout. The order decides which error is reported: a finished
// match comes first, then a seat that cannot act at all, then one that is merely waiting for its
// turn.
Error LudoMatch::CheckActor(int seat) const {
    if (phase_ == Phase::Over) return Error::GameOver;
    const SeatState* s = Find(seat);
    if (!s || s->passive || s->status != SeatStatus::Playing) return Error::BadSeat;
    if (seat != currentSeat_) return Error::NotYourTurn;
    return Error::None;
}

// Classic needs all four pawns at the goal, quick classic just one. The other modes are decided by
// score, so nobody wins this way there.
bool LudoMatch::HasWon(const SeatState& s) const {
    if (config_.mode != Mode::Classic && config_.mode != Mode::ClassicQuick) return false;
    const auto home = std::count_if(s.pawns.begin(), s.pawns.end(),
                                    [](const PawnState& p) { return p.progress == BoardPath::GoalProgress; });
    return home >= (config_.mode == Mode::Classic ? PawnsPerSeat : 1);
}

// A seat whose stack is used up is skipped from then on, even though its status stays Playing.
bool LudoMatch::CanTakeTurn(const SeatState& s) const {
    if (!s.present || s.passive || s.status != SeatStatus::Playing) return false;
    return !UsesStacks() || s.stackPos < s.stack.size();
}

int LudoMatch::CellOf(const SeatState& s, int pawnId) const {
    const int progress = s.pawns[static_cast<size_t>(pawnId)].progress;
    if (s.passive) return progress;  // the cell itself, or -1 once captured
    return BoardPath::CellAt(s.seat, progress);
}

// Lists the legal pawns for a die in ascending id order, which Timeout relies on when it picks the
// first. The goal must be hit exactly: from progress 53 a 3 is legal and a 4 is not. A pawn
// already at 56 can never move, since every die would overshoot.
std::vector<int> LudoMatch::ComputeMovable(const SeatState& s, int dice) const {
    std::vector<int> movable;
    if (s.passive) return movable;
    for (int id = 0; id < PawnsPerSeat; ++id) {
        const int progress = s.pawns[static_cast<size_t>(id)].progress;
        const bool legal = progress == BoardPath::YardProgress ? dice == LeaveYardDie
                                                               : progress + dice <= BoardPath::GoalProgress;
        if (legal) movable.push_back(id);
    }
    return movable;
}

// The bank holds what was won from passive pawns. It is kept apart from the pawns' points so that
// a later capture, which clears a pawn's points, does not take it away.
int LudoMatch::SeatScore(const SeatState& s) const {
    if (s.passive) return 0;
    int score = s.bank;
    for (const PawnState& pawn : s.pawns) score += pawn.points;
    return score;
}

// Measures how far a seat has come, for ranking unfinished seats when there are no scores to go
// by. Pawns at -1, 0, 10 and 56 give 0 + 1 + 11 + 57 = 69.
int LudoMatch::Progress(const SeatState& s) const {
    // Yard 0, start cell 1, goal 57: a pawn out of the yard always counts for more than one in it.
    int total = 0;
    for (const PawnState& pawn : s.pawns) total += pawn.progress + 1;
    return total;
}

NextTurn LudoMatch::Current() const {
    if (phase_ == Phase::Over) return NextTurn{};
    return NextTurn{currentSeat_, phase_, false};
}

// Continues the same turn, so the count of sixes and the note of a lost life are kept; only
// PassTurn resets them.
NextTurn LudoMatch::SameSeatAgain() {
    phase_ = Phase::WaitingForRoll;
    movable_.clear();
    return Current();
}

// Ends the current turn and gives the next one to the first seat in order that can play. With
// seats 0, 1 and 3 and the turn at 1, it tries 3, then 0, then 1 again.
NextTurn LudoMatch::PassTurn() {
    movable_.clear();
    sixesInARow_ = 0;
    lifeLostThisTurn_ = false;
    if (phase_ == Phase::Over) return NextTurn{};
    const auto& order = config_.seats;
    const auto at = std::find(order.begin(), order.end(), currentSeat_);
    const size_t start = at == order.end() ? 0 : static_cast<size_t>(at - order.begin());
    // Everyone after the current seat first, the current seat itself last (a lone seat plays on).
    for (size_t step = 1; step <= order.size(); ++step) {
        const int seat = order[(start + step) % order.size()];
        if (CanTakeTurn(seats_[static_cast<size_t>(seat)])) {
            currentSeat_ = seat;
            phase_ = Phase::WaitingForRoll;
            NextTurn next = Current();
            // Set even when the same seat comes round again, which lets Timeout tell a fresh turn
            // from an extra roll.
            next.newTurn = true;
            return next;
        }
    }
    // No seat can take a turn. In stack modes this is how a match ends once the last value has
    // been played.
    EndMatch();
    return NextTurn{};
}

void LudoMatch::EndMatch() {
    phase_ = Phase::Over;
    movable_.clear();
}

// Ends the match as soon as one seat has finished, or when too few are left to play on. It must
// run after every change of a seat's status, because PassTurn looks only for someone able to play
// and would let a lone seat continue.
void LudoMatch::CheckForEnd() {
    if (phase_ == Phase::Over) return;
    int playing = 0;
    bool finished = false;
    for (int seat : config_.seats) {
        const SeatState& s = seats_[static_cast<size_t>(seat)];
        if (s.passive) continue;
        if (s.status == SeatStatus::Playing) ++playing;
        if (s.status == SeatStatus::Finished) finished = true;
    }
    // A tournament goes on with its single walking seat; in the other modes the last seat still
    // playing ends the match.
    const bool alone = config_.mode == Mode::Tournament ? playing < 1 : playing <= 1;
    if (finished || alone) EndMatch();
}

// Takes the next value from the seat's stack or the dice source, then either waits for a move or
// passes the turn. An error returns before any state has changed, so the same roll can be tried
// again.
RollResult LudoMatch::Roll(int seat) {
    RollResult result;
    result.seat = seat;
    result.error = CheckActor(seat);
    if (result.error != Error::None) return result;
    if (phase_ != Phase::WaitingForRoll) {
        result.error = Error::NotAllowed;
        return result;
    }
    SeatState& s = seats_[static_cast<size_t>(seat)];
    int value = 0;
    if (UsesStacks()) {
        // A seat only gets the turn while it has values left; the check keeps that promise local.
        if (s.stackPos >= s.stack.size()) {
            result.error = Error::NotAllowed;
            return result;
        }
        // The index is read before the value is consumed, so it counts from 0: the seat's first
        // roll reports 0.
        result.stackIndex = static_cast<int>(s.stackPos);
        value = s.stack[s.stackPos++];
    } else {
        const auto rolled = dice_->RollDie();
        if (!rolled) {
            result.error = Error::DiceUnavailable;
            return result;
        }
        value = *rolled;
    }
    lastDice_ = value;
    result.dice = value;
    // The streak runs through extra rolls of one turn. 6, 6, 4 sets it back to 0, while 6, 6, 6
    // passes the turn without a move.
    sixesInARow_ = value == 6 ? sixesInARow_ + 1 : 0;
    if (sixesInARow_ >= SixesEndingTurn) {
        result.threeSixes = true;
        result.turnPassed = true;
        result.next = PassTurn();
        return result;
    }
    std::vector<int> movable = ComputeMovable(s, value);
    // With no legal pawn the turn passes even after a six, because an extra roll is earned only by
    // a move.
    if (movable.empty()) {
        result.turnPassed = true;
        result.next = PassTurn();
        return result;
    }
    // Move accepts only pawns from this stored list and plays the stored die, so the caller never
    // supplies a dice value.
    movable_ = movable;
    result.movablePawns = std::move(movable);
    phase_ = Phase::WaitingForMove;
    result.next = Current();
    return result;
}

// Plays the last roll with one pawn: walk, capture, scoring, then the choice of who goes next. All
// checks come before the first change, so a refused move leaves the match as it was.
MoveResult LudoMatch::Move(int seat, int pawnId) {
    MoveResult result;
    result.seat = seat;
    result.pawnId = pawnId;
    result.error = CheckActor(seat);
    if (result.error != Error::None) return result;
    if (phase_ != Phase::WaitingForMove) {
        result.error = Error::NotAllowed;
        return result;
    }
    if (std::find(movable_.begin(), movable_.end(), pawnId) == movable_.end()) {
        result.error = Error::BadPawn;
        return result;
    }
    SeatState& s = seats_[static_cast<size_t>(seat)];
    PawnState& pawn = s.pawns[static_cast<size_t>(pawnId)];
    const int dice = lastDice_;
    // Taken before anything moves; the difference at the end then covers steps, goal bonus and
    // captured points together.
    const int scoreBefore = SeatScore(s);
    result.dice = dice;
    result.fromCell = CellOf(s, pawnId);

    // Leaving the yard uses up the whole six for one step onto the start cell and earns no points.
    if (pawn.progress == BoardPath::YardProgress) {
        pawn.progress = 0;
        result.path.push_back(BoardPath::CellAt(seat, 0));
    } else {
        // The path must be built before progress is advanced. Seat 0 at progress 50 with a 3 walks
        // cells 52, 53 and 54, all in its home column.
        for (int step = 1; step <= dice; ++step)
            result.path.push_back(BoardPath::CellAt(seat, pawn.progress + step));
        pawn.progress += dice;
        pawn.points += dice;
    }
    result.toCell = result.path.back();
    if (pawn.progress == BoardPath::GoalProgress) {
        result.reachedGoal = true;
        pawn.points += config_.goalBonus;
    }

    const int cell = result.toCell;
    // Excludes the goal (-2), home columns and safe cells, so a pawn coming out onto its start
    // cell captures nothing.
    if (cell >= 0 && cell < BoardPath::TrackLength && !BoardPath::IsSafeCell(cell)) {
        for (int other : config_.seats) {
            if (other == seat) continue;
            SeatState& victim = seats_[static_cast<size_t>(other)];
            for (int id = 0; id < PawnsPerSeat; ++id) {
                // Every opposing pawn on the cell is hit, including two of the same seat. The
                // owner's status is not asked, so pawns of a seat that has left can be captured
                // too.
                if (CellOf(victim, id) != cell) continue;
                PawnState& hit = victim.pawns[static_cast<size_t>(id)];
                // The record takes the pawn's points here, before they are cleared below.
                Capture capture{other, id, cell, hit.points, 0};
                if (victim.passive) {
                    // A passive pawn's value moves to the mover's bank and is cleared, so it is
                    // paid once. Points of an ordinary pawn are lost to its owner and not handed
                    // over.
                    capture.pointsWon = victim.passiveScores[static_cast<size_t>(id)];
                    victim.passiveScores[static_cast<size_t>(id)] = 0;
                    s.bank += capture.pointsWon;
                }
                hit.progress = BoardPath::YardProgress;
                hit.points = 0;
                result.captures.push_back(capture);
            }
        }
    }
    // A passive pawn worth 20, taken with a 4, gives 24.
    result.pointsGained = SeatScore(s) - scoreBefore;

    // A move earns at most one extra roll, however many reasons it has: a capture made with a six
    // is reported as a capture.
    if (!result.captures.empty()) {
        result.extraRoll = ExtraRoll::Capture;
    } else if (result.reachedGoal) {
        result.extraRoll = ExtraRoll::Goal;
    } else if (dice == 6) {
        result.extraRoll = ExtraRoll::Six;
    }

    if (HasWon(s)) {
        s.status = SeatStatus::Finished;
        s.finishOrder = ++finishedCount_;
    }
    // The end is checked before the extra roll is granted, so a winning move does not leave its
    // seat waiting for another roll.
    CheckForEnd();
    if (phase_ == Phase::Over) {
        movable_.clear();
        result.next = NextTurn{};
    } else if (result.extraRoll != ExtraRoll::None && CanTakeTurn(s)) {
        result.next = SameSeatAgain();
    } else {
        result.next = PassTurn();
    }
    return result;
}

// Acts for a seat that ran out of time: it takes a life where one is due, then rolls, moves, or
// does both so that the match goes on. With three lives, timeouts in three separate turns leave 2,
// then 1, then disqualify the seat.
TimeoutResult LudoMatch::Timeout(int seat) {
    TimeoutResult result;
    result.seat = seat;
    result.error = CheckActor(seat);
    if (result.error != Error::None) return result;
    SeatState& s = seats_[static_cast<size_t>(seat)];

    // The roll of move mode is the server's own job, so only a missed choice costs a life there.
    const bool missedOwnAction = !(ServerRolls() && phase_ == Phase::WaitingForRoll);
    // One turn costs at most one life, however many of its steps are missed.
    const bool loseLife = missedOwnAction && !lifeLostThisTurn_;
    // On the last life nothing is rolled or moved for the seat; it is out at once, and the turn
    // passes if the match goes on.
    if (loseLife && s.lives <= 1) {
        s.lives = 0;
        s.status = SeatStatus::Disqualified;
        result.lifeLost = true;
        result.disqualified = true;
        CheckForEnd();
        result.next = phase_ == Phase::Over ? NextTurn{} : PassTurn();
        return result;
    }

    if (phase_ == Phase::WaitingForRoll) {
        result.roll = Roll(seat);
        if (result.roll.error != Error::None) {
            result.error = result.roll.error;  // nothing changed; the server may try again
            return result;
        }
        result.rolled = true;
        result.next = result.roll.next;
    }
    // The roll above may have passed the turn, so phase and seat are checked again. If a choice is
    // open, the movable pawn with the lowest id is played.
    if (phase_ == Phase::WaitingForMove && currentSeat_ == seat && !movable_.empty()) {
        result.move = Move(seat, movable_.front());
        result.moved = true;
        result.next = result.move.next;
    }
    // The life is taken only after the roll has worked, so a failure of the dice source costs the
    // player nothing.
    if (loseLife) {
        --s.lives;
        result.lifeLost = true;
        // Must follow the roll and move, since PassTurn clears this flag. It is set only while the
        // same turn continues; a seat that got a new turn can lose a life again.
        if (phase_ != Phase::Over && currentSeat_ == seat && !result.next.newTurn) lifeLostThisTurn_ = true;
    }
    result.livesLeft = s.lives;
    return result;
}

// A seat may leave at any time, not just on its turn. If others play on, its pawns stay on the
// board, and the turn moves only when the leaving seat held it.
LeaveResult LudoMatch::Leave(int seat) {
    LeaveResult result;
    result.seat = seat;
    if (phase_ == Phase::Over) {
        result.error = Error::GameOver;
        return result;
    }
    SeatState* s = Find(seat);
    if (!s || s->passive || s->status != SeatStatus::Playing) {
        result.error = Error::BadSeat;
        return result;
    }
    s->status = SeatStatus::Left;
    CheckForEnd();
    if (phase_ == Phase::Over) {
        result.next = NextTurn{};
    } else if (seat == currentSeat_) {
        result.next = PassTurn();
    } else {
        result.next = Current();
    }
    return result;
}

Error LudoMatch::GameClockExpired() {
    if (phase_ == Phase::Over) return Error::GameOver;
    // Only stack modes can be ended by the clock; Result then ranks the seats still playing by
    // score.
    if (!UsesStacks()) return Error::NotAllowed;
    EndMatch();
    return Error::None;
}

// A seat that is not in the match gives a view with just its number and default values.
SeatView LudoMatch::Seat(int seat) const {
    SeatView view;
    view.playerId = seat;
    const SeatState* s = Find(seat);
    if (!s) return view;
    view.status = s->status;
    view.passive = s->passive;
    view.lives = s->lives;
    view.score = SeatScore(*s);
    for (int id = 0; id < PawnsPerSeat; ++id) {
        PawnView& pawn = view.pawns[static_cast<size_t>(id)];
        pawn.playerId = seat;
        pawn.pawnId = id;
        pawn.currentIndex = CellOf(*s, id);
        // For a passive pawn this is the value still to be won, which is 0 once it has been
        // captured.
        pawn.score =
            s->passive ? s->passiveScores[static_cast<size_t>(id)] : s->pawns[static_cast<size_t>(id)].points;
    }
    return view;
}

std::vector<SeatView> LudoMatch::AllSeats() const {
    std::vector<SeatView> views;
    views.reserve(config_.seats.size());
    for (int seat : config_.seats) views.push_back(Seat(seat));
    return views;
}

std::vector<PawnView> LudoMatch::Pawns(int seat) const {
    if (!HasSeat(seat)) return {};
    const SeatView view = Seat(seat);
    return {view.pawns.begin(), view.pawns.end()};
}

int LudoMatch::Score(int seat) const {
    const SeatState* s = Find(seat);
    return s ? SeatScore(*s) : 0;
}

int LudoMatch::Lives(int seat) const {
    const SeatState* s = Find(seat);
    return s ? s->lives : 0;
}

// Values dealt to each seat; 0 for the modes that roll live.
int LudoMatch::StackLength(Mode mode) {
    if (mode == Mode::Move) return 18;
    if (mode == Mode::Tournament) return 24;
    return 0;
}

// Returns only the values not yet rolled, the next one first.
std::vector<int> LudoMatch::DiceStack(int seat) const {
    const SeatState* s = Find(seat);
    if (!s || s->stackPos >= s->stack.size()) return {};
    return {s->stack.begin() + static_cast<std::ptrdiff_t>(s->stackPos), s->stack.end()};
}

// Tells what a move would do without playing it. It ignores whose turn it is and which die was
// rolled, so any walking seat can be asked about any die. The legality rule is shared with Roll
// through ComputeMovable.
MovePreview LudoMatch::Preview(int seat, int pawnId, int dice) const {
    MovePreview preview;
    const SeatState* s = Find(seat);
    if (!s || s->passive || pawnId < 0 || pawnId >= PawnsPerSeat || dice < 1 || dice > 6) return preview;
    const int progress = s->pawns[static_cast<size_t>(pawnId)].progress;
    const std::vector<int> movable = ComputeMovable(*s, dice);
    if (std::find(movable.begin(), movable.end(), pawnId) == movable.end()) return preview;
    const int target = progress == BoardPath::YardProgress ? 0 : progress + dice;
    preview.legal = true;
    preview.toCell = BoardPath::CellAt(seat, target);
    preview.reachesGoal = target == BoardPath::GoalProgress;
    preview.landsSafe = BoardPath::IsSafeCell(preview.toCell);
    // Repeats the capture condition of Move; the two have to change together, or previews would
    // promise other captures than the move makes.
    if (preview.toCell >= 0 && preview.toCell < BoardPath::TrackLength && !preview.landsSafe) {
        for (int other : config_.seats) {
            if (other == seat) continue;
            const SeatState& victim = seats_[static_cast<size_t>(other)];
            for (int id = 0; id < PawnsPerSeat; ++id) {
                if (CellOf(victim, id) == preview.toCell) preview.captures = true;
            }
        }
    }
    return preview;
}

// Ranks the seats in two passes: the first gives each a group and a measure, the second compares
// them pairwise. Finished seats come before those still playing, whatever their measures.
std::vector<SeatOutcome> LudoMatch::Result() const {
    const bool byScore = UsesStacks();
    struct Entry {
        size_t index;
        int group;    // 0 finished, 1 still playing, 2 no place
        int measure;  // higher is better within a group
    };
    std::vector<SeatOutcome> outcomes;
    std::vector<Entry> entries;
    for (int seat : config_.seats) {
        const SeatState& s = seats_[static_cast<size_t>(seat)];
        SeatOutcome outcome;
        outcome.playerId = seat;
        outcome.status = s.status;
        outcome.score = SeatScore(s);
        // Passive, departed and disqualified seats stay in group 2, which gets no place and does
        // not push others down.
        Entry entry{outcomes.size(), 2, 0};
        if (!s.passive && s.status == SeatStatus::Finished) {
            // Negated so that an earlier finish gives the higher measure.
            entry = {outcomes.size(), 0, -s.finishOrder};
        } else if (!s.passive && s.status == SeatStatus::Playing) {
            entry = {outcomes.size(), 1, byScore ? outcome.score : Progress(s)};
        }
        outcomes.push_back(outcome);
        entries.push_back(entry);
    }
    for (const Entry& e : entries) {
        if (e.group == 2) continue;
        int better = 0;
        int tied = 0;
        for (const Entry& o : entries) {
            if (o.group == 2) continue;
            if (o.group < e.group || (o.group == e.group && o.measure > e.measure)) ++better;
            if (o.group == e.group && o.measure == e.measure) ++tied;
        }
        // Ties share a place and the following places are skipped: scores 40, 40 and 25 give
        // places 1, 1 and 3. The tie count includes the seat itself, so it is 2, 2 and 1.
        outcomes[e.index].winIndex = better + 1;
        outcomes[e.index].tiedSeats = tied;
    }
    return outcomes;
}

// Tied seats pool the prizes of all the places they cover and share them equally. Places 1, 1 and
// 3 with prizes 101, 50 and 20 give a pool of 151, paid as 76 and 75, and 20 for the third seat.
// Seats without a place get 0.
std::vector<int64_t> SplitPrizes(const std::vector<SeatOutcome>& outcomes,
                                 const std::vector<int64_t>& winAmounts) {
    std::vector<int64_t> prizes(outcomes.size(), 0);
    std::vector<bool> done(outcomes.size(), false);
    for (size_t i = 0; i < outcomes.size(); ++i) {
        if (done[i] || outcomes[i].winIndex < 1) continue;
        std::vector<size_t> group;
        // Starting at i is enough, because an earlier seat with the same place would already have
        // marked this one as done.
        for (size_t j = i; j < outcomes.size(); ++j) {
            if (outcomes[j].winIndex == outcomes[i].winIndex) group.push_back(j);
        }
        int64_t pool = 0;
        for (size_t place = 0; place < group.size(); ++place) {
            const size_t index = static_cast<size_t>(outcomes[i].winIndex - 1) + place;
            // Places beyond the prize list, and amounts of zero or less, add nothing to the pool.
            if (index < winAmounts.size() && winAmounts[index] > 0) pool += winAmounts[index];
        }
        const auto count = static_cast<int64_t>(group.size());
        // The remainder is smaller than the group, so it is handed out one unit each to the first
        // seats in list order and the shares add up to the pool exactly.
        int64_t leftover = pool % count;
        for (size_t j : group) {
            prizes[j] = pool / count + (leftover > 0 ? 1 : 0);
            if (leftover > 0) --leftover;
            done[j] = true;
        }
    }
    return prizes;
}

}  // namespace Kelmir::Server::Rules
