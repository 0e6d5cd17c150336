// InvoicePage: the receipt of one deposit, opened in the player's browser from the history's
// invoice link. Which deposit, and whether the link's key fits it, the history operations decide;
// this builds the document. Everything shown is escaped here.
// Thread safety: pure functions.
#pragma once

#include <cstdint>
#include <string>

namespace Kelmir::Server {

class InvoicePage {
public:
    struct View {
        std::string invoiceId;  // the ledger row's id, as in the address
        int64_t orderId = 0;
        std::string date;  // UTC, as the history shows it
        std::string name;
        std::string username;
        std::string mobile;  // already masked
        int64_t amountPaise = 0;
    };

    static std::string Html(const View& view);
};

}  // namespace Kelmir::Server
