// The books of a service's SQLite file, read directly as an auditor would: every wallet against
// its ledger, fees against the tokens that paid them, refunds against what voided entries owed.
// Thread safety: free functions; open the file while the service may still be writing it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace Kelmir::Server::Testing {

struct Books {
    bool balanced = true;     // every bucket of every wallet equals its ledger
    int openRedeemed = 0;     // redeemed tokens neither settled nor refunded
    int64_t feesTaken = 0;    // -sum of ENTRY_FEE rows
    int64_t tokenFees = 0;    // fees recorded on the tokens
    int64_t refunds = 0;      // sum of REFUND rows
    int64_t refundsOwed = 0;  // fees of tokens closed without a settled room
    int settledRooms = 0;     // battle rooms with a result (tournaments left out)
    std::string problems;
};

Books AuditBooks(const std::filesystem::path& dbFile);

}  // namespace Kelmir::Server::Testing
