// Settings of adding money: the amounts one order may have, how much a user may add in 24 hours,
// how long an order stays open, and whether the service's own stand-in checkout takes payments.
#pragma once

#include <cstdint>
#include <string>

namespace Kelmir::Server {

struct PaymentConfig {
    // The stand-in for the payment gateway: a checkout page on the service that pays or cancels
    // an order without moving real money. Off in production unless asked for (--dev turns it on).
    bool standInCheckout = false;
    int64_t minPaise = 100 * 100;  // the add-money page's own minimum, checked again here
    int64_t maxPaise = 10'000 * 100;
    int64_t dailyLimitPaise = 50'000 * 100;
    int64_t orderTtlMs = 30 * 60 * 1000;
    std::string merchantName = "Kelmir Ludo";
};

}  // namespace Kelmir::Server
