// GameBackend over the store.
#include "server/backend/store_game_backend.h"

#include <algorithm>
#include <cctype>

#include "common/digest.h"
#include "engine/core/log.h"
#include "server/backend/dice_record_json.h"

namespace Kelmir::Server {

using Engine::Log;

namespace {

// Accepts decimal digits only, so signs and spaces are refused. Eighteen digits always fit an
// int64_t, which keeps std::stoll from throwing; zero is refused afterwards because ids start at
// 1.
std::optional<int64_t> ParseUserId(std::string_view text) {
    if (text.empty() || text.size() > 18 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    int64_t id = std::stoll(std::string(text));
    if (id <= 0) return std::nullopt;
    return id;
}

}  // namespace

// Builds the ticket for both redeeming and rejoining. Fee, prizes and room size are read from the
// battle at the time of the call, not from the token record. The result is empty when the user or
// the battle is not found, and roomId stays empty here: only RedeemGameToken fills it.
std::optional<GameTicket> StoreGameBackend::Ticket(const GameTokenRecord& token,
                                                   const std::string& tokenHash) {
    auto user = store_.FindUser(token.userId);
    auto battle = store_.FindBattle(token.battleId);
    if (!user || !battle) return std::nullopt;
    GameTicket ticket;
    ticket.userId = user->id;
    ticket.userName = user->username.empty() ? "Player" + std::to_string(user->id) : user->username;
    ticket.avatarUrl = user->profilePic;
    ticket.battleId = battle->id;
    ticket.gameId = battle->gameId;
    ticket.roomSize = battle->roomSize;
    ticket.entryFeePaise = battle->entryFeePaise;
    ticket.winAmountsPaise = battle->winAmountsPaise;
    // The hash doubles as the entry's name: SettleMatch and RefundEntry hand it back to the store
    // to find this very entry, so the raw token need not be kept.
    ticket.entry = tokenHash;
    if (auto tournament = tournaments_.FindByBattle(battle->id)) {
        ticket.tournament = true;
        ticket.tournamentId = tournament->id;
        ticket.diceStack = tournament->diceStack;
    }
    return ticket;
}

// The token's hash decides the path. An ordinary battle needs one store call to redeem; a
// tournament entry also has to be recorded, so both writes share a transaction.
std::optional<GameTicket> StoreGameBackend::RedeemGameToken(std::string_view token, std::string_view userId) {
    auto id = ParseUserId(userId);
    if (!id || token.empty()) return std::nullopt;
    const std::string hash = Digest::Sha256Hex(token);
    const int64_t now = clock_();
    auto tournament = tournaments_.FindByToken(hash);
    if (!tournament) {
        // The store gets the user id and the time along with the hash, and an empty record ends
        // the attempt.
        auto record = store_.RedeemToken(hash, *id, now);
        if (!record) return std::nullopt;
        auto ticket = Ticket(*record, hash);
        // A room that took nobody more since the entry was sent to it: the player gets another here.
        if (ticket && rooms_ && !record->roomId.empty() && rooms_->Admits(record->roomId))
            ticket->roomId = record->roomId;
        return ticket;
    }
    // A tournament entry is taken with its fee or not at all: the limits are checked again here,
    // since several quotes may have been handed out before any of them was played.
    Transaction tx(store_.Db());
    // Without an active transaction the token is not touched, so it cannot be consumed outside
    // one.
    auto record = tx.Active() ? store_.RedeemToken(hash, *id, now) : std::nullopt;
    // The order matters: redeem, add the entry, commit. The first step that fails returns early,
    // so a redeemed token is not committed without its entry.
    if (!record || !tournaments_.AddEntry(*tournament, *id, hash, now) || !tx.Commit()) return std::nullopt;
    return Ticket(*record, hash);
}

std::optional<GameTicket> StoreGameBackend::RejoinWithGameToken(std::string_view token,
                                                                std::string_view userId,
                                                                std::string_view roomId) {
    auto id = ParseUserId(userId);
    if (!id || token.empty()) return std::nullopt;
    const std::string hash = Digest::Sha256Hex(token);
    // The room is part of the lookup, so a token presented with a different room than the one
    // BindTokenToRoom recorded finds no record. The ticket is then rebuilt from the store, under
    // the same entry hash as at the first redeem.
    auto record = store_.TokenForRejoin(hash, *id, std::string(roomId));
    if (!record) return std::nullopt;
    return Ticket(*record, hash);
}

bool StoreGameBackend::EntryWasVoided(std::string_view token, std::string_view userId,
                                      std::string_view roomId) {
    auto id = ParseUserId(userId);
    // The checks run left to right, so *id is read only when the id parsed; a bad id or an empty
    // token answers false.
    return id && !token.empty() && store_.EntryWasVoided(Digest::Sha256Hex(token), *id, std::string(roomId));
}

void StoreGameBackend::BindTokenToRoom(std::string_view token, std::string_view roomId) {
    // The caller gets no result, so a failed binding shows only in the log, which names the room
    // but not the token.
    if (!store_.BindTokenToRoom(Digest::Sha256Hex(token), std::string(roomId)))
        Log::Warning("Backend: a token could not be bound to room " + std::string(roomId));
}

std::optional<int64_t> StoreGameBackend::UserForSessionToken(std::string_view token) {
    if (token.empty()) return std::nullopt;
    // The lifetime goes along with the current time, so the store can judge whether the session
    // has expired.
    return store_.SessionUser(Digest::Sha256Hex(token), clock_(), sessionLifetimeMs_);
}

// Copies the result into a Settlement first, then does all the writes in one transaction.
void StoreGameBackend::SettleMatch(const MatchResult& result) {
    Settlement s;
    s.roomId = result.roomId;
    s.battleId = result.battleId;
    s.gameId = result.gameId;
    s.startedAtMs = result.startedAtMs;
    s.endedAtMs = result.endedAtMs;
    s.diceRecord = DiceRecordJson::Write(result.dice);
    // A seat with user id 0 and no name is stored as "Bot", while a named bot keeps its name. Only
    // real users carry an entry, so a bot's seat never points at one.
    for (const auto& seat : result.seats)
        // The history keeps the names the players saw in the match, a bot's included.
        s.seats.push_back({seat.userId, seat.name.empty() && seat.userId <= 0 ? "Bot" : seat.name,
                           seat.winIndex, seat.score, seat.winPaise, seat.userId > 0 ? seat.entry : ""});
    const int64_t now = clock_();
    // Decides whether the seats' scores are also written to tournament entries, and how a failure
    // is worded in the log.
    const bool tournament = tournaments_.FindByBattle(result.battleId).has_value();
    // The settlement, a tournament entry's score and a referral reward the match brings are one
    // transaction. The reward looks at the seats' entries before the settlement closes them.
    Transaction tx(store_.Db());
    // This flag carries the outcome through the steps below: once it is false, the remaining
    // writes are skipped and the commit is not tried.
    bool settled = tx.Active();
    // Without a referral programme set, the step is skipped and does not count as a failure.
    if (referrals_)
        for (const auto& seat : result.seats)
            if (settled && seat.userId > 0)
                settled = referrals_->OnMatchSettling(seat.userId, seat.entry, result.roomId, now);
    settled = settled && store_.SettleMatch(s, now);
    // Only rank 1 finishes its entry as won; winIndex 0, a seat without a place, finishes as not
    // won but still with its score.
    for (const auto& seat : result.seats)
        if (tournament && settled && seat.userId > 0)
            settled = tournaments_.FinishEntry(seat.entry, seat.score, seat.winIndex == 1, now);
    if (!settled || !tx.Commit())
        Log::Error(std::string("Backend: ") + (tournament ? "tournament room " : "room ") + result.roomId +
                   " could not be settled");
}

std::optional<TournamentTopScore> StoreGameBackend::TopScore(int tournamentId) {
    auto best = tournaments_.Best(tournamentId);
    if (!best) return std::nullopt;
    return TournamentTopScore{best->username, best->profilePic, best->score};
}

void StoreGameBackend::RefundEntry(int64_t userId, const GameTicket& ticket, std::string_view reason) {
    // A free entry has no fee to give back, so the store is not asked and no warning is logged.
    if (ticket.entryFeePaise == 0) return;
    // An empty entry never reaches the store; like a refusal by the store, it ends in the warning.
    if (ticket.entry.empty() || !store_.RefundEntry(ticket.entry, userId, std::string(reason), clock_()))
        Log::Warning("Backend: no open entry to refund for battle " + std::to_string(ticket.battleId));
}

std::vector<BattleSummary> StoreGameBackend::Battles() {
    std::vector<BattleSummary> out;
    // Battles that exist only as tournament entries are left out of the list.
    for (const auto& b : store_.Battles(0))
        if (!TournamentStore::IsEntryBattle(b.id)) out.push_back({b.id, b.gameId, b.roomSize});
    return out;
}

std::optional<std::string> StoreGameBackend::OpenRoom(const GameTicket& ticket) {
    // The result is empty both when rooms are not shared and when opening one fails; only the
    // failure is logged.
    if (!rooms_) return std::nullopt;
    auto id = rooms_->Open(ticket.battleId, ticket.roomSize, clock_());
    if (!id)
        Log::Warning("StoreGameBackend: cannot open a room for battle " + std::to_string(ticket.battleId));
    return id;
}

void StoreGameBackend::RoomSealed(std::string_view roomId) {
    // Before ShareRooms is called there is no directory, and sealing does nothing and logs
    // nothing.
    if (rooms_ && !rooms_->Seal(std::string(roomId)))
        Log::Warning("StoreGameBackend: cannot mark room " + std::string(roomId) + " full");
}

void StoreGameBackend::RoomClosed(std::string_view roomId) {
    // As with sealing, a failure is only logged, so the caller carries on either way.
    if (rooms_ && !rooms_->Close(std::string(roomId)))
        Log::Warning("StoreGameBackend: cannot close room " + std::string(roomId));
}

}  // namespace Kelmir::Server
