// Orders of adding money and the stand-in checkout that settles them.
#include "server/api/payment_service.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "common/digest.h"
#include "engine/core/log.h"
#include "server/api/secrets.h"
#include "server/pages/checkout_page.h"

namespace Kelmir::Server {

using Engine::Log;
using Json = nlohmann::ordered_json;

namespace {

// A checkout session is this prefix followed by 32 lowercase hex digits, 35 characters in all.
// AddMoney builds sessions from the same two constants that IsSession checks, so a change to
// either also turns away the links already handed out.
constexpr const char* SessionPrefix = "cs_";
constexpr size_t SessionHexDigits = 32;

// The length is compared first, so stepping past the prefix stays inside the text. Uppercase hex
// is refused. HandleCheckout runs this before any lookup, so malformed text never reaches the
// store.
bool IsSession(const std::string& text) {
    const size_t prefix = std::char_traits<char>::length(SessionPrefix);
    return text.size() == prefix + SessionHexDigits && text.rfind(SessionPrefix, 0) == 0 &&
           std::all_of(text.begin() + prefix, text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The nonce in the policy header must be the one written into the body. Page passes the same value
// to both, while error pages carry no nonce and keep the default.
HttpResponse Html(int status, std::string body, const std::string& nonce = "none") {
    HttpResponse response{status, "text/html; charset=utf-8", std::move(body)};
    response.headers = {{"Content-Security-Policy", CheckoutPage::SecurityPolicy(nonce)},
                        {"X-Frame-Options", "DENY"},
                        {"X-Content-Type-Options", "nosniff"},
                        {"Referrer-Policy", "no-referrer"}};
    return response;
}

HttpResponse ErrorPage(int status, const std::string& title, const std::string& message) {
    return Html(status, CheckoutPage::Error(title, message));
}

// With a null data pointer the "data" key is left out altogether rather than sent as null.
HttpResponse JsonAnswer(int status, bool success, const std::string& msg, const std::string& errCode,
                        const Json* data = nullptr) {
    Json out{{"success", success}, {"msg", msg}, {"err_code", errCode}};
    if (data) out["data"] = *data;
    return {status, "application/json", out.dump()};
}

// What the host reports to the app for each state of an order.
struct Outcome {
    const char* txStatus;
    const char* message;
};

// Any status not named here falls through to PENDING, so a new order state would look to the app
// like a payment still under way until it gets its own line.
Outcome OutcomeOf(const std::string& status) {
    if (status == "PAID") return {"SUCCESS", "Payment successful"};
    if (status == "CANCELLED") return {"CANCELLED", "Payment cancelled"};
    if (status == "EXPIRED") return {"FAILED", "The order expired before it was paid"};
    return {"PENDING", "Waiting for the payment"};
}

// A ten-digit number ending in 3210 becomes six stars and 3210. With four characters or fewer the
// mask would hide nothing, so the result is empty and Page leaves the number out.
std::string MaskMobile(const std::string& mobile) {
    return mobile.size() > 4 ? std::string(mobile.size() - 4, '*') + mobile.substr(mobile.size() - 4) : "";
}

}  // namespace

// Trailing slashes are dropped from the public URL because CheckoutUrl adds its own before
// "checkout/".
PaymentService::PaymentService(Store& store, PaymentConfig config, std::string publicUrl, Clock clock)
    : store_(store), config_(std::move(config)), publicUrl_(std::move(publicUrl)), clock_(std::move(clock)) {
    while (!publicUrl_.empty() && publicUrl_.back() == '/') publicUrl_.pop_back();
}

// Turns rupees into paise by splitting decimal text, never by multiplying a double, so no rounding
// creeps in: 100.1 becomes "100" and "1", the fraction is padded to "10", and the result is 10010.
// The reason is written to why on refusal, and why may be null.
std::optional<int64_t> PaymentService::ParsePaise(const Json& value, std::string* why) {
    auto refuse = [why](const char* text) -> std::optional<int64_t> {
        if (why) *why = text;
        return std::nullopt;
    };
    constexpr const char* NotANumber = "Enter the amount as a number of rupees, like 500";
    // The amount's shortest decimal text, so "100.1" reads as one decimal, not as its binary value.
    std::string text;
    if (value.is_number_integer()) {
        text = value.dump();
    } else if (value.is_number_float()) {
        // Fixed notation matters because the digit check below would refuse an exponent: 1e3
        // becomes "1000". The buffer has room for the longest fixed form of a double, which runs
        // to a little over 300 characters.
        double d = value.get<double>();
        if (!std::isfinite(d)) return refuse(NotANumber);
        char buffer[400];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed);
        if (ec != std::errc()) return refuse(NotANumber);
        text.assign(buffer, end);
    } else if (value.is_string()) {
        text = value.get<std::string>();
        // The unsigned char parameter keeps isspace defined for bytes above 127. Text made of
        // spaces alone ends up empty and is refused as not a number.
        auto notSpace = [](unsigned char c) { return !std::isspace(c); };
        text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
        text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    } else {
        return refuse(NotANumber);
    }
    // The sign is taken off first so that "-5" gets the "more than zero" message instead of "not a
    // number". A leading plus is not accepted.
    bool negative = !text.empty() && text.front() == '-';
    if (negative) text.erase(0, 1);
    size_t dot = text.find('.');
    std::string whole = text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    auto digits = [](const std::string& s) { return std::all_of(s.begin(), s.end(), ::isdigit); };
    // Both sides of a dot need digits, so ".5" and "5." are refused. "1.2.3" fails as well,
    // because its fraction still holds a dot.
    if (whole.empty() || !digits(whole) || !digits(fraction) ||
        (dot != std::string::npos && fraction.empty()))
        return refuse(NotANumber);
    // Leading zeros go before the length check, so "000500" counts as three digits. An all-zero
    // whole part becomes empty, which the return line reads as 0.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    bool zero = whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
    if (negative || zero) return refuse("The amount must be more than zero");
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    // Trailing zeros are already gone, so "5.100" passes as 5.1, while "5.125" is refused rather
    // than rounded.
    if (fraction.size() > 2) return refuse("The amount can have at most two decimals (paise)");
    // Twelve digits of rupees come to just under 10^14 paise, so neither stoll nor the
    // multiplication by 100 can overflow.
    if (whole.size() > 12) return refuse("The amount is too large");
    fraction.resize(2, '0');
    return (whole.empty() ? 0 : std::stoll(whole)) * 100 + std::stoll(fraction);
}

std::string PaymentService::CheckoutUrl(const std::string& session) const {
    return publicUrl_ + "/checkout/" + session;
}

// The checks run from the caller's own objection through configuration to the amount, and nothing
// is stored until they all pass. A non-empty depositError is passed on to the user word for word.
PaymentAnswer PaymentService::AddMoney(const UserRecord& user, const Json& body,
                                       const std::string& depositError) {
    PaymentAnswer answer;
    auto fail = [&](std::string msg, std::string code) {
        answer.msg = std::move(msg);
        answer.errCode = std::move(code);
        return answer;
    };
    if (!depositError.empty()) return fail(depositError, "DEPOSIT_NOT_ALLOWED");
    if (!config_.standInCheckout)
        return fail("Adding money is not available right now: no payment gateway is configured",
                    "PAYMENT_UNAVAILABLE");
    auto amount = body.find("amount");
    if (amount == body.end() || amount->is_null()) return fail("Enter the amount to add", "INVALID_AMOUNT");
    std::string why;
    const std::optional<int64_t> parsed = ParsePaise(*amount, &why);
    if (!parsed) return fail(why, "INVALID_AMOUNT");
    const int64_t* paise = &*parsed;
    if (*paise < config_.minPaise)
        return fail("The minimum amount to add is " + CheckoutPage::Rupees(config_.minPaise),
                    "INVALID_AMOUNT");
    if (*paise > config_.maxPaise)
        return fail("You can add at most " + CheckoutPage::Rupees(config_.maxPaise) + " at a time",
                    "INVALID_AMOUNT");

    const int64_t now = clock_();
    // The store receives just the hash of the session; the plain text goes out in the answer.
    // Every later request therefore has to hash its session again to find the order.
    const std::string session = SessionPrefix + Secrets::RandomHex(SessionHexDigits / 2);
    bool overLimit = false;
    int64_t used = 0;
    // The daily limit goes to the store along with the order instead of being checked beforehand.
    // The overLimit flag is read before the missing order, so a user at the limit is not told to
    // try again.
    auto order =
        store_.OpenPaymentOrder(user.id, *paise, Digest::Sha256Hex(session), now + config_.orderTtlMs,
                                config_.dailyLimitPaise, now, &overLimit, &used);
    if (overLimit) {
        // With a limit of 50,000 rupees and 49,000 used, 1,000 is left. The clamp keeps the
        // message from showing a negative amount if the limit is below what was already used.
        int64_t left = std::max<int64_t>(config_.dailyLimitPaise - used, 0);
        return fail("You can add up to " + CheckoutPage::Rupees(config_.dailyLimitPaise) + " in 24 hours; " +
                        CheckoutPage::Rupees(left) + " is left",
                    "DAILY_LIMIT");
    }
    if (!order) return fail("The order could not be opened; please try again", "SERVICE_BUSY");
    Log::Info("Payment: " + order->OrderId() + " opened for user " + std::to_string(user.id) + ", " +
              std::to_string(*paise) + " paise");
    const std::string url = CheckoutUrl(session);
    answer.success = true;
    answer.data = Json{{"id", order->id},
                       {"pg_order_id", order->OrderId()},
                       {"order_id", order->OrderId()},
                       {"payment_session_id", session},
                       {"pg_mode", "SANDBOX"},
                       {"payment_url", url},
                       {"checkout_url", url}};
    return answer;
}

std::optional<HttpResponse> PaymentService::HandleCheckout(const HttpRequest& request,
                                                           const std::string& path) {
    if (path.rfind("checkout/", 0) != 0) return std::nullopt;
    if (!config_.standInCheckout) return HttpResponse{404, "text/plain", "not found"};
    std::string rest = path.substr(9);
    size_t slash = rest.find('/');
    std::string session = rest.substr(0, slash);
    std::string action = slash == std::string::npos ? "" : rest.substr(slash + 1);
    const bool get = request.method == "GET" || request.method == "HEAD";
    // Status comes before the general session check so that a bad session gets a JSON answer here
    // and not the HTML error page.
    if (action == "status" && get) {
        if (!IsSession(session)) return JsonAnswer(404, false, "Unknown order", "ORDER_NOT_FOUND");
        return Status(session);
    }
    if (!IsSession(session))
        return ErrorPage(404, "Payment link not valid",
                         "This payment link is not valid. Open it again from the app.");
    if (action.empty() && get) {
        auto order = store_.FindPaymentOrder(Digest::Sha256Hex(session), clock_());
        if (!order)
            return ErrorPage(404, "Payment link not valid",
                             "This payment link is not valid. Open it again from the app.");
        return Page(*order, session, 200, "");
    }
    // Paying and cancelling need a POST; a GET of the same path changes nothing and ends at the
    // 404 below.
    if ((action == "pay" || action == "cancel") && request.method == "POST")
        return Settle(request, session, action == "pay" ? PaymentOutcome::Paid : PaymentOutcome::Cancelled);
    return ErrorPage(404, "Page not found", "There is no such page of the checkout.");
}

HttpResponse PaymentService::Page(const PaymentOrder& order, const std::string& session, int status,
                                  const std::string& notice) {
    CheckoutPage::View view;
    view.merchant = config_.merchantName;
    view.orderId = order.OrderId();
    view.amountPaise = order.amountPaise;
    view.status = order.status;
    view.sessionId = session;
    // Whole seconds, rounded down: 1,999 ms left shows as 1, and an order past its time shows 0.
    view.secondsLeft = std::max<int64_t>((order.expiresAtMs - clock_()) / 1000, 0);
    view.notice = notice;
    if (auto user = store_.FindUser(order.userId)) {
        std::string name = !user->name.empty() ? user->name : user->username;
        std::string mobile = MaskMobile(user->mobile);
        // Falls back from "name (masked mobile)" to whichever of the two exists.
        view.payer = name.empty() ? mobile : mobile.empty() ? name : name + " (" + mobile + ")";
    }
    const std::string nonce = Secrets::RandomHex(16);
    return Html(status, CheckoutPage::Order(view, nonce), nonce);
}

HttpResponse PaymentService::Settle(const HttpRequest& request, const std::string& session,
                                    PaymentOutcome outcome) {
    const int64_t now = clock_();
    auto order = store_.FindPaymentOrder(Digest::Sha256Hex(session), now);
    if (!order)
        return ErrorPage(404, "Payment link not valid",
                         "This payment link is not valid. Open it again from the app.");
    // The form names the order it was shown for; a different one is not this checkout's to settle.
    HttpRequest form;
    // The posted form has the same key=value format as a query string, so the body is put there to
    // let QueryParam read it.
    form.query = request.body;
    if (form.QueryParam("order_id") != order->OrderId())
        return ErrorPage(400, "Order does not match", "This payment does not belong to this checkout.");
    // A repeated press of the button, or a stale page, ends here with a 409 and the order's
    // present state.
    if (!order->Pending()) {
        const char* notice = order->status == "PAID"
                                 ? "This order is already paid. Nothing was charged again."
                             : order->status == "CANCELLED" ? "This order was cancelled. Nothing was charged."
                                                            : "This order has expired. Nothing was charged.";
        return Page(*order, session, 409, notice);
    }
    // Without a deposit hook the credit counts as accepted.
    auto credited = [this, now](const PaymentOrder& paid) {
        return !onDepositCredited || onDepositCredited(paid, now);
    };
    // A refusal can mean the order was settled or expired since it was read, or that recording
    // failed. Reading it again tells these apart: no longer pending gives 409, otherwise 503
    // invites another try.
    if (!store_.SettlePaymentOrder(order->id, outcome, now, credited)) {
        auto after = store_.FindPaymentOrder(Digest::Sha256Hex(session), now);
        if (after && !after->Pending()) return Page(*after, session, 409, "This order was settled already.");
        return ErrorPage(503, "Payment not recorded",
                         "The payment could not be recorded. Nothing was charged; please try again.");
    }
    Log::Info("Payment: " + order->OrderId() + (outcome == PaymentOutcome::Paid ? " paid" : " cancelled"));
    // Read again so that the page shows the new status. If that read finds nothing, the copy from
    // before settling is shown, which still says pending.
    auto after = store_.FindPaymentOrder(Digest::Sha256Hex(session), now);
    return Page(after ? *after : *order, session, 200, "");
}

// The amount goes out in rupees, so 10010 paise is reported as 100.1; the order itself stays in
// whole paise.
HttpResponse PaymentService::Status(const std::string& session) {
    auto order = store_.FindPaymentOrder(Digest::Sha256Hex(session), clock_());
    if (!order) return JsonAnswer(404, false, "Unknown order", "ORDER_NOT_FOUND");
    const Outcome outcome = OutcomeOf(order->status);
    Json data{{"id", order->id},
              {"order_id", order->OrderId()},
              {"status", order->status},
              {"amount", static_cast<double>(order->amountPaise) / 100.0},
              {"txStatus", outcome.txStatus},
              {"message", outcome.message}};
    return JsonAnswer(200, true, "", "", &data);
}

// Uses the same clock that set each order's expiry in AddMoney, so the two times can be compared.
int PaymentService::ExpireOrders() {
    return store_.ExpirePaymentOrders(clock_());
}

}  // namespace Kelmir::Server
