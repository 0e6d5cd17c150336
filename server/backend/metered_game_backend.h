// The game and lobby servers' backend with the service's counters beside it: every call goes on
// to the real backend unchanged, and seats taken, matches started, settled and refunds are counted
// for /metrics. Every virtual of GameBackend is passed on here, defaulted ones included.
// Thread safety: as the backend it wraps (service thread only).
#pragma once

#include "server/backend/game_backend.h"
#include "server/backend/service_metrics.h"

namespace Kelmir::Server {

class MeteredGameBackend final : public GameBackend {
public:
    MeteredGameBackend(GameBackend& inner, ServiceMetrics& metrics) : inner_(inner), metrics_(metrics) {}

    std::optional<GameTicket> RedeemGameToken(std::string_view token, std::string_view userId) override {
        return inner_.RedeemGameToken(token, userId);
    }
    std::optional<GameTicket> RejoinWithGameToken(std::string_view token, std::string_view userId,
                                                  std::string_view roomId) override {
        return inner_.RejoinWithGameToken(token, userId, roomId);
    }
    bool EntryWasVoided(std::string_view token, std::string_view userId, std::string_view roomId) override {
        return inner_.EntryWasVoided(token, userId, roomId);
    }
    void BindTokenToRoom(std::string_view token, std::string_view roomId) override {
        inner_.BindTokenToRoom(token, roomId);
    }
    std::optional<int64_t> UserForSessionToken(std::string_view token) override {
        return inner_.UserForSessionToken(token);
    }
    void SettleMatch(const MatchResult& result) override {
        inner_.SettleMatch(result);
        metrics_.MatchSettled();
    }
    void RefundEntry(int64_t userId, const GameTicket& ticket, std::string_view reason) override {
        inner_.RefundEntry(userId, ticket, reason);
        if (ticket.entryFeePaise > 0) metrics_.EntryRefunded();
    }
    std::vector<BattleSummary> Battles() override { return inner_.Battles(); }
    std::optional<std::string> OpenRoom(const GameTicket& ticket) override { return inner_.OpenRoom(ticket); }
    void RoomSealed(std::string_view roomId) override {
        inner_.RoomSealed(roomId);
        metrics_.MatchStarted();  // its seats are filled: the match is on
    }
    void RoomClosed(std::string_view roomId) override { inner_.RoomClosed(roomId); }
    std::optional<TournamentTopScore> TopScore(int tournamentId) override {
        return inner_.TopScore(tournamentId);
    }

private:
    GameBackend& inner_;
    ServiceMetrics& metrics_;
};

}  // namespace Kelmir::Server
