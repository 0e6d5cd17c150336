// The stand-in checkout's pages.
#include "server/pages/checkout_page.h"

#include <cstdio>

#include "common/amount_text.h"

namespace Kelmir::Server {

namespace {

// The PAID, CANCELLED, EXPIRED, PENDING and ERROR selectors match the class that Order and Error
// put on the card. A status renamed there loses its dot colour unless it is renamed here too.
constexpr const char* Styles = R"css(
*{box-sizing:border-box}
body{margin:0;font-family:Inter,"Segoe UI",Roboto,Arial,sans-serif;background:#F3F0FA;color:#1E1633}
header{background:#4624A1;color:#fff;padding:20px 24px}
header .brand{font-size:20px;font-weight:600}
header .sub{font-size:13px;opacity:.8;margin-top:2px}
main{max-width:440px;margin:24px auto;padding:0 16px}
.card{background:#fff;border-radius:16px;padding:24px;box-shadow:0 2px 10px rgba(43,26,94,.12)}
.amount{font-size:40px;font-weight:700;color:#4624A1;margin:4px 0 16px}
.label{font-size:13px;color:#6B6580;text-transform:uppercase;letter-spacing:.04em}
dl{display:grid;grid-template-columns:auto 1fr;gap:8px 16px;margin:0 0 20px;font-size:15px}
dt{color:#6B6580}dd{margin:0;text-align:right;font-weight:600;word-break:break-all}
form{margin:0}
button{width:100%;min-height:52px;font-family:inherit;border:0;border-radius:26px;font-size:17px;font-weight:600;cursor:pointer;margin-top:12px}
button:disabled{opacity:.55;cursor:default}
#pay{background:#FFC700;color:#1E1633}
#cancel{background:#fff;color:#4624A1;border:2px solid #4624A1}
.state{display:flex;align-items:center;gap:12px;font-size:20px;font-weight:600;margin-bottom:8px}
.dot{width:36px;height:36px;border-radius:18px;display:flex;align-items:center;justify-content:center;color:#fff;font-size:20px}
.PAID .dot{background:#2E9E48}.CANCELLED .dot,.EXPIRED .dot,.ERROR .dot{background:#E53935}.PENDING .dot{background:#4624A1}
.notice{background:#FFF7D6;border-radius:10px;padding:10px 12px;font-size:14px;margin:0 0 16px}
.muted{color:#6B6580;font-size:13px;text-align:center;margin-top:18px}
#progress{text-align:center;color:#4624A1;font-size:14px;margin-top:12px}
)css";

// Keeps a page to one submit and counts down to the order's expiry. Nothing depends on it.
constexpr const char* Script = R"js(
(function () {
  var forms = document.querySelectorAll('form[data-checkout]');
  var buttons = document.querySelectorAll('form[data-checkout] button');
  function lock() { for (var i = 0; i < buttons.length; i++) buttons[i].disabled = true; }
  for (var i = 0; i < forms.length; i++) {
    forms[i].addEventListener('submit', function (event) {
      if (document.body.dataset.sent) { event.preventDefault(); return; }
      document.body.dataset.sent = '1';
      setTimeout(lock, 0);
      var progress = document.getElementById('progress');
      if (progress) progress.hidden = false;
    });
  }
  var clock = document.getElementById('expires');
  if (!clock) return;
  var left = parseInt(clock.getAttribute('data-seconds'), 10) || 0;
  function show() {
    if (left <= 0) { clock.textContent = 'This order has expired'; lock(); return; }
    var m = Math.floor(left / 60), s = left % 60;
    clock.textContent = 'Expires in ' + m + ':' + (s < 10 ? '0' : '') + s;
    left -= 1;
    setTimeout(show, 1000);
  }
  show();
})();
)js";

// Wraps a finished body in the page frame. The title is escaped here, so callers pass it raw;
// escaping it twice would show "&amp;" for "&". The body goes in as it is, so callers must escape
// each outside value in it beforehand.
std::string Document(const std::string& title, const std::string& body, const std::string& nonce) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>" +
        CheckoutPage::Escape(title) + "</title><style>" + Styles + "</style></head><body>" + body;
    // An empty nonce means a page without script. The script stands at the end of the body because
    // it looks up the forms and the clock as soon as it runs, and they must already be parsed.
    if (!nonce.empty())
        html += "<script nonce=\"" + CheckoutPage::Escape(nonce) + "\">" + Script + "</script>";
    return html + "</body></html>\n";
}

std::string Header(const std::string& merchant) {
    return "<header><div class=\"brand\">" + CheckoutPage::Escape(merchant) +
           "</div><div class=\"sub\">Secure checkout</div></header>";
}

// Fixed wording for one order state. The mark holds an HTML entity and is written unescaped, so
// these fields may carry only literals from this code, not outside text.
struct StateText {
    const char* mark;
    const char* title;
    const char* line;
};

// Compares the exact upper-case names. PENDING has no branch of its own: it takes the last return,
// as does a status not listed here.
StateText TextOf(const std::string& status) {
    if (status == "PAID")
        return {"&#10003;", "Payment successful", "The amount has been added to your deposit balance."};
    if (status == "CANCELLED") return {"&#10005;", "Payment cancelled", "Nothing was charged."};
    if (status == "EXPIRED")
        return {"!", "Order expired", "This order was not paid in time. Nothing was charged."};
    return {"&#8377;", "Add money", "Review the order and pay."};
}

}  // namespace

// Replaces the characters that have a meaning in HTML text and in quoted attributes, both quote
// kinds included. Each input character is looked at once, so the "&" of an added entity is not
// escaped again: a<b & 'c' becomes a&lt;b &amp; &#39;c&#39;. Other bytes, such as those of UTF-8
// letters, pass unchanged.
std::string CheckoutPage::Escape(std::string_view text) {
    std::string out;
    // Only a starting size; the text grows past it when something is replaced.
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The three bytes are the rupee sign in UTF-8, which fits the charset Document declares. Escape
// leaves them as they are.
std::string CheckoutPage::Rupees(int64_t paise) {
    return "\xE2\x82\xB9" + Amount::WireText(paise);
}

// Starts from nothing allowed and opens what the pages use: the inline style block, the one script
// with this nonce, and form posts to the same origin. The nonce must be the one given to Order for
// the same response, or the browser will not run the script.
std::string CheckoutPage::SecurityPolicy(const std::string& nonce) {
    return "default-src 'none'; style-src 'unsafe-inline'; script-src 'nonce-" + nonce +
           "'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'";
}

// Builds the page for an order in one of its states. The status picks the wording, the card's
// colour and whether there are buttons; values from the view are escaped as they are added, while
// the texts from TextOf go in as they are.
std::string CheckoutPage::Order(const View& v, const std::string& nonce) {
    const StateText state = TextOf(v.status);
    // Both forms post below this path, to "/pay" and "/cancel", so it has to agree with the routes
    // that serve them.
    const std::string base = "/checkout/" + Escape(v.sessionId);
    std::string body = Header(v.merchant) + "<main><div class=\"card " + Escape(v.status) +
                       "\" id=\"order\" data-status=\"" + Escape(v.status) + "\">";
    body += "<div class=\"state\"><span class=\"dot\">" + std::string(state.mark) +
            "</span><span id=\"title\">" + state.title + "</span></div>";
    body += "<div class=\"label\">Amount</div><div class=\"amount\" id=\"amount\">" +
            Escape(Rupees(v.amountPaise)) + "</div>";
    if (!v.notice.empty()) body += "<p class=\"notice\" id=\"notice\">" + Escape(v.notice) + "</p>";
    body += "<dl><dt>Order</dt><dd id=\"order-id\">" + Escape(v.orderId) + "</dd><dt>Paid to</dt><dd>" +
            Escape(v.merchant) + "</dd>";
    if (!v.payer.empty()) body += "<dt>For</dt><dd id=\"payer\">" + Escape(v.payer) + "</dd>";
    body += "</dl><p id=\"message\">" + std::string(state.line) + "</p>";
    // Only a pending order gets forms, the progress line and the countdown. The ids and the
    // data-checkout attribute used here are what the script and styles look for.
    if (v.status == "PENDING") {
        // Shared by both forms, so a payment and a cancellation each post the order's id along
        // with the session in the path.
        const std::string order =
            "<input type=\"hidden\" name=\"order_id\" value=\"" + Escape(v.orderId) + "\">";
        body += "<form method=\"post\" action=\"" + base + "/pay\" data-checkout>" + order +
                "<button id=\"pay\" type=\"submit\">Pay " + Escape(Rupees(v.amountPaise)) +
                "</button></form>";
        body += "<form method=\"post\" action=\"" + base + "/cancel\" data-checkout>" + order +
                "<button id=\"cancel\" type=\"submit\">Cancel payment</button></form>";
        // Stays hidden until the script shows it on the first submit.
        body += "<div id=\"progress\" hidden>Processing your payment&hellip;</div>";
        // The minutes are rounded down and serve until the script takes over: 90 seconds reads "1
        // min" at first, then "1:30" counting down from data-seconds. Without the script the first
        // text stays. At zero the script disables the buttons.
        body += "<p class=\"muted\" id=\"expires\" data-seconds=\"" + std::to_string(v.secondsLeft) +
                "\">Expires in " + std::to_string(v.secondsLeft / 60) + " min</p>";
    } else {
        body += "<p class=\"muted\">You can close this page and return to the app.</p>";
    }
    body +=
        "</div><p class=\"muted\">Test checkout of the reference service: no real money moves.</p></main>";
    // The nonce is passed on only for a pending order; the other states have nothing to submit or
    // count down, so they go out without a script. The merchant's name stays raw here because
    // Document escapes the title.
    return Document(std::string(state.title) + " - " + v.merchant, body, v.status == "PENDING" ? nonce : "");
}

// Uses the card layout of Order with the fixed class ERROR and no forms. The line "Nothing was
// charged." is part of each such page, so it has to hold for whatever message is passed.
std::string CheckoutPage::Error(const std::string& title, const std::string& message) {
    std::string body = Header("Checkout") +
                       "<main><div class=\"card ERROR\" id=\"order\" data-status=\"ERROR\">" +
                       "<div class=\"state\"><span class=\"dot\">!</span><span id=\"title\">" +
                       Escape(title) + "</span></div><p id=\"message\">" + Escape(message) +
                       "</p><p class=\"muted\">Nothing was charged.</p></div></main>";
    // The title appears twice, escaped above for the card and passed raw here for Document to
    // escape.
    return Document(title, body, "");
}

}  // namespace Kelmir::Server
