// Reads the books straight from the database file.
#include "tests/reliability/books_audit.h"

#include <utility>

#include "server/store/store.h"

namespace Kelmir::Server::Testing {

Books AuditBooks(const std::filesystem::path& dbFile) {
    Books books;
    std::string error;
    auto store = Store::Open(dbFile.string(), &error);
    if (!store) {
        books.balanced = false;
        books.problems = error;
        return books;
    }
    Database& db = store->Db();
    for (const auto& row : db.Query("SELECT user_id FROM wallets")) {
        int64_t user = row.Int(0);
        WalletRecord w = store->Wallet(user);
        const std::pair<Bucket, int64_t> buckets[] = {{Bucket::Main, w.mainPaise},
                                                      {Bucket::Win, w.winPaise},
                                                      {Bucket::Bonus, w.bonusPaise},
                                                      {Bucket::Cashback, w.cashbackPaise}};
        for (auto [bucket, balance] : buckets) {
            if (store->LedgerSum(user, bucket) != balance) {
                books.balanced = false;
                books.problems += "user " + std::to_string(user) + " " + ToString(bucket) + "; ";
            }
        }
    }
    auto one = [&](const char* sql) {
        auto row = db.QueryOne(sql);
        return row ? row->Int(0) : 0;
    };
    books.openRedeemed =
        static_cast<int>(one("SELECT COUNT(*) FROM game_tokens WHERE redeemed = 1 AND closed = 0"));
    // The development seed's sample history ("seed-history:N") shows fees no token paid; it nets to
    // nothing and is left out of the fee audit.
    books.feesTaken = -one(
        "SELECT COALESCE(SUM(delta_paise), 0) FROM ledger WHERE reason = 'ENTRY_FEE' AND ref NOT LIKE "
        "'seed-history:%'");
    books.tokenFees =
        one("SELECT COALESCE(SUM(from_main + from_win + from_bonus + from_cashback), 0) FROM game_tokens");
    books.refunds = one("SELECT COALESCE(SUM(delta_paise), 0) FROM ledger WHERE reason = 'REFUND'");
    books.refundsOwed = one(
        "SELECT COALESCE(SUM(from_main + from_win + from_bonus + from_cashback), 0) FROM game_tokens t WHERE "
        "closed = 1 AND NOT EXISTS (SELECT 1 FROM history h WHERE h.room_code = t.room_id)");
    // Battle rooms only: the development seed's tournaments come with settled entries of their own.
    books.settledRooms = static_cast<int>(one("SELECT COUNT(*) FROM history WHERE game_id <> 4"));
    return books;
}

}  // namespace Kelmir::Server::Testing
