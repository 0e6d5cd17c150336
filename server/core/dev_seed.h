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

void SeedBattles(Store& store);
void SeedDevelopmentData(Store& store, const std::string& publicUrl, int64_t nowMs);

}  // namespace Kelmir::Server
