// One order of adding money: the amount the payer was asked for, its state, and when it lapses.
// An order settles once: PENDING becomes PAID (the deposit credited with it), CANCELLED or
// EXPIRED, and never changes again.
#pragma once

#include <cstdint>
#include <string>

namespace Kelmir::Server {

enum class PaymentOutcome { Paid, Cancelled };

struct PaymentOrder {
    int64_t id = 0;
    int64_t userId = 0;
    int64_t amountPaise = 0;
    std::string status;  // "PENDING", "PAID", "CANCELLED", "EXPIRED"
    int64_t createdAtMs = 0;
    int64_t expiresAtMs = 0;
    int64_t settledAtMs = 0;

    // The order's name towards the payer and the gateway ("ORDER_12").
    std::string OrderId() const { return "ORDER_" + std::to_string(id); }
    bool Pending() const { return status == "PENDING"; }
};

}  // namespace Kelmir::Server
