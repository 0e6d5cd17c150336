// The wallet's transaction history, read straight from the ledger, and the push-notification
// setting of the settings page.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "common/amount_text.h"
#include "common/digest.h"
#include "server/api/rest_call.h"
#include "server/api/secrets.h"
#include "server/pages/invoice_page.h"

namespace Kelmir::Server {

using Json = RestJson;
using namespace RestFields;

namespace {

constexpr int TransactionPageSize = 20;
constexpr int64_t DayMs = 24LL * 60 * 60 * 1000;

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// What the list calls a ledger reason: its filter type and the row's name.
struct ReasonInfo {
    const char* itemType;
    const char* name;
};

ReasonInfo Describe(const std::string& reason) {
    if (reason == "DEPOSIT") return {"DEPOSIT", "Money added"};
    if (reason.rfind("WITHDRAW", 0) == 0)
        return reason.find("REFUND") != std::string::npos || reason.find("REVERS") != std::string::npos
                   ? ReasonInfo{"WITHDRAWAL", "Withdrawal returned"}
                   : ReasonInfo{"WITHDRAWAL", "Withdrawal"};
    if (reason == "ENTRY_FEE") return {"ENTRY_FEE", "Entry fee"};
    if (reason == "REFUND") return {"ENTRY_FEE", "Entry fee returned"};
    if (reason == "WINNINGS") return {"WINNINGS", "Winnings"};
    if (reason == "CASHBACK") return {"BONUS", "Cashback"};
    if (reason == "REFERRAL_REWARD") return {"BONUS", "Referral reward"};
    if (reason == "BONUS") return {"BONUS", "Bonus"};
    if (reason == "YEAR_END_TAX") return {"OTHER", "Tax on the year's net winnings"};
    return {"OTHER", "Wallet adjustment"};
}

const char* BucketName(const std::string& bucket) {
    if (bucket == "MAIN") return "deposit balance";
    if (bucket == "WIN") return "winnings balance";
    if (bucket == "BONUS") return "bonus balance";
    if (bucket == "CASHBACK") return "cashback balance";
    return "wallet";
}

// The part of a ledger reference a player may see: the battle, room, order or tournament it names.
// Entry references also carry a token-hash prefix, which stays on the service.
std::string ReferenceText(const std::string& ref) {
    const struct {
        const char* prefix;
        const char* label;
    } kinds[] = {{"battle:", "Battle #"},
                 {"room:", "Room #"},  // a battle's prize: the room, as the game history shows it
                 {"order:", "Order #"},
                 {"tournament:", "Tournament #"},
                 {"withdrawal:", "Withdrawal #"}};
    for (const auto& kind : kinds) {
        std::string prefix = kind.prefix;
        if (ref.rfind(prefix, 0) != 0) continue;
        size_t end = prefix.size();
        while (end < ref.size() && std::isdigit(static_cast<unsigned char>(ref[end]))) ++end;
        if (end > prefix.size()) return kind.label + ref.substr(prefix.size(), end - prefix.size());
    }
    return {};
}

// The number a reference starts with after `prefix` ("battle:7 entry:..." gives 7); 0 for a
// reference of another kind.
int NumberAfter(const std::string& ref, const std::string& prefix) {
    if (ref.rfind(prefix, 0) != 0) return 0;
    int64_t id = 0;
    for (size_t i = prefix.size(); i < ref.size() && std::isdigit(static_cast<unsigned char>(ref[i])); ++i) {
        id = id * 10 + (ref[i] - '0');
        if (id > INT32_MAX) return 0;
    }
    return static_cast<int>(id);
}

// A tournament as its rows name it: its name and number, as the tournament pages show the name.
std::string TournamentText(int id, const std::string& name) {
    return (name.empty() ? std::string("Tournament") : name) + " #" + std::to_string(id);
}

// The SQL condition of a type filter; the texts are fixed here, never taken from the request.
const char* TypeCondition(const std::string& type) {
    if (type == "ALL") return "";
    if (type == "DEPOSIT") return " AND l.reason = 'DEPOSIT'";
    if (type == "WITHDRAWAL") return " AND l.reason LIKE 'WITHDRAW%'";
    if (type == "ENTRY_FEE") return " AND l.reason IN ('ENTRY_FEE', 'REFUND')";
    if (type == "WINNINGS") return " AND l.reason = 'WINNINGS'";
    if (type == "BONUS") return " AND l.reason IN ('BONUS', 'CASHBACK', 'REFERRAL_REWARD')";
    return nullptr;
}

// The earliest creation time a period filter keeps; -1 for a period the service does not know.
int64_t PeriodStart(const std::string& dateType, int64_t nowMs) {
    if (dateType.empty() || dateType == "ALL") return 0;
    if (dateType == "TODAY") return nowMs - nowMs % DayMs;
    if (dateType == "LAST_7_DAYS") return nowMs - 7 * DayMs;
    if (dateType == "LAST_30_DAYS") return nowMs - 30 * DayMs;
    if (dateType == "LAST_90_DAYS") return nowMs - 90 * DayMs;
    return -1;
}

std::string Capitalised(std::string text) {
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// The invoice key of a deposit: a hash over the ledger row and its order's checkout-session hash,
// which only the service holds, so an invoice address cannot be guessed from a row id.
std::string InvoiceKey(int64_t ledgerId, const std::string& sessionHash) {
    return Digest::Sha256Hex("invoice:" + std::to_string(ledgerId) + ":" + sessionHash).substr(0, 32);
}

Json DetailRow(const std::string& title, const std::string& value, bool bold = false) {
    return Json{{"title", title}, {"value", value}, {"is_bold", bold}};
}

}  // namespace

void RestService::WalletTransactions(Call& call) {
    const int64_t page = IntField(call.body, "page");
    const std::string type = Upper(
        Trimmed(TextField(call.body, "type").empty() ? std::string("ALL") : TextField(call.body, "type")));
    const std::string dateType = Upper(Trimmed(TextField(call.body, "date_type")));
    const char* typeCondition = TypeCondition(type);
    const int64_t since = PeriodStart(dateType, clock_());
    // A filter or cursor the service does not know answers an empty last page, so the list shows
    // nothing stale and stops paging.
    auto emptyPage = [&](const std::string& message) {
        call.Ok(Json{
            {"last_id", std::max<int64_t>(page, 0)}, {"transactions", Json::array()}, {"has_more", false}});
        call.success = false;
        call.msg = message;
        call.errCode = "BAD_REQUEST";
    };
    if (!typeCondition) return emptyPage("Unknown transaction type: " + type);
    if (since < 0) return emptyPage("Unknown time filter: " + dateType);
    if (page < 0) return emptyPage("Unknown page: " + std::to_string(page));

    // Newest first; the cursor is the id of the last row already shown (0: from the newest).
    // A withdrawal's debit is written when it is asked for; its payout record says how it ended.
    std::string sql =
        "SELECT l.id, l.bucket, l.delta_paise, l.reason, l.ref, l.created_at, w.status, w.payout_reference, "
        "w.created_at, w.settled_at FROM ledger l "
        "LEFT JOIN withdrawals w ON l.reason = 'WITHDRAWAL' AND l.ref = 'withdrawal:' || w.id "
        "WHERE l.user_id = ?1 AND l.delta_paise <> 0 AND (?2 = 0 OR l.id < ?2) AND l.created_at >= ?3";
    sql += typeCondition;
    sql += " ORDER BY l.id DESC LIMIT ?4";
    auto rows = store_.Db().Query(sql, {call.user->id, page, since, int64_t{TransactionPageSize + 1}});
    const bool hasMore = rows.size() > static_cast<size_t>(TransactionPageSize);
    if (hasMore) rows.resize(TransactionPageSize);

    Json list = Json::array();
    int64_t lastId = page;
    // A tournament's rows name it: its prizes ("tournament:<id>") and its entries, which are bought
    // through the tournament's own battle ("battle:<entry battle>"), not a battle of the lobby.
    std::map<std::string, std::string> tournamentNames;
    auto referenceOf = [&](const std::string& ref) {
        const int battleId = NumberAfter(ref, "battle:");
        const int tournamentId = NumberAfter(ref, "tournament:");
        if (!TournamentStore::IsEntryBattle(battleId) && tournamentId <= 0) return ReferenceText(ref);
        const std::string key =
            tournamentId > 0 ? "t" + std::to_string(tournamentId) : "b" + std::to_string(battleId);
        auto [it, fresh] = tournamentNames.try_emplace(key);
        if (fresh) {
            auto tournament =
                tournamentId > 0 ? tournaments_.Find(tournamentId) : tournaments_.FindByBattle(battleId);
            it->second = tournament         ? TournamentText(tournament->id, tournament->tmpl.name)
                         : tournamentId > 0 ? TournamentText(tournamentId, "")
                                            : "Tournament";
        }
        return it->second;
    };
    for (const auto& row : rows) {
        const int64_t id = row.Int(0);
        const std::string bucket = row.Text(1);
        const int64_t paise = row.Int(2);
        const std::string reason = row.Text(3);
        const std::string reference = referenceOf(row.Text(4));
        const std::string date = DateText(row.Int(5));
        const ReasonInfo info = Describe(reason);
        const std::string payout = row.Text(6);
        const std::string status = payout.empty() || payout == "PAID" ? "SUCCESS" : payout;
        const std::string amount =
            (paise < 0 ? "-\xE2\x82\xB9" : "+\xE2\x82\xB9") + Amount::WireText(std::llabs(paise));
        const bool debit = paise < 0;
        std::string description = std::string(debit ? "From " : "To ") + BucketName(bucket);
        if (!reference.empty()) description = reference + " \xC2\xB7 " + description;

        Json items = Json::array();
        items.push_back(DetailRow("Transaction ID", "#" + std::to_string(id)));
        items.push_back(DetailRow("Date", date));
        items.push_back(DetailRow("Type", info.name));
        items.push_back(DetailRow("Balance", Capitalised(BucketName(bucket))));
        if (!reference.empty()) items.push_back(DetailRow("Reference", reference));
        items.push_back(DetailRow("Status", status == "SUCCESS"   ? "Success"
                                            : status == "PENDING" ? "In progress"
                                                                  : "Failed, the amount was returned"));
        items.push_back(DetailRow("Amount", amount, true));

        // A withdrawal's tracker: requested, in review with the provider, then paid or refunded.
        const std::string tracker = payout == "PENDING" ? "IN_REVIEW"
                                    : payout == "PAID"  ? "PAID"
                                    : payout.empty()    ? ""
                                                        : "REFUNDED";
        list.push_back(Json{{"withdrawal_state", tracker},
                            {"payout_reference", row.Text(7)},
                            {"requested_at", payout.empty() ? "" : DateText(row.Int(8))},
                            {"settled_at", payout.empty() || row.Int(9) == 0 ? "" : DateText(row.Int(9))},
                            {"trans_type", debit ? "DEBIT" : "CREDIT"},
                            {"trans_name", info.name},
                            {"item_type", info.itemType},
                            {"item_description", description},
                            {"status", status},
                            {"amount", amount},
                            {"created_at", date},
                            {"invoice_link", InvoiceLink(id, reason, row.Text(4))},
                            {"transaction_id", id},
                            {"show_support_btn", std::string(info.itemType) == "DEPOSIT" ||
                                                     std::string(info.itemType) == "WITHDRAWAL"},
                            {"items", items}});
        lastId = id;
    }
    call.Ok(Json{{"last_id", lastId}, {"transactions", list}, {"has_more", hasMore}});
}

std::optional<std::string> RestService::DepositSessionHash(int64_t ledgerId, int64_t userId,
                                                           int64_t* orderId) {
    auto row = store_.Db().QueryOne(
        "SELECT o.session_hash, o.id FROM ledger l JOIN payment_orders o ON l.ref = 'order:' || o.id "
        "WHERE l.id = ?1 AND l.reason = 'DEPOSIT' AND o.user_id = l.user_id AND (?2 = 0 OR l.user_id = ?2)",
        {ledgerId, userId});
    if (!row) return std::nullopt;
    if (orderId) *orderId = row->Int(1);
    return row->Text(0);
}

std::string RestService::InvoiceLink(int64_t ledgerId, const std::string& reason, const std::string& ref) {
    if (reason != "DEPOSIT" || ref.rfind("order:", 0) != 0) return {};
    auto session = DepositSessionHash(ledgerId, 0, nullptr);
    if (!session) return {};
    return config_.publicUrl + "/invoice/" + std::to_string(ledgerId) + "/" + InvoiceKey(ledgerId, *session) +
           ".html";
}

// GET invoice/<ledger id>/<key>.html: the receipt of one deposit, opened in the player's browser.
HttpResponse RestService::ServeInvoice(const std::string& path) {
    const HttpResponse notFound{404, "text/plain", "not found"};
    std::string rest = path.substr(8);
    size_t slash = rest.find('/');
    if (slash == std::string::npos || slash == 0 || slash > 18) return notFound;
    std::string idText = rest.substr(0, slash);
    std::string key = rest.substr(slash + 1);
    if (!std::all_of(idText.begin(), idText.end(), ::isdigit) || key.size() != 37 ||
        key.substr(32) != ".html")
        return notFound;
    key.resize(32);
    const int64_t ledgerId = std::stoll(idText);
    int64_t orderId = 0;
    auto session = DepositSessionHash(ledgerId, 0, &orderId);
    if (!session || !Secrets::ConstantTimeEquals(key, InvoiceKey(ledgerId, *session))) return notFound;
    auto row = store_.Db().QueryOne(
        "SELECT l.delta_paise, l.created_at, u.name, u.username, u.mobile FROM ledger l JOIN users u ON "
        "u.id = l.user_id WHERE l.id = ?1",
        {ledgerId});
    if (!row) return notFound;
    std::string mobile = row->Text(4);
    if (mobile.size() > 4) mobile = std::string(mobile.size() - 4, 'X') + mobile.substr(mobile.size() - 4);
    InvoicePage::View view{idText, orderId,    DateText(row->Int(1)), row->Text(2), row->Text(3),
                           mobile, row->Int(0)};
    return {200, "text/html; charset=utf-8", InvoicePage::Html(view)};
}

void RestService::NotificationStatus(Call& call) {
    auto it = call.body.find("status");
    if (it == call.body.end() || !it->is_boolean())
        return call.Fail("Invalid request: status must be true or false", "BAD_REQUEST");
    const bool on = it->get<bool>();
    if (!store_.Db().Execute("UPDATE users SET notifications_on = ?1 WHERE id = ?2",
                             {int64_t{on ? 1 : 0}, call.user->id}))
        return call.Fail("Could not save the setting, please try again", "BUSY");
    call.Ok(Json{{"status", on}}, on ? "Notifications turned on" : "Notifications turned off");
}

}  // namespace Kelmir::Server
