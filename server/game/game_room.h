// One room of the game server: matchmaking for one battle (users arrive, bots fill, time-outs
// refund), then the match itself over the rules module (turns, timers, bots, results, settlement).
// The room sends every record itself; the server routes seated users' frames to it.
// Thread safety: every call on the room's own strand (its Scheduler). What the room needs from
// shared state (refunds, settlement, the tournament's best score) goes through Hooks::service to
// the service strand, and the answer comes back on the room's strand.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/backend/game_backend.h"
#include "server/game/game_server_config.h"
#include "server/net/frame_writer.h"
#include "server/net/scheduler.h"
#include "server/net/socket_envelope.h"
#include "server/net/ws_endpoint.h"
#include "server/rules/fair_dice.h"
#include "server/rules/ludo_match.h"

namespace Kelmir::Server {

// The integer values these travel as on the wire.
enum class RoomState { Waiting = 0, Starting = 1, Started = 2, Completed = 3 };
enum class GameStatus { Idle = 0, PlayerTurn = 1, PawnInput = 2, PawnMove = 3, GameOver = 4 };
enum class PlayerState { Connected = 0, Disconnected = 1, Disqualified = 2, Left = 3, Won = 4, Lost = 5 };

class GameRoom {
public:
    // Work for the service strand: it may use the backend and returns what is to run back on the
    // room's strand afterwards (or nothing).
    using ServiceJob = std::function<std::function<void()>()>;

    struct Hooks {
        // The room's state, seats or users changed (read Summary()).
        std::function<void()> countsChanged;
        // The room takes nobody else: its seats are filled (by players or bots) and it starts.
        std::function<void(const std::string& roomId)> sealed;
        // The room is done with; the owner destroys it later (never inside this call).
        std::function<void(const std::string& roomId)> finished;
        // The user on this connection left the room (LeaveGame): its frames no longer belong here.
        std::function<void(uint64_t connectionId)> released;
        // Runs a job on the service strand and its answer back on the room's; empty: both at once.
        std::function<void(ServiceJob job)> service;
    };

    // What the game server keeps of a room for matchmaking and the lobby counts.
    struct Summary {
        RoomState state = RoomState::Waiting;
        int humans = 0;     // HumanCount()
        int freeSeats = 0;  // seats a user may still take
        std::vector<int64_t> users;
    };

    GameRoom(std::string id, const GameTicket& battle, Scheduler& scheduler, GameBackend& backend,
             const GameServerConfig& config, std::shared_ptr<Rules::DiceSource> dice, uint64_t botSeed,
             Hooks hooks);
    ~GameRoom();
    GameRoom(const GameRoom&) = delete;
    GameRoom& operator=(const GameRoom&) = delete;

    const std::string& Id() const { return id; }
    const GameTicket& Battle() const { return battle; }
    RoomState State() const { return state; }
    bool HasFreeSeat() const;
    bool HasUser(int64_t userId) const;
    // Users seated and still in the match (not left, not removed).
    int HumanCount() const;
    Summary Summarize() const;
    // The tournament's best score so far, read by the caller on the service strand.
    void SetTopScore(std::optional<TournamentTopScore> top) { topScore = std::move(top); }

    // Seats a user who redeemed a ticket for this battle; the seat, or -1 when the room is full.
    // `clientSeed` is the seed the user's client adds to the dice (empty: none).
    int Join(const std::shared_ptr<WsConnection>& connection, const GameTicket& ticket,
             std::string clientSeed = {});
    // A returning user's new socket takes over their seat; -1 when the user has no seat here any
    // more. The previous socket of that seat, if any, is handed back for the caller to close.
    int Rejoin(const std::shared_ptr<WsConnection>& connection, int64_t userId,
               std::shared_ptr<WsConnection>* previous);
    // The seat's socket closed; the seat stays (the user may reconnect, or runs out of time).
    void Detach(int seat, uint64_t connectionId);
    // The same for whichever seat holds this socket.
    void Detach(uint64_t connectionId);

    // One frame from a socket the server routes to this room: parsed here, off the service strand.
    void OnFrame(const std::shared_ptr<WsConnection>& connection, std::string_view text);
    // Frames the room answers: the game events of a seat.
    static bool IsRoomEvent(std::string_view name);

    enum class Binding { Keep, Release };
    // "RollDice", "MovePawn", "Chat", "LeaveGame" or "Available" from the user in `seat`.
    // Release: the user is no longer in this room (they left).
    Binding OnEvent(int seat, const std::shared_ptr<WsConnection>& connection, const InboundEvent& event);

    // Read-only view for tests and tools.
    const Rules::LudoMatch* Match() const { return match.get(); }
    int UpdateId() const { return updateId; }

private:
    struct Seat {
        bool taken = false;
        bool bot = false;
        GameTicket ticket;
        std::string userId;  // decimal text; bots "bot-<seat>"
        std::string name;
        std::string picture;
        // Fixed once received (in its own "ClientSeed" record, or an old client's Init) and kept
        // for the whole match; a bot's comes from the service's own source.
        std::string clientSeed;
        bool seedFromService = false;
        std::shared_ptr<WsConnection> connection;
        bool left = false;
        Scheduler::TimerId matchmakingTimer = 0;
        int64_t lastTurnEndMs = INT64_MIN / 2;
    };

    // Matchmaking.
    std::vector<int> HumanSeats() const;
    std::vector<int> MatchSeats() const;
    void FillWithBots();
    void OnMatchmakingTimeout(int seat);
    void RemoveBeforeStart(int seat, std::string_view reason);
    void BeginStarting();
    void StartMatch();
    void Void(std::string_view reason);

    // Turns.
    void BeginTurn();
    void ArmTurn(int64_t deadlineMs);
    void CancelTurnTimers();
    void OnTurnTimeout();
    void BotAct();
    Rules::Error DoRoll(int seat);
    Rules::Error DoMove(int seat, int pawnId);
    void Continue();
    void Finish();
    void HandleRoll(int seat, const std::shared_ptr<WsConnection>& connection);
    void HandleMove(int seat, const std::shared_ptr<WsConnection>& connection, const nlohmann::json& data);
    void HandleChat(int seat, const std::shared_ptr<WsConnection>& connection, const nlohmann::json& data);
    Binding HandleLeave(int seat);
    // A seat's part of the dice: taken while the dice are not fixed yet (before the start), once.
    void HandleClientSeed(int seat, const std::shared_ptr<WsConnection>& connection,
                          const nlohmann::json& data);
    void RefuseTurnEvent(int seat, const std::shared_ptr<WsConnection>& connection, Rules::Error error,
                         std::string_view eventName);

    // Records.
    nlohmann::json Snapshot(int forSeat) const;
    bool IsTournament() const;
    // The tournament's best score into a room record ("topScoreMessage" when there is none yet).
    void AddTopScore(nlohmann::json& record, const char* pictureKey) const;
    nlohmann::json PlayersJson(bool withResults) const;
    nlohmann::json PlayerJson(const Rules::SeatView& seat) const;
    nlohmann::json PawnJson(const Rules::PawnView& pawn, int targetIndex) const;
    // The records of every turn, written straight into their frames (FrameWriter).
    static void WritePawn(FrameWriter& out, const Rules::PawnView& pawn, int targetIndex);
    void WritePlayer(FrameWriter& out, const Rules::SeatView& view) const;
    void WriteTopScore(FrameWriter& out, const char* pictureKey) const;
    std::shared_ptr<const std::string> InputFrame(const Rules::RollResult& roll,
                                                  std::optional<int> rollNumber) const;
    // Keeps a roll for the dice record; its draw number for the PlayerInput record.
    std::optional<int> RecordRoll(const Rules::RollResult& roll);
    // The dice record of the match, server seed included: only for after the match.
    DiceRecord FinalDiceRecord() const;
    // captureIndex > 0: the record of a further pawn of a captured stack.
    std::shared_ptr<const std::string> MoveFrame(const Rules::MoveResult& move, size_t captureIndex) const;
    void BroadcastMove(const Rules::MoveResult& move);
    int64_t GameTimerMs() const;
    PlayerState StateOf(int seat) const;

    void SendTo(int seat, std::string_view name, const nlohmann::json& record);
    void Broadcast(std::string_view name, const nlohmann::json& record);
    void BroadcastFrame(const std::shared_ptr<const std::string>& frame);
    void BroadcastSnapshot();
    void CloseAll();
    void Changed();
    int64_t BotDelay();
    int SeatOf(uint64_t connectionId) const;
    // Hands the job to the service strand (or runs it at once without one).
    void OnService(ServiceJob job);
    void RefundLater(const Seat& seat, std::string_view reason);
    void RefreshTopScore();
    void Settled(nlohmann::json gameOver, std::optional<TournamentTopScore> best);

    std::string id;
    GameTicket battle;
    Scheduler& scheduler;
    GameBackend& backend;
    const GameServerConfig& config;
    std::shared_ptr<Rules::DiceSource> dice;  // draws the server seed
    std::mt19937_64 botRandom;
    Hooks hooks;

    RoomState state = RoomState::Waiting;
    int updateId = 0;
    std::array<Seat, 4> seats{};
    std::unique_ptr<Rules::LudoMatch> match;
    // A secret until GameOver: never logged, never in a record before it.
    std::string serverSeed;
    std::string serverSeedHash;  // published in every snapshot, from the room's first on
    std::shared_ptr<Rules::FairDice> fairDice;
    std::vector<DiceRoll> rolls;
    int64_t startedAtMs = 0;
    std::string pendingMessage;
    std::shared_ptr<const std::string> lastTurn;   // frame resent to a returning user
    std::shared_ptr<const std::string> lastInput;  // frame resent while a pawn must be chosen
    nlohmann::json lastGameOver;                   // set once the match is settled
    std::optional<TournamentTopScore> topScore;

    Scheduler::TimerId botFillTimer = 0;
    Scheduler::TimerId startTimer = 0;
    Scheduler::TimerId turnTimer = 0;
    Scheduler::TimerId botTimer = 0;
    Scheduler::TimerId gameClockTimer = 0;
    Scheduler::TimerId closeTimer = 0;
};

}  // namespace Kelmir::Server
