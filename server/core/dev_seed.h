// Development data: battles in every mode, home banners and two funded test accounts. Running it
// again changes nothing that is already there.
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

void SeedBattles(Store& store);
void SeedDevelopmentData(Store& store, const std::string& publicUrl, int64_t nowMs);

}  // namespace Kelmir::Server
