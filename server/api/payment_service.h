// PaymentService: adding money. "payment/add-money" checks the amount and the limits and opens an
// order; the order is paid or cancelled on its checkout page; the app's host learns the outcome
// from the order's status address. Addresses (all under the service's public address):
//   GET  /checkout/<session>          the order's checkout page
//   POST /checkout/<session>/pay      form field order_id: pays the order (once)
//   POST /checkout/<session>/cancel   form field order_id: cancels the order (once)
//   GET  /checkout/<session>/status   the order's state as JSON, for the host
// The checkout pages belong to the stand-in gateway and answer only when it is switched on; the
// contract a real gateway takes over is written down in docs/PAYMENTS.md.
// Thread safety: service thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/api/payment_config.h"
#include "server/net/http_listener.h"
#include "server/store/store.h"

namespace Kelmir::Server {

struct PaymentAnswer {
    bool success = false;
    std::string msg;
    std::string errCode;
    nlohmann::ordered_json data;
};

class PaymentService {
public:
    using Clock = std::function<int64_t()>;

    PaymentService(Store& store, PaymentConfig config, std::string publicUrl, Clock clock);

    // "payment/add-money" for a signed-in user; `depositError` non-empty refuses it with that text.
    PaymentAnswer AddMoney(const UserRecord& user, const nlohmann::ordered_json& body,
                           const std::string& depositError);
    // Requests under /checkout/ (`path` without the leading slash); empty for any other path.
    std::optional<HttpResponse> HandleCheckout(const HttpRequest& request, const std::string& path);
    // Runs inside the transaction that credits a paid order; false undoes the payment.
    std::function<bool(const PaymentOrder& order, int64_t nowMs)> onDepositCredited;

    // Marks lapsed orders expired; returns how many.
    int ExpireOrders();

    // The amount in paise when `value` is a positive number of rupees with at most two decimals;
    // otherwise empty with the reason.
    static std::optional<int64_t> ParsePaise(const nlohmann::ordered_json& value, std::string* why);

private:
    HttpResponse Page(const PaymentOrder& order, const std::string& session, int status,
                      const std::string& notice);
    HttpResponse Settle(const HttpRequest& request, const std::string& session, PaymentOutcome outcome);
    HttpResponse Status(const std::string& session);
    std::string CheckoutUrl(const std::string& session) const;

    Store& store_;
    PaymentConfig config_;
    std::string publicUrl_;
    Clock clock_;
};

}  // namespace Kelmir::Server
