// Matchmaking, turns, bots and results of one room.
#include "server/game/game_room.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "common/amount_text.h"
#include "engine/core/log.h"
#include "server/backend/dice_record_json.h"
#include "server/game/bot_player.h"
#include "server/net/frame_writer.h"
#include "server/net/log_value.h"

namespace Kelmir::Server {

using Engine::Log;
using nlohmann::json;

namespace {

// Runs one room from its first seat to its closing. Join and the bot timer fill the seats; a full
// room goes through BeginStarting and StartMatch, then BeginTurn, DoRoll, DoMove and Continue pass
// the turn on until Finish has the match settled and Settled sends the result. Client frames enter
// at OnFrame and reach the rules through the same DoRoll and DoMove that bots use. These steps
// share the state, the updateId and the timer ids, where 0 means idle, so a timer's callback
// clears its id before anything else. Backend calls go out through OnService.
const char* BotNames[] = {"Aarav", "Diya", "Kabir", "Meera", "Rohan", "Isha", "Vivaan", "Anaya"};

}  // namespace

// The parameters share the members' names, so once dice has been moved in, the body must reach it
// as this->dice; the bare name is the emptied parameter. If no seed can be drawn, serverSeed stays
// empty and StartMatch tries once more.
GameRoom::GameRoom(std::string id, const GameTicket& battle, Scheduler& scheduler, GameBackend& backend,
                   const GameServerConfig& config, std::shared_ptr<Rules::DiceSource> dice, uint64_t botSeed,
                   Hooks hooks)
    : id(std::move(id)),
      battle(battle),
      scheduler(scheduler),
      backend(backend),
      config(config),
      dice(std::move(dice)),
      botRandom(botSeed),
      hooks(std::move(hooks)) {
    // Drawn and committed to before any seat's client seed reaches the room, and never changed
    // after: every snapshot, from the first a player receives, carries the commitment.
    if (auto seed = Rules::FairDice::NewServerSeed(*this->dice)) {
        serverSeed = std::move(*seed);
        serverSeedHash = Rules::FairDice::Commitment(serverSeed);
    }
}

// The timer callbacks capture this, so a pending one has to be cancelled before the room goes.
// Callbacks zero their id when they run, so a timer that has fired is not cancelled here.
GameRoom::~GameRoom() {
    for (auto timer : {botFillTimer, startTimer, turnTimer, botTimer, gameClockTimer, closeTimer})
        if (timer) scheduler.Cancel(timer);
    for (auto& seat : seats)
        if (seat.matchmakingTimer) scheduler.Cancel(seat.matchmakingTimer);
}

// ---- Seats and matchmaking ----

std::vector<int> GameRoom::HumanSeats() const {
    // A tournament entry is played alone: one user in seat 0, while MatchSeats still puts seats 0
    // and 2 in the match. A battle fills seats 0 to 3 when roomSize is 4, and seats 0 and 2 for
    // another size.
    if (battle.tournament || battle.gameId == static_cast<int>(Rules::Mode::Tournament)) return {0};
    if (battle.roomSize == 4) return {0, 1, 2, 3};
    return {0, 2};
}

std::vector<int> GameRoom::MatchSeats() const {
    if (battle.roomSize == 4 && !battle.tournament &&
        battle.gameId != static_cast<int>(Rules::Mode::Tournament))
        return {0, 1, 2, 3};
    return {0, 2};
}

bool GameRoom::HasFreeSeat() const {
    if (state != RoomState::Waiting) return false;
    for (int s : HumanSeats())
        if (!seats[s].taken) return true;
    return false;
}

// A user who left a started match still counts here, because the seat keeps its ticket; HumanCount
// leaves such a seat out.
bool GameRoom::HasUser(int64_t userId) const {
    for (const auto& seat : seats)
        if (seat.taken && !seat.bot && seat.ticket.userId == userId) return true;
    return false;
}

int GameRoom::HumanCount() const {
    int count = 0;
    for (const auto& seat : seats)
        if (seat.taken && !seat.bot && !seat.left) ++count;
    return count;
}

// freeSeats is counted while the room waits. users still lists people who left a running match, so
// it can be longer than humans: two players with one gone give humans 1 and two users.
GameRoom::Summary GameRoom::Summarize() const {
    Summary summary;
    summary.state = state;
    summary.humans = HumanCount();
    if (state == RoomState::Waiting)
        for (int s : HumanSeats())
            if (!seats[s].taken) ++summary.freeSeats;
    for (const auto& seat : seats)
        if (seat.taken && !seat.bot) summary.users.push_back(seat.ticket.userId);
    return summary;
}

// Takes the lowest free human seat and returns its index, or -1 with nothing changed. HasFreeSeat
// has just proved that one exists, so the loop is sure to set seatIndex. The join that fills the
// last seat starts the countdown, and BeginStarting sends the snapshot; an earlier join sends it
// from here.
int GameRoom::Join(const std::shared_ptr<WsConnection>& connection, const GameTicket& ticket,
                   std::string clientSeed) {
    // The server matches from what it last heard of the room: it may be full or started by now.
    if (!HasFreeSeat() || HasUser(ticket.userId)) return -1;
    int seatIndex = -1;
    for (int s : HumanSeats())
        if (!seats[s].taken) {
            seatIndex = s;
            break;
        }
    Seat& seat = seats[seatIndex];
    seat = Seat{};
    seat.taken = true;
    seat.ticket = ticket;
    seat.userId = std::to_string(ticket.userId);
    seat.name = ticket.userName;
    seat.picture = ticket.avatarUrl;
    seat.clientSeed = std::move(clientSeed);
    seat.connection = connection;
    if (config.matchmakingTimeoutMs > 0)
        seat.matchmakingTimer = scheduler.After(config.matchmakingTimeoutMs,
                                                [this, seatIndex] { OnMatchmakingTimeout(seatIndex); });
    Log::Info("Room " + id + ": user " + seat.userId + " takes seat " + std::to_string(seatIndex));

    if (!HasFreeSeat()) {
        BeginStarting();
    } else {
        // The bot wait runs from the first join that leaves a seat free; later joins find the
        // timer set and do not push it back. With botWaitMs 5000 and joins at 0 and 3000 ms in a
        // four-seat room, the bots come at 5000.
        if (config.botWaitMs > 0 && botFillTimer == 0)
            botFillTimer = scheduler.After(config.botWaitMs, [this] {
                botFillTimer = 0;
                FillWithBots();
            });
        BroadcastSnapshot();
    }
    Changed();
    return seatIndex;
}

// Binds a returning user's new connection to the old seat and returns that seat, or -1 for a
// stranger or someone who left. The replaced connection is handed out through previous and is not
// closed here. The snapshot goes first; the stored turn and input frames follow because the
// snapshot has no turn deadline, while they carry the original startTime and endTime.
int GameRoom::Rejoin(const std::shared_ptr<WsConnection>& connection, int64_t userId,
                     std::shared_ptr<WsConnection>* previous) {
    for (int s = 0; s < 4; ++s) {
        Seat& seat = seats[s];
        if (!seat.taken || seat.bot || seat.ticket.userId != userId) continue;
        if (seat.left) return -1;
        if (previous) *previous = seat.connection;
        seat.connection = connection;
        Log::Info("Room " + id + ": user " + seat.userId + " is back in seat " + std::to_string(s));
        SendTo(s, "RoomUpdated", Snapshot(s));
        if (state == RoomState::Started && match && !match->IsOver()) {
            if (lastTurn && seat.connection) seat.connection->SendShared(lastTurn);
            // The roll is repeated just while a pawn is still to be chosen; later it would ask for
            // a move already made.
            if (match->CurrentPhase() == Rules::Phase::WaitingForMove && lastInput && seat.connection)
                seat.connection->SendShared(lastInput);
        } else if (state == RoomState::Completed && !lastGameOver.is_null()) {
            // lastGameOver is filled in by Settled. A user who is back before then gets GameOver
            // from its broadcast, as the connection is already bound.
            SendTo(s, "GameOver", lastGameOver);
        }
        return s;
    }
    return -1;
}

// Unbinds the seat only if it still holds this very connection. After a Rejoin the old socket's
// close can arrive late, and without the id comparison it would cut off the new one. The seat
// stays taken, so the user can return.
void GameRoom::Detach(int seatIndex, uint64_t connectionId) {
    if (seatIndex < 0 || seatIndex > 3) return;
    Seat& seat = seats[seatIndex];
    if (seat.connection && seat.connection->Id() == connectionId) {
        seat.connection.reset();
        Log::Info("Room " + id + ": seat " + std::to_string(seatIndex) + " disconnected");
    }
}

void GameRoom::Detach(uint64_t connectionId) {
    Detach(SeatOf(connectionId), connectionId);
}

int GameRoom::SeatOf(uint64_t connectionId) const {
    for (int s = 0; s < 4; ++s)
        if (seats[s].connection && seats[s].connection->Id() == connectionId) return s;
    return -1;
}

void GameRoom::FillWithBots() {
    if (state != RoomState::Waiting || HumanCount() == 0) return;
    // Every player of a room reads as someone else: a bot takes a name no seat has yet.
    auto taken = [this](const std::string& name) {
        // Case is ignored, so a user called "diya" keeps a bot from being "Diya". The unsigned
        // char parameters matter, because tolower on a negative char is undefined.
        return std::any_of(seats.begin(), seats.end(), [&](const Seat& other) {
            return other.taken && std::equal(name.begin(), name.end(), other.name.begin(), other.name.end(),
                                             [](unsigned char a, unsigned char b) {
                                                 return std::tolower(a) == std::tolower(b);
                                             });
        });
    };
    auto freeName = [&] {
        // The search begins at a random name and wraps: from 5 it tries Isha, Vivaan, Anaya, then
        // Aarav. A numbered form of the first pick, such as "Isha 2", is the fallback when the
        // whole list is in use.
        const size_t first = botRandom() % std::size(BotNames);
        for (size_t i = 0; i < std::size(BotNames); ++i)
            if (std::string name = BotNames[(first + i) % std::size(BotNames)]; !taken(name)) return name;
        for (int k = 2;; ++k)
            if (std::string name = BotNames[first] + (" " + std::to_string(k)); !taken(name)) return name;
    };
    for (int s : HumanSeats()) {
        Seat& seat = seats[s];
        if (seat.taken) continue;
        seat = Seat{};
        seat.userId = "bot-" + std::to_string(s);
        seat.name = freeName();
        seat.taken = true;
        seat.bot = true;
        // A bot has no client: its part of the dice comes from the service's own source, as long
        // as a client's (32 hex digits; a 64-digit text would read as a token in logs).
        if (auto seed = Rules::FairDice::NewServerSeed(*dice)) {
            seat.clientSeed = seed->substr(0, 32);
            // Keeps Snapshot from reporting this seed as received from a client, and makes
            // FinalDiceRecord list the seat under serviceSeeded.
            seat.seedFromService = true;
        }
    }
    Log::Info("Room " + id + ": empty seats filled with bots");
    BeginStarting();
}

// Ends one user's wait: refund, seat freed, error sent, socket closed. The id is cleared first so
// that RemoveBeforeStart does not cancel a timer that has already fired.
void GameRoom::OnMatchmakingTimeout(int seatIndex) {
    seats[seatIndex].matchmakingTimer = 0;
    if (state != RoomState::Waiting) return;
    Seat& seat = seats[seatIndex];
    if (!seat.taken || seat.bot) return;
    // The refund is on its way to the service strand before the user reads that it was made.
    auto connection = seat.connection;
    // This blanks the seat and, for the last user, closes the room, so the connection had to be
    // copied out first. With the seat already empty, CloseAll cannot close this socket before the
    // message is sent.
    RemoveBeforeStart(seatIndex, "MATCH_MAKING_TIMEOUT");
    if (connection) {
        connection->Send(OutboundFrame(
            "Error",
            ErrorRecord("No opponent was found. Your entry fee has been refunded.", "MATCH_MAKING_TIMEOUT")));
        connection->Close();
    }
}

// A user leaves a room whose match has not begun: the seat is freed and the entry fee returned.
void GameRoom::RemoveBeforeStart(int seatIndex, std::string_view reason) {
    Seat& seat = seats[seatIndex];
    if (seat.matchmakingTimer) scheduler.Cancel(seat.matchmakingTimer);
    // Copies the ticket out of the seat, so it has to run before the seat is blanked below.
    RefundLater(seat, reason);
    Log::Info("Room " + id + ": user " + seat.userId + " leaves before the start (" + std::string(reason) +
              ")");
    seat = Seat{};
    // A countdown cannot go on with a gap, so the room returns to Waiting and its bots give up
    // their seats. In a four-seat room with users in 0 and 1 and bots in 2 and 3, user 1 leaving
    // frees seats 1, 2 and 3.
    if (state == RoomState::Starting) {
        scheduler.Cancel(startTimer);
        startTimer = 0;
        state = RoomState::Waiting;
        for (auto& other : seats)
            if (other.bot) other = Seat{};
    }
    if (HumanCount() == 0) {
        CloseAll();
        state = RoomState::Completed;
        Changed();
        if (hooks.finished) hooks.finished(id);
        return;
    }
    if (config.botWaitMs > 0 && botFillTimer == 0)
        botFillTimer = scheduler.After(config.botWaitMs, [this] {
            botFillTimer = 0;
            FillWithBots();
        });
    BroadcastSnapshot();
    Changed();
}

// Begins the countdown once the seats are full. The matchmaking timers are cleared because a user
// who has opponents must not be timed out and refunded during the delay. The match itself is
// created after the delay, so until then a user can still leave and a client seed can still
// arrive.
void GameRoom::BeginStarting() {
    state = RoomState::Starting;
    if (hooks.sealed) hooks.sealed(id);
    Changed();
    if (botFillTimer) scheduler.Cancel(botFillTimer);
    botFillTimer = 0;
    for (auto& seat : seats)
        if (seat.matchmakingTimer) {
            scheduler.Cancel(seat.matchmakingTimer);
            seat.matchmakingTimer = 0;
        }
    BroadcastSnapshot();
    startTimer = scheduler.After(config.startDelayMs, [this] {
        // From here, Starting with startTimer 0 means the delay has passed and the score is being
        // read. The reply tests both, and !match as well, so a reply from an abandoned start can
        // neither cut short the next countdown nor create a second match.
        startTimer = 0;
        if (!battle.tournament || battle.tournamentId <= 0) {
            StartMatch();
            return;
        }
        // The first snapshot of a tournament match shows the score to beat as it stands now.
        GameBackend& books = backend;
        OnService([this, &books, roomId = id, tournamentId = battle.tournamentId]() -> std::function<void()> {
            std::optional<TournamentTopScore> top;
            try {
                top = books.TopScore(tournamentId);
            } catch (const std::exception& e) {
                Log::Error("Room " + roomId +
                           ": the best score could not be read: " + LogValue(e.what(), 200));
            }
            return [this, top = std::move(top)]() mutable {
                // A failed or empty read keeps the score shown so far; the match starts either
                // way.
                if (top) topScore = std::move(top);
                // Unless the user left meanwhile (and another start began).
                if (state == RoomState::Starting && startTimer == 0 && !match) StartMatch();
            };
        });
    });
}

// Builds the rules configuration, seeds the dice and creates the match, or voids the room when a
// seed or the match cannot be had. gameId is clamped to 1 to 4 before the cast, so 0 plays as mode
// 1 and 9 as mode 4. The state and startedAtMs are set before the snapshot because its gameTimer
// is worked out from them.
void GameRoom::StartMatch() {
    const auto mode = static_cast<Rules::Mode>(std::clamp(battle.gameId, 1, 4));
    Rules::MatchConfig matchConfig = Rules::MatchConfig::ForMode(mode, MatchSeats());
    matchConfig.lives = config.lives;
    matchConfig.rollTimeMs = config.rollTimeMs;
    matchConfig.moveTimeMs = config.moveTimeMs;
    // Every mode's dice come from the seeds: move and tournament matches deal each seat's stack
    // from them (a tournament's stored stack is not played, so each entry's dice can be checked).
    if (config.prepareMatch) config.prepareMatch(matchConfig);
    if (serverSeed.empty()) {
        if (auto seed = Rules::FairDice::NewServerSeed(*dice)) {
            serverSeed = std::move(*seed);
            serverSeedHash = Rules::FairDice::Commitment(serverSeed);
        }
    }
    if (serverSeed.empty()) {
        Log::Error("Room " + id + ": no server seed could be drawn");
        Void("MATCH_SETUP_FAILED");
        return;
    }
    // The client seeds are fixed from here on: every die comes from the server seed and all
    // seats' client seeds, in seat order.
    std::vector<std::string> clientSeeds;
    // An unfilled seat adds its empty text rather than being skipped, so a seed's place in the
    // list matches the seat's place in matchConfig.seats.
    for (int s : matchConfig.seats) clientSeeds.push_back(seats[s].clientSeed);
    if (config.seedAfterClientSeeds) {
        serverSeed = config.seedAfterClientSeeds(clientSeeds);
        serverSeedHash = Rules::FairDice::Commitment(serverSeed);
    }
    fairDice = std::make_shared<Rules::FairDice>(serverSeed, std::move(clientSeeds));
    auto created = Rules::LudoMatch::Create(matchConfig, fairDice);
    if (!created.match) {
        Log::Error("Room " + id +
                   ": match could not be set up: " + std::string(Rules::ErrorName(created.error)));
        Void("MATCH_SETUP_FAILED");
        return;
    }
    match = std::move(created.match);
    state = RoomState::Started;
    startedAtMs = scheduler.NowMs();
    // A mode without a time limit sets no clock. When the clock runs out, the match ends in the
    // middle of a turn and goes straight to Finish.
    if (match->GameTimeMs() > 0)
        gameClockTimer = scheduler.After(match->GameTimeMs(), [this] {
            gameClockTimer = 0;
            if (!match || match->IsOver()) return;
            CancelTurnTimers();
            match->GameClockExpired();
            Finish();
        });
    Log::Info("Room " + id + ": match started");
    BroadcastSnapshot();
    BeginTurn();
}

// The match cannot be played: every user gets the fee back and the room closes.
void GameRoom::Void(std::string_view reason) {
    // Refunds first: they reach the service strand before anyone reads that they were made.
    for (auto& seat : seats)
        if (seat.taken && !seat.bot) RefundLater(seat, reason);
    Broadcast("Error",
              ErrorRecord("The match could not be started. Your entry fee has been refunded.", reason));
    // Comes after the broadcast, since it takes away the connections the message is sent through.
    CloseAll();
    state = RoomState::Completed;
    Changed();
    if (hooks.finished) hooks.finished(id);
}

// ---- Turns ----

void GameRoom::BeginTurn() {
    // Opens the turn of the seat the match names. The PlayerTurn frame is kept in lastTurn so
    // Rejoin can repeat it with its original times. Where the server rolls, DoRoll follows at
    // once; otherwise the turn waits for the player, the bot timer or the timeout.
    CancelTurnTimers();
    const int seat = match->CurrentSeat();
    const int64_t now = scheduler.NowMs();
    lastInput.reset();
    // Written straight into the frame (keys in the order a tree would hold them): this goes out on
    // every turn of every room.
    FrameWriter turn("PlayerTurn");
    turn.BeginObject();
    turn.Key("currentPlayerId").Int(seat);
    // Clients are shown the plain roll time; ArmTurn waits turnGraceMs longer, so a roll sent at
    // the last moment still has time to arrive.
    turn.Key("endTime").Int(now + config.rollTimeMs);
    turn.Key("gameStatus").Int(static_cast<int>(GameStatus::PlayerTurn));
    turn.Key("gameTimer").Int(GameTimerMs());
    turn.Key("message").String(pendingMessage);
    turn.Key("players").BeginArray();
    for (const auto& view : match->AllSeats()) WritePlayer(turn, view);
    turn.EndArray();
    turn.Key("startTime").Int(now);
    WriteTopScore(turn, "topScoreUserImage");
    turn.EndObject();
    lastTurn = std::make_shared<const std::string>(turn.Finish());
    RefreshTopScore();
    // The text is in this turn's frame now; clearing it keeps a lost life from being announced
    // again next turn.
    pendingMessage.clear();
    BroadcastFrame(lastTurn);
    if (match->ServerRolls()) {
        // A roll that succeeds has armed the move timer itself or gone on to the next turn, so
        // arming again below would overwrite a live timer's id. After a refused roll the ordinary
        // timeout plays for the seat.
        if (DoRoll(seat) == Rules::Error::None) return;
        Log::Warning("Room " + id + ": the server roll for seat " + std::to_string(seat) + " was refused");
    }
    ArmTurn(now + config.rollTimeMs);
}

// Sets the timeout for the current step and, for a bot's seat, the bot's action. With the deadline
// 9000 ms ahead and a grace of 500, the timeout comes after 9500 ms; a deadline already past
// leaves just the grace. Earlier turn timers must be cancelled or fired by now, as their ids are
// overwritten.
void GameRoom::ArmTurn(int64_t deadlineMs) {
    const int64_t wait = std::max<int64_t>(0, deadlineMs - scheduler.NowMs()) + config.turnGraceMs;
    turnTimer = scheduler.After(wait, [this] {
        turnTimer = 0;
        OnTurnTimeout();
    });
    const int seat = match->CurrentSeat();
    if (seat >= 0 && seats[seat].bot)
        botTimer = scheduler.After(BotDelay(), [this] {
            botTimer = 0;
            BotAct();
        });
}

void GameRoom::CancelTurnTimers() {
    if (turnTimer) scheduler.Cancel(turnTimer);
    if (botTimer) scheduler.Cancel(botTimer);
    turnTimer = botTimer = 0;
}

// Picks a delay from the minimum to the maximum, both included: 800 and 2000 give 800 plus a
// remainder by 1201. A negative minimum counts as 0, and a maximum below the minimum is raised to
// it, so the divisor is at least 1.
int64_t GameRoom::BotDelay() {
    const int64_t low = std::max<int64_t>(0, config.botDelayMinMs);
    const int64_t high = std::max(low, config.botDelayMaxMs);
    return low + static_cast<int64_t>(botRandom() % static_cast<uint64_t>(high - low + 1));
}

// Lets the rules play for a seat that did not act in time. The result's flags tell whether a roll
// and a move were made, and the frames go out in that order so clients see the die before the pawn
// moves. Continue then carries pendingMessage into the next turn.
void GameRoom::OnTurnTimeout() {
    if (!match || match->IsOver()) return;
    const int seat = match->CurrentSeat();
    Rules::TimeoutResult result = match->Timeout(seat);
    if (result.error != Rules::Error::None) {
        // Only a failed dice source gets here; try again shortly rather than stall the match.
        Log::Error("Room " + id + ": playing for seat " + std::to_string(seat) +
                   " failed: " + std::string(Rules::ErrorName(result.error)));
        turnTimer = scheduler.After(1000, [this] {
            turnTimer = 0;
            OnTurnTimeout();
        });
        return;
    }
    // Lets RefuseTurnEvent treat a roll or move that crossed with this timeout as late rather than
    // as an error.
    seats[seat].lastTurnEndMs = scheduler.NowMs();
    Log::Info("Room " + id + ": seat " + std::to_string(seat) + " ran out of time; lives left " +
              std::to_string(result.livesLeft) + (result.disqualified ? ", disqualified" : ""));
    if (result.rolled) BroadcastFrame(InputFrame(result.roll, RecordRoll(result.roll)));
    if (result.moved) BroadcastMove(result.move);
    if (result.disqualified)
        pendingMessage = seats[seat].name + " is disqualified";
    else if (result.lifeLost)
        pendingMessage = seats[seat].name + " lost a life";
    Continue();
}

// Plays one step for a bot. A roll that leaves a pawn to choose arms the timers again, so the move
// comes in a second BotAct after another delay.
void GameRoom::BotAct() {
    if (!match || match->IsOver()) return;
    const int seat = match->CurrentSeat();
    if (seat < 0 || !seats[seat].bot) return;
    Rules::Error error = Rules::Error::None;
    if (match->CurrentPhase() == Rules::Phase::WaitingForRoll)
        error = DoRoll(seat);
    else if (match->CurrentPhase() == Rules::Phase::WaitingForMove)
        error = DoMove(seat, BotPlayer::ChoosePawn(*match));
    if (error != Rules::Error::None) {
        // The turn timer still runs and plays for the bot.
        Log::Warning("Room " + id + ": bot in seat " + std::to_string(seat) +
                     " was refused: " + std::string(Rules::ErrorName(error)));
    }
}

// Rolls for a player, a bot or the server alike. On an error nothing has been sent and the running
// timers stay. A roll that passes the turn is still broadcast, so clients see the die before
// Continue goes on; otherwise the seat gets moveTimeMs to choose a pawn.
Rules::Error GameRoom::DoRoll(int seat) {
    Rules::RollResult roll = match->Roll(seat);
    if (roll.error != Rules::Error::None) return roll.error;
    CancelTurnTimers();
    const int64_t now = scheduler.NowMs();
    // RecordRoll runs before InputFrame, being its argument, so the frame can carry the roll's
    // number. It must also run before another draw, because a live roll's number is read from the
    // dice's current count.
    lastInput = InputFrame(roll, RecordRoll(roll));
    BroadcastFrame(lastInput);
    if (roll.turnPassed) {
        seats[seat].lastTurnEndMs = now;
        Continue();
    } else {
        ArmTurn(now + config.moveTimeMs);
    }
    return Rules::Error::None;
}

Rules::Error GameRoom::DoMove(int seat, int pawnId) {
    Rules::MoveResult move = match->Move(seat, pawnId);
    // A refused move returns before the timers are cancelled, so repeated wrong moves gain no
    // extra time.
    if (move.error != Rules::Error::None) return move.error;
    CancelTurnTimers();
    BroadcastMove(move);
    if (move.next.newTurn || move.next.seat != seat) seats[seat].lastTurnEndMs = scheduler.NowMs();
    Continue();
    return Rules::Error::None;
}

void GameRoom::Continue() {
    if (match->IsOver())
        Finish();
    else
        BeginTurn();
}

// Ends the match once; the state check turns a second call into nothing. The settlement record and
// the GameOver text are built from the same outcomes and handed to OnService together, and Settled
// sends the text after the settling attempt.
void GameRoom::Finish() {
    if (state == RoomState::Completed) return;
    state = RoomState::Completed;
    CancelTurnTimers();
    if (gameClockTimer) scheduler.Cancel(gameClockTimer);
    gameClockTimer = 0;

    const std::vector<Rules::SeatOutcome> outcomes = match->Result();
    const std::vector<int64_t> prizes = Rules::SplitPrizes(outcomes, battle.winAmountsPaise);
    MatchResult result;
    result.roomId = id;
    result.battleId = battle.battleId;
    result.gameId = battle.gameId;
    result.tournament = battle.tournament;
    result.startedAtMs = startedAtMs;
    result.endedAtMs = scheduler.NowMs();

    json winners = json::array();
    int bestScore = 0;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        const Rules::SeatOutcome& outcome = outcomes[i];
        const int64_t prize = i < prizes.size() ? prizes[i] : 0;
        const Rules::SeatView view = match->Seat(outcome.playerId);
        json player = PlayerJson(view);
        // winIndex 1 marks the winner, but disqualification or leaving then overrides it, so a
        // seat that left shows as Left whatever its place.
        PlayerState playerState = outcome.winIndex == 1 ? PlayerState::Won : PlayerState::Lost;
        if (outcome.status == Rules::SeatStatus::Disqualified) playerState = PlayerState::Disqualified;
        if (outcome.status == Rules::SeatStatus::Left) playerState = PlayerState::Left;
        player["state"] = static_cast<int>(playerState);
        player["winIndex"] = outcome.winIndex;
        player["winAmount"] = Amount::Rupees(prize);
        player["score"] = outcome.score;
        winners.push_back(std::move(player));
        // A passive seat is shown to the players but kept out of the settlement and the best
        // score.
        if (view.passive) continue;
        bestScore = std::max(bestScore, outcome.score);
        const Seat& seat = seats[outcome.playerId];
        // A bot is settled with user id 0 and an empty entry, so its place and score are still on
        // record.
        result.seats.push_back(SeatResult{outcome.playerId, seat.bot ? 0 : seat.ticket.userId,
                                          outcome.winIndex, prize, outcome.score,
                                          seat.bot ? std::string() : seat.ticket.entry, seat.name});
    }
    result.dice = FinalDiceRecord();
    json dice = DiceRecordJson::Json(result.dice);
    json gameOver = {{"winner", std::move(winners)},
                     {"topScore", bestScore},
                     {"remainingEntries", 0},
                     {"topScoreUserPic", ""},
                     {"topScoreUsername", ""},
                     // The match is over: the seed is revealed so every player can check the dice.
                     {"serverSeed", std::move(dice["serverSeed"])},
                     {"serverSeedHash", std::move(dice["serverSeedHash"])},
                     {"clientSeeds", std::move(dice["clientSeeds"])},
                     {"dealt", std::move(dice["dealt"])},
                     {"diceRolls", std::move(dice["diceRolls"])}};
    // Settled before the result goes out: the players' balances (and a tournament's leaderboard,
    // which the result's best score reads) already hold this match when the clients look.
    GameBackend& books = backend;
    // 0 means there is no leaderboard to read back after settling.
    const int tournamentId = battle.tournament ? battle.tournamentId : 0;
    OnService([this, &books, tournamentId, result = std::move(result),
               gameOver = std::move(gameOver)]() mutable -> std::function<void()> {
        // A failed settlement is logged and the players still get their result. Without the catch,
        // Settled would not be reached, and with it the timer that closes the room.
        try {
            books.SettleMatch(result);
        } catch (const std::exception& e) {
            Log::Error("Room " + result.roomId + ": settling the match failed: " + LogValue(e.what(), 200));
        }
        std::optional<TournamentTopScore> best;
        if (tournamentId > 0) {
            try {
                best = books.TopScore(tournamentId);
            } catch (const std::exception& e) {
                Log::Error("Room " + result.roomId +
                           ": the best score could not be read: " + LogValue(e.what(), 200));
            }
        }
        return [this, gameOver = std::move(gameOver), best = std::move(best)]() mutable {
            Settled(std::move(gameOver), std::move(best));
        };
    });
}

// lastGameOver is stored before it is sent, so a user who comes back before the room closes gets
// the same result from Rejoin.
void GameRoom::Settled(json gameOver, std::optional<TournamentTopScore> best) {
    lastGameOver = std::move(gameOver);
    // Without a named leader, the record keeps this match's own best score and the empty name from
    // Finish.
    if (battle.tournament && best && !best->username.empty()) {
        lastGameOver["topScore"] = best->score;
        lastGameOver["topScoreUserPic"] = best->picture;
        lastGameOver["topScoreUsername"] = best->username;
    }
    if (best) topScore = std::move(best);
    Broadcast("GameOver", lastGameOver);
    Log::Info("Room " + id + ": match over");
    Changed();
    // The sockets stay open for a while so that the result can be read and a returning user
    // served; then the room reports itself finished.
    closeTimer = scheduler.After(config.closeAfterGameOverMs, [this] {
        closeTimer = 0;
        CloseAll();
        if (hooks.finished) hooks.finished(id);
    });
}

// ---- Client events ----

bool GameRoom::IsRoomEvent(std::string_view name) {
    // These are the names OnEvent handles. A new room event has to be added in both places, or
    // OnFrame answers it as unknown.
    return name == "RollDice" || name == "MovePawn" || name == "Chat" || name == "LeaveGame" ||
           name == "Available" || name == "ClientSeed";
}

void GameRoom::OnFrame(const std::shared_ptr<WsConnection>& connection, std::string_view text) {
    // Sorts a frame before it touches the room: malformed text, Ping, Init and unknown names are
    // dealt with without a seat, and what remains needs one. Ping returns the client's own sTime.
    auto event = ParseInboundFrame(text);
    if (!event) {
        Log::Warning("Game: malformed frame from connection " + std::to_string(connection->Id()));
        connection->Send(OutboundFrame("Error", ErrorRecord("Bad request", "BAD_REQUEST")));
        return;
    }
    const std::string& name = event->name;
    if (name == "Ping") {
        auto sTime = ReadInt(event->data, "sTime");
        connection->Send(sTime ? OutboundFrame("Pong", json{{"sTime", *sTime}})
                               : OutboundFrame("Error", ErrorRecord("Bad request", "BAD_REQUEST")));
        return;
    }
    if (name == "Init") {
        Log::Info("Game: repeated Init on connection " + std::to_string(connection->Id()) + " ignored");
        return;
    }
    if (!IsRoomEvent(name)) {
        Log::Warning("Game: unknown event from connection " + std::to_string(connection->Id()));
        connection->Send(OutboundFrame("Error", ErrorRecord("Unknown event", "UNKNOWN_EVENT")));
        return;
    }
    // The seat comes from the connection, not from the frame, so a client cannot act for another
    // seat.
    const int seat = SeatOf(connection->Id());
    if (seat < 0) {
        // Nothing to leave, and nothing to tell one who asks for news before a seat is theirs
        // (a room that filled as they came): the next room's snapshot follows.
        if (name == "LeaveGame" || name == "Available") return;
        Log::Warning("Game: " + name + " before joining from connection " + std::to_string(connection->Id()));
        connection->Send(OutboundFrame("Error", ErrorRecord("You are not in a match.", "NOT_VERIFIED")));
        return;
    }
    if (OnEvent(seat, connection, *event) == Binding::Release && hooks.released)
        hooks.released(connection->Id());
}

GameRoom::Binding GameRoom::OnEvent(int seat, const std::shared_ptr<WsConnection>& connection,
                                    const InboundEvent& event) {
    if (event.name == "RollDice") {
        HandleRoll(seat, connection);
    } else if (event.name == "MovePawn") {
        HandleMove(seat, connection, event.data);
    } else if (event.name == "Chat") {
        HandleChat(seat, connection, event.data);
    } else if (event.name == "LeaveGame") {
        return HandleLeave(seat);
    } else if (event.name == "ClientSeed") {
        HandleClientSeed(seat, connection, event.data);
    } else if (event.name == "Available") {
        // The client names the version it holds. With updateId at 9, a client that sends 7 gets a
        // fresh snapshot and one that sends 9 gets no answer.
        auto clientUpdate = ReadInt(event.data, "updateId");
        if (!clientUpdate) {
            connection->Send(OutboundFrame("Error", ErrorRecord("Bad request", "BAD_REQUEST")));
        } else if (*clientUpdate != updateId) {
            connection->Send(OutboundFrame("RoomUpdated", Snapshot(seat)));
        }
    }
    return Binding::Keep;
}

// Decides whether a refused roll or move deserves an answer. With a grace of 1000 ms and a turn
// that ended at 50000, a NotYourTurn at 50900 is logged and dropped, while one at 51100 is
// answered. An event refused with GameOver is dropped whatever the time.
void GameRoom::RefuseTurnEvent(int seat, const std::shared_ptr<WsConnection>& connection, Rules::Error error,
                               std::string_view eventName) {
    const std::string what = "Room " + id + ": " + std::string(eventName) + " from seat " +
                             std::to_string(seat) + " refused: " + std::string(Rules::ErrorName(error));
    const bool late = scheduler.NowMs() - seats[seat].lastTurnEndMs <= config.lateEventGraceMs;
    if (error == Rules::Error::GameOver || (error == Rules::Error::NotYourTurn && late)) {
        Log::Info(what + " (late, dropped)");
        return;
    }
    Log::Warning(what);
    if (error == Rules::Error::NotYourTurn)
        connection->Send(OutboundFrame("Error", ErrorRecord("It is not your turn.", "NOT_YOUR_TURN")));
    else if (error == Rules::Error::DiceUnavailable)
        connection->Send(OutboundFrame("Error", ErrorRecord("Please roll again.", "DICE_UNAVAILABLE")));
    else if (error == Rules::Error::BadSeat)
        connection->Send(OutboundFrame("Error", ErrorRecord("You are out of this match.", "NOT_IN_GAME")));
    else
        connection->Send(
            OutboundFrame("Error", ErrorRecord("That move is not allowed.", "MOVE_NOT_ALLOWED")));
}

void GameRoom::HandleRoll(int seat, const std::shared_ptr<WsConnection>& connection) {
    if (state != RoomState::Started || !match) {
        // After the end the roll is dropped quietly, since the text below would be untrue.
        if (state == RoomState::Completed) return;
        connection->Send(
            OutboundFrame("Error", ErrorRecord("The match has not started yet.", "GAME_NOT_STARTED")));
        return;
    }
    // A second tap on the dice while a pawn must be chosen, or a roll the server makes itself
    // (move mode), changes nothing and needs no answer.
    if (match->CurrentSeat() == seat &&
        (match->CurrentPhase() == Rules::Phase::WaitingForMove || match->ServerRolls())) {
        Log::Info("Room " + id + ": extra RollDice from seat " + std::to_string(seat) + " dropped");
        return;
    }
    Rules::Error error = DoRoll(seat);
    if (error != Rules::Error::None) RefuseTurnEvent(seat, connection, error, "RollDice");
}

void GameRoom::HandleMove(int seat, const std::shared_ptr<WsConnection>& connection, const json& data) {
    auto pawnId = ReadInt(data, "pawnId");
    if (!pawnId) {
        Log::Warning("Room " + id + ": MovePawn without a pawn id from seat " + std::to_string(seat));
        connection->Send(OutboundFrame("Error", ErrorRecord("Bad request", "BAD_REQUEST")));
        return;
    }
    if (state != RoomState::Started || !match) {
        if (state == RoomState::Completed) return;
        connection->Send(
            OutboundFrame("Error", ErrorRecord("The match has not started yet.", "GAME_NOT_STARTED")));
        return;
    }
    // The range is checked before narrowing to int, so a huge number cannot wrap round to a real
    // pawn id. A value outside 0 to 3 goes on as -1 for the rules to judge.
    const int pawn = (*pawnId < 0 || *pawnId > 3) ? -1 : static_cast<int>(*pawnId);
    Rules::Error error = DoMove(seat, pawn);
    if (error != Rules::Error::None) RefuseTurnEvent(seat, connection, error, "MovePawn");
}

void GameRoom::HandleChat(int seat, const std::shared_ptr<WsConnection>& connection, const json& data) {
    auto index = ReadInt(data, "index");
    auto to = ReadInt(data, "toPlayerId");
    // index is required and must be 0 to 99. toPlayerId may be missing, and the message then names
    // the sender's own seat as its target.
    if (!index || *index < 0 || *index > 99 || (to && (*to < 0 || *to > 3))) {
        Log::Warning("Room " + id + ": bad Chat from seat " + std::to_string(seat));
        connection->Send(OutboundFrame("Error", ErrorRecord("Bad request", "BAD_REQUEST")));
        return;
    }
    // The sender is the seat of the socket, whatever the record claims.
    Broadcast("Chat", {{"index", *index}, {"playerId", seat}, {"toPlayerId", to ? *to : seat}});
}

void GameRoom::HandleClientSeed(int seat, const std::shared_ptr<WsConnection>& connection, const json& data) {
    // The first failing test names the reason: form, then timing, then repetition. A seed is taken
    // in Waiting and in Starting until the match exists, because StartMatch copies the seeds when
    // it builds the dice.
    const auto seed = ReadText(data, "clientSeed");
    std::string error;
    std::string message;
    if (!seed || !Rules::FairDice::IsValidClientSeed(*seed)) {
        error = "SEED_INVALID";
        message = "A seed is 1 to 64 letters, digits, '-' or '_'.";
    } else if (match || state == RoomState::Completed) {
        error = "SEED_TOO_LATE";
        message = "The match has started: its dice are fixed without this seed.";
    } else if (!seats[seat].clientSeed.empty()) {
        error = "SEED_REPEATED";
        message = "Your seed for this match was already received.";
    }
    // Answered in a record of its own: a refused seed never ends the match, it only does not count.
    json answer = {{"accepted", error.empty()}, {"error", error}, {"message", message}};
    if (error.empty()) {
        seats[seat].clientSeed = *seed;
        Log::Info("Room " + id + ": seat " + std::to_string(seat) + " sent its seed");
    } else {
        Log::Warning("Room " + id + ": seed from seat " + std::to_string(seat) + " refused: " + error);
    }
    connection->Send(OutboundFrame("ClientSeedResult", answer));
}

GameRoom::Binding GameRoom::HandleLeave(int seat) {
    if (state == RoomState::Waiting || state == RoomState::Starting) {
        // Unbound first, so the leaver gets neither the snapshot sent to those who stay nor the
        // closing of an emptied room.
        seats[seat].connection.reset();
        RemoveBeforeStart(seat, "LEFT_BEFORE_START");
        return Binding::Release;
    }
    if (state == RoomState::Completed || !match) return Binding::Keep;
    // Asked before Leave, since afterwards the match may name another seat. If someone else was to
    // play, their turn and its timer go on untouched, and the leaving message waits for the next
    // PlayerTurn.
    const bool wasCurrent = match->CurrentSeat() == seat;
    Rules::LeaveResult result = match->Leave(seat);
    if (result.error != Rules::Error::None) {
        Log::Warning("Room " + id + ": LeaveGame from seat " + std::to_string(seat) +
                     " refused: " + std::string(Rules::ErrorName(result.error)));
        return Binding::Keep;
    }
    seats[seat].left = true;
    seats[seat].connection.reset();
    Log::Info("Room " + id + ": seat " + std::to_string(seat) + " left the match");
    pendingMessage = seats[seat].name + " left the game";
    Changed();
    if (match->IsOver())
        Finish();
    else if (wasCurrent)
        BeginTurn();
    return Binding::Release;
}

// ---- Records ----

PlayerState GameRoom::StateOf(int seatIndex) const {
    // What the match says of a seat outranks its socket: a disqualified player with an open
    // connection reads as Disqualified. A bot or an empty seat has no client to lose and reads as
    // Connected.
    if (match) {
        const Rules::SeatView view = match->Seat(seatIndex);
        if (view.status == Rules::SeatStatus::Disqualified) return PlayerState::Disqualified;
        if (view.status == Rules::SeatStatus::Left) return PlayerState::Left;
        if (view.status == Rules::SeatStatus::Finished) return PlayerState::Won;
    }
    const Seat& seat = seats[seatIndex];
    if (seat.left) return PlayerState::Left;
    if (seat.bot || seat.connection || !seat.taken) return PlayerState::Connected;
    return PlayerState::Disconnected;
}

json GameRoom::PawnJson(const Rules::PawnView& pawn, int targetIndex) const {
    return {{"playerId", pawn.playerId},
            {"pawnId", pawn.pawnId},
            {"currentIndex", pawn.currentIndex},
            {"targetIndex", targetIndex},
            {"score", pawn.score}};
}

// The tree form of a player, used in snapshots and in the result. WritePlayer writes the same
// fields for turn frames, so a change here is needed there too. winIndex and winAmount start at 0
// and are filled in by Finish.
json GameRoom::PlayerJson(const Rules::SeatView& view) const {
    json pawns = json::array();
    for (const auto& pawn : view.pawns) pawns.push_back(PawnJson(pawn, pawn.currentIndex));
    const Seat& seat = seats[view.playerId];
    return {{"userId", seat.taken ? seat.userId : ""},
            {"isBot", seat.taken && seat.bot},
            {"playerId", view.playerId},
            {"pawns", std::move(pawns)},
            {"lives", view.lives},
            {"state", static_cast<int>(StateOf(view.playerId))},
            {"winIndex", 0},
            {"winAmount", 0.0},
            {"score", view.score}};
}

json GameRoom::PlayersJson(bool) const {
    json players = json::array();
    if (!match) return players;
    for (const auto& view : match->AllSeats()) players.push_back(PlayerJson(view));
    return players;
}

void GameRoom::WritePawn(FrameWriter& out, const Rules::PawnView& pawn, int targetIndex) {
    out.BeginObject();
    out.Key("currentIndex").Int(pawn.currentIndex);
    out.Key("pawnId").Int(pawn.pawnId);
    out.Key("playerId").Int(pawn.playerId);
    out.Key("score").Int(pawn.score);
    out.Key("targetIndex").Int(targetIndex);
    out.EndObject();
}

void GameRoom::WritePlayer(FrameWriter& out, const Rules::SeatView& view) const {
    const Seat& seat = seats[view.playerId];
    out.BeginObject();
    // Keys in order, as the JSON form writes them.
    out.Key("isBot").Bool(seat.taken && seat.bot);
    out.Key("lives").Int(view.lives);
    out.Key("pawns").BeginArray();
    for (const auto& pawn : view.pawns) WritePawn(out, pawn, pawn.currentIndex);
    out.EndArray();
    out.Key("playerId").Int(view.playerId);
    out.Key("score").Int(view.score);
    out.Key("state").Int(static_cast<int>(StateOf(view.playerId)));
    out.Key("userId").String(seat.taken ? seat.userId : "");
    out.Key("winAmount").Double(0.0);
    out.Key("winIndex").Int(0);
    out.EndObject();
}

// Writes the fields AddTopScore sets on a tree. The invitation to set a score appears while a
// tournament has none; a battle gets an empty message.
void GameRoom::WriteTopScore(FrameWriter& out, const char* pictureKey) const {
    const std::optional<TournamentTopScore>& top = topScore;
    // Keys in order: the picture's name sorts between "topScoreMessage" and "topScoreUsername".
    out.Key("topScore").Int(top ? top->score : 0);
    out.Key("topScoreMessage")
        .String(top || !battle.tournament ? "" : "Be the first to set the score to beat");
    out.Key(pictureKey).String(top ? top->picture : "");
    out.Key("topScoreUsername").String(top ? top->username : "");
}

std::shared_ptr<const std::string> GameRoom::InputFrame(const Rules::RollResult& roll,
                                                        std::optional<int> rollNumber) const {
    // Built after the roll, so diceStack is the stack as the roll left it. The pawns listed are
    // the movable ones, each at its present cell.
    const int64_t now = scheduler.NowMs();
    const auto all = match->Pawns(roll.seat);
    FrameWriter out("PlayerInput");
    out.BeginObject();
    out.Key("currentPlayerId").Int(roll.seat);
    out.Key("dice").Int(roll.dice);
    out.Key("diceStack").BeginArray();
    for (int value : match->DiceStack(roll.seat)) out.Int(value);
    out.EndArray();
    out.Key("endTime").Int(now + config.moveTimeMs);
    out.Key("gameStatus").Int(static_cast<int>(GameStatus::PawnInput));
    out.Key("pawns").BeginArray();
    // Pawn ids serve as indexes into the seat's pawn list, hence the bounds check.
    for (int pawnId : roll.movablePawns)
        if (pawnId >= 0 && pawnId < static_cast<int>(all.size()))
            WritePawn(out, all[pawnId], all[pawnId].currentIndex);
    out.EndArray();
    if (rollNumber) out.Key("rollNumber").Int(*rollNumber);
    out.Key("startTime").Int(now);
    out.EndObject();
    return std::make_shared<const std::string>(out.Finish());
}

// Adds the roll to the list revealed at the end and returns its draw number, or nothing when none
// can be given. A live roll takes the dice's current count. A dealt one, with stackIndex 0 or
// more, is numbered from the seat's place in the match, not the seat number: with seats 0 and 2,
// seat 2 has place 1.
std::optional<int> GameRoom::RecordRoll(const Rules::RollResult& roll) {
    if (!fairDice) return std::nullopt;
    int number = static_cast<int>(fairDice->Draws());
    if (roll.stackIndex >= 0) {
        // A dealt value: its draw follows from the seat and its place in the seat's stack.
        const auto& order = match->Seats();
        const auto at = std::find(order.begin(), order.end(), roll.seat);
        if (at == order.end()) return std::nullopt;
        number = static_cast<int>(Rules::FairDice::DealtDrawNumber(
            static_cast<size_t>(at - order.begin()), static_cast<size_t>(roll.stackIndex), order.size()));
    }
    rolls.push_back({number, roll.seat, roll.dice});
    return number;
}

// Gathers what is needed to check the dice afterwards, including the server seed itself, so it
// must not reach players while the match runs. Client seeds are listed in the match's seat order.
DiceRecord GameRoom::FinalDiceRecord() const {
    DiceRecord record;
    record.serverSeed = serverSeed;
    record.serverSeedHash = serverSeedHash;
    if (match) {
        for (int seat : match->Seats()) {
            record.clientSeeds.emplace_back(seat, seats[seat].clientSeed);
            if (seats[seat].seedFromService) record.serviceSeeded.push_back(seat);
        }
        record.dealt = match->GameMode() == Rules::Mode::Move || match->GameMode() == Rules::Mode::Tournament;
    }
    record.rolls = rolls;
    return record;
}

void GameRoom::BroadcastMove(const Rules::MoveResult& move) {
    // Frame 0 goes out even without a capture, with killed as null. Two pawns taken at once give
    // two frames, one for each victim.
    BroadcastFrame(MoveFrame(move, 0));
    // A record names one captured pawn. Every further pawn of a captured stack follows in a record
    // of its own whose mover stands still on the cell, so each victim walks back to its yard.
    for (size_t i = 1; i < move.captures.size(); ++i) BroadcastFrame(MoveFrame(move, i));
}

// For a move from 10 to 14, capture 0 shows the pawn going from 10 to 14, and capture 1 shows it
// at 14 with target 14. The mover's score is read from the match after the move.
std::shared_ptr<const std::string> GameRoom::MoveFrame(const Rules::MoveResult& move,
                                                       size_t captureIndex) const {
    const auto pawns = match->Pawns(move.seat);
    Rules::PawnView moved{move.seat, move.pawnId, move.fromCell, 0};
    if (move.pawnId >= 0 && move.pawnId < static_cast<int>(pawns.size()))
        moved.score = pawns[move.pawnId].score;
    moved.currentIndex = captureIndex == 0 ? move.fromCell : move.toCell;
    FrameWriter out("PawnMove");
    out.BeginObject();
    out.Key("currentPlayerId").Int(move.seat);
    out.Key("dice").Int(move.dice);
    out.Key("diceStack").BeginArray();
    for (int value : match->DiceStack(move.seat)) out.Int(value);
    out.EndArray();
    out.Key("killed");
    if (captureIndex < move.captures.size()) {
        const Rules::Capture& capture = move.captures[captureIndex];
        WritePawn(out, Rules::PawnView{capture.seat, capture.pawnId, capture.fromCell, 0},
                  Rules::BoardPath::YardCell);
    } else {
        out.Null();
    }
    out.Key("pawn");
    WritePawn(out, moved, move.toCell);
    out.EndObject();
    return std::make_shared<const std::string>(out.Finish());
}

// Time left on the match clock; 0 without a clock, before the match exists and after the end. With
// 600000 ms of play begun at 100000, the value at 250000 is 450000.
int64_t GameRoom::GameTimerMs() const {
    if (!match || match->GameTimeMs() <= 0) return 0;
    if (state != RoomState::Started) return state == RoomState::Completed ? 0 : match->GameTimeMs();
    return std::max<int64_t>(0, match->GameTimeMs() - (scheduler.NowMs() - startedAtMs));
}

// The room as one seat sees it: diceStack and clientSeedReceived belong to forSeat, which is why
// BroadcastSnapshot builds one text per seat instead of sharing it. People who left are dropped
// from users, while players is taken from the match's own seats.
json GameRoom::Snapshot(int forSeat) const {
    json users = json::array();
    for (const auto& seat : seats) {
        if (!seat.taken || seat.left) continue;
        // Other users' statistics and balances are nobody else's business: only names and pictures.
        users.push_back({{"userId", seat.userId},
                         {"username", seat.name},
                         {"mobileNumber", ""},
                         {"profilePicture", seat.picture},
                         {"playedGames", "0"},
                         {"wonGames", "0"},
                         {"winningRate", "0"},
                         {"totalEarnings", "0"},
                         {"totalBalance", "0"},
                         // A seat the service filled is said so: nobody plays a computer unknowingly.
                         {"isBot", seat.bot}});
    }
    json winAmounts = json::array();
    for (int64_t paise : battle.winAmountsPaise) winAmounts.push_back(Amount::Rupees(paise));
    // Idle also stands for a room that ended without a match, as after Void or when the last user
    // left before the start.
    GameStatus status = GameStatus::Idle;
    if (state == RoomState::Completed && match)
        status = GameStatus::GameOver;
    else if (state == RoomState::Started && match)
        status = match->CurrentPhase() == Rules::Phase::WaitingForMove ? GameStatus::PawnInput
                                                                       : GameStatus::PlayerTurn;
    const bool isTournament = IsTournament();
    // A ticket without a tournament number falls back to its battle number.
    const int tournamentId = battle.tournamentId ? battle.tournamentId : battle.battleId;
    json snapshot = {
        {"roomId", id},
        {"updateId", updateId},
        {"title", (isTournament ? "Tournament #" + std::to_string(tournamentId)
                                : "Battle #" + std::to_string(battle.battleId))},
        {"entryFee", Amount::DisplayText(battle.entryFeePaise)},
        {"winAmounts", std::move(winAmounts)},
        {"roomState", static_cast<int>(state)},
        {"gameStatus", static_cast<int>(status)},
        {"users", std::move(users)},
        {"players",
         state == RoomState::Waiting || state == RoomState::Starting ? json::array() : PlayersJson(false)},
        {"roomSize", isTournament ? 1 : battle.roomSize},
        {"gameId", std::to_string(battle.gameId)},
        {"battleId", std::to_string(battle.battleId)},
        {"diceStack", match ? json(match->DiceStack(forSeat)) : json::array()},
        {"gameTimer", GameTimerMs()},
        {"tournamentId", isTournament ? std::to_string(tournamentId) : ""},
        // The commitment to the server seed, in every snapshot from the room's first: a client
        // sends its own seed only once it holds it. Whether this seat's seed has arrived, so a
        // returning client knows not to send another.
        {"serverSeedHash",
         config.seedAfterClientSeeds && !config.decoyCommitment && !match ? std::string() : serverSeedHash},
        {"clientSeedReceived", forSeat >= 0 && forSeat < 4 && !seats[forSeat].clientSeed.empty() &&
                                   !seats[forSeat].seedFromService}};
    AddTopScore(snapshot, "topScoreUserImage");
    return snapshot;
}

bool GameRoom::IsTournament() const {
    return battle.tournament || battle.gameId == static_cast<int>(Rules::Mode::Tournament);
}

void GameRoom::AddTopScore(json& record, const char* pictureKey) const {
    const std::optional<TournamentTopScore>& top = topScore;
    record["topScoreMessage"] = top || !battle.tournament ? "" : "Be the first to set the score to beat";
    record["topScoreUsername"] = top ? top->username : "";
    record[pictureKey] = top ? top->picture : "";
    record["topScore"] = top ? top->score : 0;
}

// ---- Sending ----

void GameRoom::SendTo(int seat, std::string_view name, const json& record) {
    if (seats[seat].connection) seats[seat].connection->Send(OutboundFrame(name, record));
}

// Every broadcast is a new version of the room, so a client holding an older snapshot id knows it
// missed something and can ask with "Available".
void GameRoom::Broadcast(std::string_view name, const json& record) {
    BroadcastFrame(std::make_shared<const std::string>(OutboundFrame(name, record)));
}

// One text for every seat: written once per event, shared by the sockets' queues.
void GameRoom::BroadcastFrame(const std::shared_ptr<const std::string>& frame) {
    // Raised even when a seat has no connection, so a user who was away comes back to a different
    // version.
    ++updateId;
    for (auto& seat : seats)
        if (seat.connection && !seat.bot) seat.connection->SendShared(frame);
}

void GameRoom::BroadcastSnapshot() {
    // Raised before the texts are built, so the snapshots carry the new version.
    ++updateId;
    for (int s = 0; s < 4; ++s)
        if (seats[s].connection) seats[s].connection->Send(OutboundFrame("RoomUpdated", Snapshot(s)));
}

void GameRoom::CloseAll() {
    for (auto& seat : seats)
        if (seat.connection) {
            // Taken out of the seat before Close, so whatever Close sets off finds the seat
            // already without a connection.
            auto connection = std::move(seat.connection);
            connection->Close();
        }
}

// A job has two halves: the job itself makes the backend call, and the function it returns, which
// may be empty, applies the answer to the room. With no service hook both run here at once, so
// callers must have their own state in order before calling.
void GameRoom::OnService(ServiceJob job) {
    if (!hooks.service) {
        if (auto back = job()) back();
        return;
    }
    hooks.service(std::move(job));
}

// The job holds copies of the ticket and the reason and no pointer to the room, because the seat
// may be blanked right after and the room may close first. A refund that fails is logged.
void GameRoom::RefundLater(const Seat& seat, std::string_view reason) {
    GameBackend& books = backend;
    OnService([&books, roomId = id, userId = seat.ticket.userId, ticket = seat.ticket,
               reason = std::string(reason)]() -> std::function<void()> {
        try {
            books.RefundEntry(userId, ticket, reason);
        } catch (const std::exception& e) {
            Log::Error("Room " + roomId + ": refund for user " + std::to_string(userId) +
                       " failed: " + LogValue(e.what(), 200));
        }
        return {};
    });
}

// The best score of a tournament moves while its entries finish: the next record shows the new one.
void GameRoom::RefreshTopScore() {
    if (!battle.tournament || battle.tournamentId <= 0) return;
    GameBackend& books = backend;
    OnService([this, &books, roomId = id, tournamentId = battle.tournamentId]() -> std::function<void()> {
        std::optional<TournamentTopScore> top;
        try {
            top = books.TopScore(tournamentId);
        } catch (const std::exception& e) {
            Log::Error("Room " + roomId + ": the best score could not be read: " + LogValue(e.what(), 200));
            // A failed read leaves the shown score as it was; a successful read that finds none
            // clears it.
            return {};
        }
        return [this, top = std::move(top)]() mutable { topScore = std::move(top); };
    });
}

void GameRoom::Changed() {
    if (hooks.countsChanged) hooks.countsChanged();
}

}  // namespace Kelmir::Server
