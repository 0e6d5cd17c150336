// Development data: battles in every mode, home banners, two funded test accounts and a blocked
// one. Running it again changes nothing that is already there.
// Thread safety: service thread only.
#pragma once

#include <cstdint>
#include <string>

#include "server/store/store.h"

namespace Kelmir::Server {

struct DevAccount {
    const char* mobile;
    const char* username;
    const char* name;
};

// The accounts a developer (or an end-to-end test) signs in with: each starts with 1000 rupees of
// deposit, 100 of bonus and 50 of cashback.
inline constexpr DevAccount DevAccounts[] = {
    {"9999999999", "tester", "Test Player"},
    {"9999999998", "tester2", "Second Tester"},
};

// A test account that is blocked: the service refuses it a code, and a session it still holds
// reports the status "BLOCKED".
inline constexpr DevAccount DevBlockedAccount = {"9999999990", "blocked_tester", "Blocked Tester"};

// Players who fill the seeded tournaments' leaderboards (nobody signs in with them).
inline constexpr DevAccount DevTournamentPlayers[] = {
    {"9000000001", "aarav", "Aarav"}, {"9000000002", "diya", "Diya"},   {"9000000003", "kabir", "Kabir"},
    {"9000000004", "meera", "Meera"}, {"9000000005", "rohan", "Rohan"},
};

// The seeded tournament templates.
inline constexpr int DevDailyTemplate = 1;    // paid, repeats every day, a few entries already in
inline constexpr int DevSprintTemplate = 2;   // free with prizes, one opens at each start
inline constexpr int DevWeekendTemplate = 3;  // already over and paid out

// Seeded transaction history of the first test account.
inline constexpr int DevHistoryTransactions = 500;

void SeedBattles(Store& store);
void SeedDevelopmentData(Store& store, const std::string& publicUrl, int64_t nowMs);
// Tournaments for development: a live one with a leaderboard, one ending `sprintMs` after this
// start, and a completed one. Its payout runs in the tournament service's first round.
void SeedTournaments(Store& store, int64_t nowMs, int64_t sprintMs);
// A past of DevHistoryTransactions ledger rows for the first test account, spread over the last
// 125 days, so the transaction list has pages to turn. Each bucket's rows add up to nothing, so
// the balances stay as seeded. No withdrawals: each of those has its payout record. Apart from
// SeedDevelopmentData so tests of money start clean.
void SeedTransactionHistory(Store& store, int64_t nowMs);

}  // namespace Kelmir::Server
