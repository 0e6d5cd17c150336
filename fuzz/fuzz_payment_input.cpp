// Feeds arbitrary bytes to what adding money reads from outside: the amount of "payment/add-money"
// (as JSON) and requests to the checkout pages (a target line and a form body), against one open
// order on an in-memory store. Nothing may crash, an accepted amount is whole paise within range,
// and however the checkout is hit the order credits at most its amount once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "common/digest.h"
#include "engine/core/log.h"
#include "server/api/payment_service.h"
#include "server/store/store.h"

namespace {

using namespace Kelmir::Server;

struct World {
    std::unique_ptr<Store> store;
    std::unique_ptr<PaymentService> payments;
    int64_t user = 0;
    std::string session = "cs_0123456789abcdef0123456789abcdef";
    int64_t now = 1'700'000'000'000;

    World() {
        Kelmir::Engine::Log::SetEnabled(false);
        std::string error;
        store = Store::Open(":memory:", &error);
        if (!store) std::abort();
        user = *store->CreateUser("9999999999", "ACTIVE", now);
        PaymentConfig config;
        config.standInCheckout = true;
        payments =
            std::make_unique<PaymentService>(*store, config, "http://127.0.0.1:1", [this] { return now; });
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    const std::string text(reinterpret_cast<const char*>(data), size);

    auto amount = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!amount.is_discarded()) {
        std::string why;
        if (auto paise = PaymentService::ParsePaise(amount, &why)) {
            if (*paise <= 0 || *paise > 1'000'000'000'000'00LL) std::abort();
        } else if (why.empty()) {
            std::abort();  // a refusal always says why
        }
    }

    // A fresh order (always ORDER_1) for each input; the input is the request:
    // "<method> <path>\n<body>".
    if (!world.store->Db().Execute("DELETE FROM payment_orders") ||
        !world.store->Db().Execute("DELETE FROM sqlite_sequence WHERE name = 'payment_orders'") ||
        !world.store->Db().Execute("DELETE FROM ledger") ||
        !world.store->Db().Execute("UPDATE wallets SET main_paise = 0"))
        std::abort();
    auto order = world.store->OpenPaymentOrder(world.user, 50000, Kelmir::Digest::Sha256Hex(world.session),
                                               world.now + 60000, 1'000'000'00, world.now);
    if (!order) std::abort();
    HttpRequest request;
    size_t line = text.find('\n');
    std::string head = text.substr(0, line);
    request.body = line == std::string::npos ? "" : text.substr(line + 1);
    size_t space = head.find(' ');
    request.method = space == std::string::npos ? "POST" : head.substr(0, space);
    request.path = space == std::string::npos ? head : head.substr(space + 1);
    // Two tries of the same request, as a payer pressing twice would.
    for (int i = 0; i < 2; ++i) world.payments->HandleCheckout(request, request.path);
    if (world.store->Wallet(world.user).mainPaise > 50000) std::abort();
    if (world.store->LedgerSum(world.user, Bucket::Main) != world.store->Wallet(world.user).mainPaise)
        std::abort();
    return 0;
}
