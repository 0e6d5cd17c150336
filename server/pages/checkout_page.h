// CheckoutPage: the HTML of the service's stand-in checkout — plain HTML and CSS with a little
// script that only helps (it keeps one submit per page and counts down to the order's expiry);
// every action is a plain form post, so the page works without script. Everything shown is
// escaped here.
// Thread safety: pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Kelmir::Server {

class CheckoutPage {
public:
    struct View {
        std::string merchant;
        std::string orderId;  // "ORDER_12"
        int64_t amountPaise = 0;
        std::string payer;      // who the order is for, as shown
        std::string status;     // "PENDING", "PAID", "CANCELLED", "EXPIRED"
        std::string sessionId;  // the checkout's address part: the forms post to it
        int64_t secondsLeft = 0;
        // A line about what the last action did ("Nothing was charged again."); may be empty.
        std::string notice;
    };

    // The order: the pay and cancel forms while it is pending, its outcome afterwards.
    // `nonce` allows the page's one script (Content-Security-Policy).
    static std::string Order(const View& view, const std::string& nonce);
    static std::string Error(const std::string& title, const std::string& message);
    // The Content-Security-Policy for a page made with `nonce`.
    static std::string SecurityPolicy(const std::string& nonce);

    // Text safe inside HTML elements and quoted attributes: every HTML page of the service (the
    // checkout, the invoices) escapes with it.
    static std::string Escape(std::string_view text);
    // "₹500" or "₹250.50".
    static std::string Rupees(int64_t paise);
};

}  // namespace Kelmir::Server
