// In-memory token, refund and settlement bookkeeping.
#include "server/game/memory_game_backend.h"

namespace Kelmir::Server {

// Stores the token as unredeemed and bound to no room. Adding the same token again overwrites its
// record, so it can be redeemed once more. A ticket without an entry takes the token as its entry.
void MemoryGameBackend::AddGameToken(const std::string& token, const GameTicket& ticket) {
    GameTicket named = ticket;
    if (named.entry.empty()) named.entry = token;
    tokens[token] = IssuedToken{std::move(named), false, {}};
}

void MemoryGameBackend::AddSession(const std::string& token, int64_t userId) {
    sessions[token] = userId;
}

// Spends the token on success. A wrong user is turned away before the flag is set, so the rightful
// user can still redeem it. Ids are compared as decimal text: user 7 matches "7" but not "07".
std::optional<GameTicket> MemoryGameBackend::RedeemGameToken(std::string_view token,
                                                             std::string_view userId) {
    auto it = tokens.find(token);
    if (it == tokens.end() || it->second.redeemed) return std::nullopt;
    if (std::to_string(it->second.ticket.userId) != userId) return std::nullopt;
    it->second.redeemed = true;
    return it->second.ticket;
}

// Changes nothing, so a user may rejoin repeatedly until the room is settled.
std::optional<GameTicket> MemoryGameBackend::RejoinWithGameToken(std::string_view token,
                                                                 std::string_view userId,
                                                                 std::string_view roomId) {
    auto it = tokens.find(token);
    // An unbound token stops here; its empty room id would otherwise equal an empty roomId
    // argument.
    if (it == tokens.end() || !it->second.redeemed || it->second.roomId.empty()) return std::nullopt;
    if (it->second.roomId != roomId || finishedRooms.count(roomId)) return std::nullopt;
    if (std::to_string(it->second.ticket.userId) != userId) return std::nullopt;
    return it->second.ticket;
}

void MemoryGameBackend::BindTokenToRoom(std::string_view token, std::string_view roomId) {
    auto it = tokens.find(token);
    if (it != tokens.end()) it->second.roomId = std::string(roomId);
}

std::optional<int64_t> MemoryGameBackend::UserForSessionToken(std::string_view token) {
    auto it = sessions.find(token);
    if (it == sessions.end()) return std::nullopt;
    return it->second;
}

void MemoryGameBackend::SettleMatch(const MatchResult& result) {
    // From here on, RejoinWithGameToken refuses every token bound to this room.
    finishedRooms.insert(result.roomId);
    settled.push_back(result);
}

void MemoryGameBackend::RefundEntry(int64_t userId, const GameTicket& ticket, std::string_view reason) {
    refunds.push_back(Refund{userId, ticket, std::string(reason)});
}

}  // namespace Kelmir::Server
