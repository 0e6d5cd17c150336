/*
 * Builds the whole invoice document in one string expression from a filled-in view, borrowing the
 * checkout page's escaping for the player's details and the shared amount text for the sum.
 */
#include "server/pages/invoice_page.h"

#include "common/amount_text.h"
#include "server/pages/checkout_page.h"

namespace Kelmir::Server {

std::string InvoicePage::Html(const View& view) {
    // The three hex escapes before the amount are the rupee sign in UTF-8, matching the declared
    // charset. Their literal ends right after them because a hex escape would swallow any hex
    // digit that followed.
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>Invoice #" + view.invoiceId +
           "</title><style>body{font-family:sans-serif;max-width:560px;margin:32px auto;color:#1d1b2f}"
           "h1{color:#5b2bd6}td{padding:6px 12px}td:first-child{color:#777}</style></head><body>"
           "<h1>Ludo Velmora</h1><h2>Deposit invoice #" +
           view.invoiceId + "</h2><table><tr><td>Order</td><td>#" + std::to_string(view.orderId) +
           "</td></tr><tr><td>Date (UTC)</td><td>" + view.date + "</td></tr><tr><td>Player</td><td>" +
           CheckoutPage::Escape(view.name) + " (" + CheckoutPage::Escape(view.username) +
           ")</td></tr><tr><td>Mobile</td><td>" + CheckoutPage::Escape(view.mobile) +
           "</td></tr><tr><td>Amount</td><td><b>\xE2\x82\xB9" + Amount::WireText(view.amountPaise) +
           "</b></td></tr><tr><td>Credited to</td><td>Deposit balance</td></tr></table></body></html>";
}

}  // namespace Kelmir::Server
