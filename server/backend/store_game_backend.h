// The game and lobby servers' view of accounts and money, kept in the store: game tokens issued by
// "game/start", session tokens for the lobby, settlement and refunds.
// Thread safety: service thread only.
#pragma once

#include <functional>
#include <optional>

#include "server/backend/game_backend.h"
#include "server/store/referral_programme.h"
#include "server/store/room_directory.h"
#include "server/store/store.h"
#include "server/store/tournament_store.h"

namespace Kelmir::Server {

class StoreGameBackend final : public GameBackend {
public:
    using Clock = std::function<int64_t()>;
    StoreGameBackend(Store& store, Clock clock, int64_t sessionLifetimeMs = Store::DefaultSessionLifetimeMs)
        : store_(store),
          tournaments_(store),
          clock_(std::move(clock)),
          sessionLifetimeMs_(sessionLifetimeMs) {}

    std::optional<GameTicket> RedeemGameToken(std::string_view token, std::string_view userId) override;
    std::optional<GameTicket> RejoinWithGameToken(std::string_view token, std::string_view userId,
                                                  std::string_view roomId) override;
    bool EntryWasVoided(std::string_view token, std::string_view userId, std::string_view roomId) override;
    void BindTokenToRoom(std::string_view token, std::string_view roomId) override;
    std::optional<int64_t> UserForSessionToken(std::string_view token) override;
    void SettleMatch(const MatchResult& result) override;
    void RefundEntry(int64_t userId, const GameTicket& ticket, std::string_view reason) override;
    std::vector<BattleSummary> Battles() override;
    std::optional<TournamentTopScore> TopScore(int tournamentId) override;
    std::optional<std::string> OpenRoom(const GameTicket& ticket) override;
    void RoomSealed(std::string_view roomId) override;
    void RoomClosed(std::string_view roomId) override;

    // Rooms are chosen through the database (RestConfig::sharedRooms, with the same options).
    void ShareRooms(RoomDirectoryOptions options) { rooms_.emplace(store_.Db(), std::move(options)); }
    // Settled matches pay the referral rewards they bring (the REST service's programme).
    void SetReferrals(ReferralProgramme* referrals) { referrals_ = referrals; }

private:
    std::optional<GameTicket> Ticket(const GameTokenRecord& token, const std::string& tokenHash);

    Store& store_;
    TournamentStore tournaments_;
    Clock clock_;
    int64_t sessionLifetimeMs_;
    ReferralProgramme* referrals_ = nullptr;
    std::optional<RoomDirectory> rooms_;  // set when rooms are matched through the database  // sessions
                                          // unused this long end (lobby sockets check them too)
};

}  // namespace Kelmir::Server
