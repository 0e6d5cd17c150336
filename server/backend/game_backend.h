// What the game and lobby servers need from accounts and money. The REST side implements it over
// the store, so tokens, fees and prizes are kept in one place and survive restarts.
// Thread safety: called on the service thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kelmir::Server {

// What a redeemed game token grants: one seat in a match of one battle.
struct GameTicket {
    int64_t userId = 0;
    std::string userName;
    std::string avatarUrl;
    int battleId = 0;  // for tournaments: the tournament id
    int gameId = 1;    // mode: 1 classic, 2 classic quick, 3 move, 4 tournament entry
    int roomSize = 2;  // 2 or 4
    int64_t entryFeePaise = 0;
    std::vector<int64_t> winAmountsPaise;  // index 0 = rank 1
    bool tournament = false;
    int tournamentId = 0;        // the tournament this entry belongs to (0: none)
    std::vector<int> diceStack;  // tournament entries: the dice every entry of it plays
    // The entry this seat was bought with (the store keeps it by its token's hash). A user may
    // hold several entries for one battle, so every refund and prize names this one.
    std::string entry;
    // The room matchmaking through the database chose for the entry, when it still takes players
    // here; empty when the game server matches the players it sees.
    std::string roomId;
};

struct SeatResult {
    int seat = 0;
    int64_t userId = 0;  // 0 for a bot
    int winIndex = 0;    // rank 1..n; 0 = no place (disqualified or left)
    int64_t winPaise = 0;
    int score = 0;
    std::string entry;  // the seat's GameTicket::entry; empty for a bot
    std::string name;   // the name the seat played under, a bot's included
};

// One die of a match: the number of its draw (from 1; in classic modes the order rolled).
struct DiceRoll {
    int rollNumber = 0;
    int seat = 0;
    int dice = 0;
};

// What a player needs to recompute every die of a match (docs/FAIRNESS.md): the server seed
// (revealed only once the match is over), its published hash, each seat's client seed (empty for
// bots and clients that sent none) in seat order, and the dice as rolled.
struct DiceRecord {
    std::string serverSeed;
    std::string serverSeedHash;
    std::vector<std::pair<int, std::string>> clientSeeds;  // seat, seed
    std::vector<DiceRoll> rolls;
    std::vector<int> serviceSeeded;  // seats whose seed the service drew itself (bots)
    // Move and tournament modes: the dice were dealt to the seats (FairDice::DealtDrawNumber), so
    // a roll's number names its draw rather than its place in the order played.
    bool dealt = false;
};

struct MatchResult {
    std::string roomId;
    int battleId = 0;
    int gameId = 1;
    bool tournament = false;
    int64_t startedAtMs = 0;
    int64_t endedAtMs = 0;
    std::vector<SeatResult> seats;
    DiceRecord dice;
};

struct BattleSummary {
    int battleId = 0;
    int gameId = 1;
    int roomSize = 2;
};

// The best finished entry of a tournament, for the "score to beat" of its matches.
struct TournamentTopScore {
    std::string username;
    std::string picture;
    int score = 0;
};

class GameBackend {
public:
    virtual ~GameBackend() = default;
    // Checks and consumes a game token issued by "game/start" for this user (decimal text id).
    // Single use, bound to user and battle, expiring. Empty when any check fails.
    virtual std::optional<GameTicket> RedeemGameToken(std::string_view token, std::string_view userId) = 0;
    // A reconnecting player presents the same token again: accepted only for the room it was
    // redeemed for, while that room is live.
    virtual std::optional<GameTicket> RejoinWithGameToken(std::string_view token, std::string_view userId,
                                                          std::string_view roomId) = 0;
    // Whether the room this token bought a seat in ended without a result and the fee went back.
    virtual bool EntryWasVoided(std::string_view token, std::string_view userId, std::string_view roomId) {
        (void)token, (void)userId, (void)roomId;
        return false;
    }
    // Binds a redeemed token to the room the player was seated in.
    virtual void BindTokenToRoom(std::string_view token, std::string_view roomId) = 0;
    // The user id of a live session token (lobby "Init"), or empty.
    virtual std::optional<int64_t> UserForSessionToken(std::string_view token) = 0;
    // One transaction: prizes credited, history rows written, the room marked finished.
    virtual void SettleMatch(const MatchResult& result) = 0;
    // Gives back the fee of the entry the ticket names (matchmaking found nobody, the user left
    // before the start, or a match was voided). Never another entry of the same user.
    virtual void RefundEntry(int64_t userId, const GameTicket& ticket, std::string_view reason) = 0;
    virtual std::vector<BattleSummary> Battles() = 0;
    // Matchmaking through the database (several instances on one database): a new room on this
    // instance for a ticket whose named room took nobody more. Empty when rooms are matched in
    // memory; the game server then names its rooms itself.
    virtual std::optional<std::string> OpenRoom(const GameTicket& ticket) {
        (void)ticket;
        return std::nullopt;
    }
    // The room takes nobody else (its seats are filled, by players or bots): no more players are
    // sent to it.
    virtual void RoomSealed(std::string_view roomId) { (void)roomId; }
    // The room is over (played, or emptied before its start).
    virtual void RoomClosed(std::string_view roomId) { (void)roomId; }
    // The tournament's best score so far; empty when no entry has finished yet.
    virtual std::optional<TournamentTopScore> TopScore(int tournamentId) {
        (void)tournamentId;
        return std::nullopt;
    }
};

}  // namespace Kelmir::Server
