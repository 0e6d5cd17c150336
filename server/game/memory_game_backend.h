// An in-memory GameBackend: game and session tokens handed out by the owner, settled matches and
// refunds kept in lists. Used by the servers' tests and by the load tool, which run without a store.
// Thread safety: service thread only, like every GameBackend.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "server/backend/game_backend.h"

namespace Kelmir::Server {

class MemoryGameBackend : public GameBackend {
public:
    struct Refund {
        int64_t userId = 0;
        GameTicket ticket;
        std::string reason;
    };

    // Issues a single-use game token for the ticket's user.
    void AddGameToken(const std::string& token, const GameTicket& ticket);
    void AddSession(const std::string& token, int64_t userId);
    void RemoveSession(const std::string& token) { sessions.erase(token); }
    void AddBattle(const BattleSummary& battle) { battles.push_back(battle); }

    std::optional<GameTicket> RedeemGameToken(std::string_view token, std::string_view userId) override;
    std::optional<GameTicket> RejoinWithGameToken(std::string_view token, std::string_view userId,
                                                  std::string_view roomId) override;
    void BindTokenToRoom(std::string_view token, std::string_view roomId) override;
    std::optional<int64_t> UserForSessionToken(std::string_view token) override;
    void SettleMatch(const MatchResult& result) override;
    void RefundEntry(int64_t userId, const GameTicket& ticket, std::string_view reason) override;
    std::vector<BattleSummary> Battles() override { return battles; }
    std::optional<TournamentTopScore> TopScore(int tournamentId) override {
        auto it = topScores.find(tournamentId);
        if (it == topScores.end()) return std::nullopt;
        return it->second;
    }

    std::vector<MatchResult> settled;
    std::vector<Refund> refunds;
    // The best score of each tournament, as the owner sets it.
    std::map<int, TournamentTopScore> topScores;

private:
    struct IssuedToken {
        GameTicket ticket;
        bool redeemed = false;
        std::string roomId;
    };
    std::map<std::string, IssuedToken, std::less<>> tokens;
    std::map<std::string, int64_t, std::less<>> sessions;
    std::set<std::string, std::less<>> finishedRooms;
    std::vector<BattleSummary> battles;
};

}  // namespace Kelmir::Server
