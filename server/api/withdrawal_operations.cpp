// Taking winnings out: the PAN check, the payout accounts, the withdrawal summary and the
// withdrawal itself, and the development review that stands in for a bank's verification and a
// payout provider. Account numbers and PANs leave the service masked, except the PAN in the
// player's own KYC record, and are never written to the log.
#include <algorithm>
#include <cctype>

#include "common/amount_text.h"
#include "engine/core/log.h"
#include "server/api/rest_call.h"

namespace Kelmir::Server {

using Engine::Log;
using Json = RestJson;
using namespace RestFields;

namespace {

constexpr const char* Rupee = "\xE2\x82\xB9";
constexpr const char* PanInReview =
    "Your PAN is being verified. You can withdraw your winnings once it is verified.";

bool AllOf(const std::string& text, size_t from, size_t to, int (*test)(int)) {
    return std::all_of(text.begin() + static_cast<long>(from), text.begin() + static_cast<long>(to),
                       [test](unsigned char c) { return test(c) != 0; });
}

int IsUpperAscii(int c) {
    return c >= 'A' && c <= 'Z';
}
int IsDigitAscii(int c) {
    return c >= '0' && c <= '9';
}
int IsUpperOrDigit(int c) {
    return IsUpperAscii(c) || IsDigitAscii(c);
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// AAAAA9999A: five letters, four digits, a letter.
bool IsPan(const std::string& pan) {
    return pan.size() == 10 && AllOf(pan, 0, 5, IsUpperAscii) && AllOf(pan, 5, 9, IsDigitAscii) &&
           IsUpperAscii(static_cast<unsigned char>(pan[9]));
}

// A branch code: four letters for the bank, a zero, six letters or digits for the branch.
bool IsIfsc(const std::string& ifsc) {
    return ifsc.size() == 11 && AllOf(ifsc, 0, 4, IsUpperAscii) && ifsc[4] == '0' &&
           AllOf(ifsc, 5, 11, IsUpperOrDigit);
}

bool IsAccountNo(const std::string& account) {
    return account.size() >= 9 && account.size() <= 18 && AllOf(account, 0, account.size(), IsDigitAscii);
}

bool IsHolderName(const std::string& name) {
    return name.size() >= 2 && name.size() <= 60 && std::isalpha(static_cast<unsigned char>(name[0])) &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) {
               return std::isalpha(c) || c == ' ' || c == '.' || c == '\'' || c == '-';
           });
}

// name@handle: the name of letters, digits, dots, hyphens and underscores, the handle of letters
// and digits (the app of the payer's bank).
bool IsUpi(const std::string& upi) {
    const size_t at = upi.find('@');
    if (at == std::string::npos || at < 2 || at > 64 || upi.size() - at - 1 < 2 || upi.size() - at - 1 > 32)
        return false;
    return std::all_of(upi.begin(), upi.begin() + static_cast<long>(at),
                       [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-' || c == '_'; }) &&
           std::all_of(upi.begin() + static_cast<long>(at) + 1, upi.end(),
                       [](unsigned char c) { return std::isalnum(c); });
}

// All but the last four characters hidden.
std::string Masked(const std::string& text) {
    if (text.size() <= 4) return std::string(text.size(), 'X');
    return std::string(text.size() - 4, 'X') + text.substr(text.size() - 4);
}

std::string RupeesText(int64_t paise) {
    return Rupee + Amount::WireText(paise);
}

// A withdrawal's amount read like an order's: a positive number of rupees with at most two
// decimals. The summary also takes 0 (nothing typed yet).
std::optional<int64_t> Amount(const Json& body, bool zeroAllowed, std::string* why) {
    auto it = body.find("amount");
    if (it == body.end() || it->is_null()) {
        if (zeroAllowed) return 0;
        *why = "Enter the amount to withdraw";
        return std::nullopt;
    }
    if (zeroAllowed && it->is_number() && it->get<double>() == 0) return 0;
    return PaymentService::ParsePaise(*it, why);
}

std::optional<PayoutRoute> Route(const std::string& to) {
    if (to == "BANK") return PayoutRoute::Bank;
    if (to == "UPI") return PayoutRoute::Upi;
    return std::nullopt;
}

Json QuoteJson(const WithdrawalQuote& q) {
    return Json{{"requested_amount", Amount::WireText(q.amountPaise)},
                {"tax_free_amount", Rupees(q.taxFreePaise)},
                {"tax", Rupees(q.taxPaise)},
                {"taxable_amount", Rupees(q.taxablePaise)},
                {"charges", Rupees(q.chargesPaise)},
                {"net_amount", Rupees(q.netPaise)},
                {"balance", Rupees(q.balancePaise)}};
}

// The id a client gives one withdrawal request, kept through its retries; empty for none.
std::optional<std::string> RequestId(const Json& body) {
    auto it = body.find("request_id");
    if (it == body.end() || it->is_null()) return std::string();
    if (!it->is_string()) return std::nullopt;
    const std::string id = it->get<std::string>();
    const bool plain = std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return IsUpperOrDigit(c) || (c >= 'a' && c <= 'z') || c == '-' || c == '_';
    });
    if (!plain || id.size() > 64 || (!id.empty() && id.size() < 8)) return std::nullopt;
    return id;
}

HttpResponse JsonAnswer(int status, bool success, const std::string& msg, const std::string& errCode,
                        const Json& data = nullptr) {
    Json out{{"success", success}, {"msg", msg}, {"err_code", errCode}};
    if (!data.is_null()) out["data"] = data;
    return {status, "application/json", out.dump(-1, ' ', false, Json::error_handler_t::replace)};
}

}  // namespace

Json RestService::KycJson(const UserRecord& user, bool fullPan) {
    const KycRecord kyc = payouts_.Kyc(user.id);
    return Json{{"id", 0},
                {"user_id", user.id},
                {"aadhaar_no", ""},
                {"aadhaar_name", ""},
                {"aadhaar_dob", ""},
                {"aadhaar_gender", ""},
                {"aadhaar_address", ""},
                {"aadhaar_state", ""},
                {"aadhaar_photo", ""},
                {"aadhaar_request_id", ""},
                {"aadhaar_status", "PENDING"},
                {"pan_no", fullPan ? kyc.panNo : Masked(kyc.panNo)},
                {"pan_name", kyc.panName},
                {"pan_status", kyc.panStatus},
                {"status", kyc.panStatus},
                {"show_aadhaar_ui", false},
                {"show_pan_ui", !kyc.Verified()}};
}

std::string RestService::WithdrawalError(int64_t userId, const WalletRecord& wallet) {
    const KycRecord kyc = payouts_.Kyc(userId);
    if (kyc.InReview()) return PanInReview;
    if (!kyc.Verified()) return "Please verify your PAN to withdraw your winnings.";
    // No verified account is not a reason here: the withdrawal page is where one is added.
    if (wallet.winPaise < config_.withdrawals.minPaise)
        return "You need at least " + RupeesText(config_.withdrawals.minPaise) + " in winnings to withdraw.";
    return {};
}

void RestService::BankDetails(Call& call) {
    const PayoutAccounts a = payouts_.Accounts(call.user->id);
    std::string caption;
    if (a.HasBank() && a.bankStatus == "PENDING")
        caption = "Your bank account " + Masked(a.accountNo) + " is being verified.";
    if (a.HasUpi() && a.upiStatus == "PENDING")
        caption += std::string(caption.empty() ? "" : " ") + "Your UPI ID " + a.upi + " is being verified.";
    const bool any = a.bankStatus == "VERIFIED" || a.upiStatus == "VERIFIED";
    call.Ok(Json{{"id", call.user->id},
                 {"user_id", call.user->id},
                 {"upi", a.upi},
                 {"holder_name", a.holderName},
                 {"account_no", Masked(a.accountNo)},
                 {"ifsc_code", a.ifscCode},
                 {"status", any ? "VERIFIED" : "PENDING"},
                 {"caption", caption},
                 {"upi_status", a.upiStatus},
                 {"bank_status", a.bankStatus},
                 {"kyc", KycJson(*call.user, false)}});
}

void RestService::UpdateBankInfo(Call& call) {
    const std::string holder = Trimmed(TextField(call.body, "holder_name"));
    const std::string account = Trimmed(TextField(call.body, "account_no"));
    const std::string ifsc = Upper(Trimmed(TextField(call.body, "ifsc_code")));
    if (!IsHolderName(holder))
        return call.Fail("Please enter the account holder's name as the bank has it", "INVALID_HOLDER_NAME");
    if (!IsAccountNo(account))
        return call.Fail("An account number has 9 to 18 digits", "INVALID_ACCOUNT_NUMBER");
    if (!IsIfsc(ifsc)) return call.Fail("Please enter a valid IFSC code, like SBIN0001234", "INVALID_IFSC");
    bool verified = false;
    if (!payouts_.SaveBank(call.user->id, holder, account, ifsc, clock_(), &verified))
        return verified ? call.Fail("Your bank account is already verified. Contact support to change it.",
                                    "ACCOUNT_VERIFIED")
                        : call.Fail("The bank account could not be saved, please try again", "SERVICE_BUSY");
    Log::Info("Payouts: user " + std::to_string(call.user->id) + " added a bank account for review");
    BankDetails(call);
    call.msg = "Bank Details added successfully.";
}

void RestService::UpdateUpiInfo(Call& call) {
    const std::string upi = Trimmed(TextField(call.body, "upi"));
    if (!IsUpi(upi)) return call.Fail("Please enter a valid UPI ID, like name@bank", "INVALID_UPI");
    bool verified = false;
    if (!payouts_.SaveUpi(call.user->id, upi, clock_(), &verified))
        return verified ? call.Fail("Your UPI ID is already verified. Contact support to change it.",
                                    "ACCOUNT_VERIFIED")
                        : call.Fail("The UPI ID could not be saved, please try again", "SERVICE_BUSY");
    Log::Info("Payouts: user " + std::to_string(call.user->id) + " added a UPI ID for review");
    BankDetails(call);
    call.msg = "UPI address added successfully.";
}

void RestService::PanValidate(Call& call) {
    const std::string pan = Upper(Trimmed(TextField(call.body, "pan_no")));
    if (!IsPan(pan)) return call.Fail("Please enter a valid PAN, like ABCDE1234F", "INVALID_PAN");
    const std::string name = Trimmed(call.user->name);
    if (name.empty()) return call.Fail("Please add your full name to your profile first", "NAME_REQUIRED");
    int64_t heldBy = 0;
    switch (payouts_.SavePan(call.user->id, pan, name, clock_(), &heldBy)) {
        case PayoutStore::PanOutcome::InReview:
            panReviewer_->ReviewRequested({call.user->id, pan, name, heldBy});
            break;
        case PayoutStore::PanOutcome::AlreadyInReview:
            break;
        case PayoutStore::PanOutcome::AlreadyVerified:
            return call.Fail("Your PAN is already verified", "PAN_ALREADY_VERIFIED");
        case PayoutStore::PanOutcome::Busy:
            return call.Fail("The PAN could not be checked just now, please try again", "SERVICE_BUSY");
    }
    // The format is right; whether it is the player's own PAN is for the review to say.
    call.Ok(KycJson(*call.user, true),
            "Your PAN has been sent for verification. We will let you know once it is verified.");
}

void RestService::WithdrawSummary(Call& call) {
    std::string why;
    const auto amount = Amount(call.body, true, &why);
    if (!amount) return call.Fail(why, "INVALID_AMOUNT");
    const int64_t winnings = store_.Wallet(call.user->id).winPaise;
    if (*amount > winnings)
        return call.Fail("You can withdraw up to " + RupeesText(winnings) + " of winnings",
                         "INSUFFICIENT_WINNINGS");
    const WithdrawalConfig& terms = config_.withdrawals;
    const TaxYear year = payouts_.Year(call.user->id, terms.tax.YearStartMs(clock_()));
    call.Ok(QuoteJson(terms.tax.Quote(year, *amount, terms.chargesPaise, winnings)));
}

void RestService::WithdrawMoney(Call& call) {
    const int64_t userId = call.user->id;
    const WithdrawalConfig& terms = config_.withdrawals;
    const auto requestId = RequestId(call.body);
    if (!requestId) return call.Fail("Invalid request id", "INVALID_REQUEST_ID");
    auto answer = [&call](const WithdrawalRecord& w, const WithdrawalQuote& quote) {
        Json data = QuoteJson(quote);
        data["id"] = w.id;
        data["status"] = w.status;
        call.Ok(std::move(data), "Your withdrawal of " + RupeesText(w.amountPaise) +
                                     " is on its way: " + RupeesText(w.netPaise) + " will reach your " +
                                     (w.route == "BANK" ? "bank account." : "UPI ID."));
    };
    // A request seen before is answered as it was the first time, before anything that may have
    // changed since (the winnings it took) is checked again.
    auto replay = [&](const WithdrawalRecord& first) {
        std::string unused;
        const auto amount = Amount(call.body, false, &unused);
        if (!amount || *amount != first.amountPaise || TextField(call.body, "to") != first.route)
            return call.Fail("This request id was already used for another withdrawal", "INVALID_REQUEST_ID");
        Log::Info("Payouts: user " + std::to_string(userId) + " repeated the request of withdrawal " +
                  std::to_string(first.id));
        answer(first, PayoutStore::QuoteOf(first));
    };
    if (!requestId->empty())
        if (auto first = payouts_.FindWithdrawal(userId, *requestId)) return replay(*first);
    if (const KycRecord kyc = payouts_.Kyc(userId); !kyc.Verified())
        return call.Fail(kyc.InReview() ? PanInReview : "Please verify your PAN to withdraw your winnings.",
                         "KYC_REQUIRED");
    const PayoutAccounts accounts = payouts_.Accounts(userId);
    const auto route = Route(TextField(call.body, "to"));
    const bool usable = route && (*route == PayoutRoute::Bank ? accounts.bankStatus == "VERIFIED"
                                                              : accounts.upiStatus == "VERIFIED");
    if (!usable)
        return call.Fail("Please choose a verified bank account or UPI ID", "PAYOUT_ACCOUNT_REQUIRED");
    std::string why;
    const auto amount = Amount(call.body, false, &why);
    if (!amount) return call.Fail(why, "INVALID_AMOUNT");
    if (*amount < terms.minPaise)
        return call.Fail("The minimum withdrawal is " + RupeesText(terms.minPaise), "INVALID_AMOUNT");
    if (*amount > terms.maxPaise)
        return call.Fail("You can withdraw at most " + RupeesText(terms.maxPaise) + " at a time",
                         "INVALID_AMOUNT");
    const std::string destination = *route == PayoutRoute::Bank
                                        ? "A/C " + Masked(accounts.accountNo) + " " + accounts.ifscCode
                                        : "UPI " + accounts.upi;
    PayoutStore::WithdrawRefusal refusal = PayoutStore::WithdrawRefusal::None;
    WithdrawalQuote quote;
    bool replayed = false;
    auto withdrawal = payouts_.Withdraw(userId, *amount, *route, destination, terms.tax, terms.chargesPaise,
                                        clock_(), &refusal, &quote, *requestId, &replayed);
    if (!withdrawal) {
        switch (refusal) {
            case PayoutStore::WithdrawRefusal::NothingLeft:
                return call.Fail("Nothing would be left of this amount after tax and charges",
                                 "INVALID_AMOUNT");
            case PayoutStore::WithdrawRefusal::Busy:
                return call.Fail("The withdrawal could not be made just now, please try again",
                                 "SERVICE_BUSY");
            default:
                return call.Fail(
                    "You can withdraw up to " + RupeesText(store_.Wallet(userId).winPaise) + " of winnings",
                    "INSUFFICIENT_WINNINGS");
        }
    }
    if (replayed) return replay(*withdrawal);
    answer(*withdrawal, quote);
}

HttpResponse RestService::DevReviewPan(int64_t userId, const Json& body, int64_t nowMs) {
    const auto verified = body.find("verified");
    if (verified == body.end() || !verified->is_boolean())
        return JsonAnswer(400, false, "Give user_id, kind PAN and verified (true or false)", "BAD_REQUEST");
    const bool ok = verified->get<bool>();
    switch (payouts_.ReviewPan(userId, ok, nowMs)) {
        case PayoutStore::PanReviewOutcome::Reviewed:
            break;
        case PayoutStore::PanReviewOutcome::NotPending:
            return JsonAnswer(409, false, "No such PAN waits for this outcome", "NOT_PENDING");
        case PayoutStore::PanReviewOutcome::HeldByOther:
            return JsonAnswer(409, false, "This PAN is verified on another account; reject that one first",
                              "PAN_HELD_BY_OTHER");
        case PayoutStore::PanReviewOutcome::Busy:
            return JsonAnswer(503, false, "Try again", "SERVICE_BUSY");
    }
    Log::Info("Payouts: PAN of user " + std::to_string(userId) + (ok ? " verified" : " rejected"));
    notifications_.Add(userId, "pan:" + std::to_string(nowMs), ok ? "PAN verified" : "PAN not verified",
                       ok ? "Your PAN is verified: you can withdraw your winnings."
                          : "Your PAN could not be verified. Please check it and send it again.",
                       "KYCDETAILS", "", nowMs);
    return JsonAnswer(200, true, "Reviewed", "");
}

HttpResponse RestService::HandleDevPayouts(const HttpRequest& request, const std::string& path) {
    // Stands in for the bank's check of an account and the payout provider's report, for the
    // developer at this machine: nobody else learns it exists.
    if (!config_.dev || !request.fromLoopback) return {404, "text/plain", "not found"};
    if (request.method != "POST") return JsonAnswer(405, false, "Method not allowed", "METHOD_NOT_ALLOWED");
    // A JSON body (a page of another site cannot send one here without asking first) and no
    // browser origin: only a tool or a test calls this.
    std::string type = request.contentType;
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    if (type.rfind("application/json", 0) != 0)
        return JsonAnswer(415, false, "A JSON body is expected", "BAD_REQUEST");
    if (!request.origin.empty()) return JsonAnswer(403, false, "Not allowed from a page", "FORBIDDEN");
    Json body = Json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return JsonAnswer(400, false, "Invalid request: the body must be a JSON object", "BAD_REQUEST");
    try {
        const int64_t now = clock_();
        if (path == "dev/payout-accounts/review") {
            const int64_t userId = IntField(body, "user_id");
            if (Upper(TextField(body, "kind")) == "PAN") return DevReviewPan(userId, body, now);
            const auto route = Route(Upper(TextField(body, "kind")));
            const auto verified = body.find("verified");
            if (!route || verified == body.end() || !verified->is_boolean())
                return JsonAnswer(400, false, "Give user_id, kind (BANK or UPI) and verified (true or false)",
                                  "BAD_REQUEST");
            if (!payouts_.ReviewAccount(userId, *route, verified->get<bool>(), now))
                return JsonAnswer(409, false, "No such account waits for review", "NOT_PENDING");
            Log::Info("Payouts: " + std::string(ToString(*route)) + " account of user " +
                      std::to_string(userId) + (verified->get<bool>() ? " verified" : " refused"));
            return JsonAnswer(200, true, "Reviewed", "");
        }
        if (path == "dev/withdrawals/settle") {
            const int64_t id = IntField(body, "withdrawal_id");
            const auto paid = body.find("paid");
            if (paid == body.end() || !paid->is_boolean())
                return JsonAnswer(400, false, "Give withdrawal_id and paid (true or false)", "BAD_REQUEST");
            // The provider's reference of the payout; made up here when the caller gives none.
            std::string reference = TextField(body, "reference");
            if (reference.empty()) reference = "PAYOUT" + std::to_string(100000 + id);
            switch (payouts_.SettleWithdrawal(id, paid->get<bool>(), now, reference)) {
                case PayoutStore::SettleOutcome::Settled:
                    Log::Info("Payouts: withdrawal " + std::to_string(id) +
                              (paid->get<bool>() ? " paid" : " failed and refunded"));
                    return JsonAnswer(200, true, paid->get<bool>() ? "Paid" : "Failed and refunded", "");
                case PayoutStore::SettleOutcome::NotPending:
                    return JsonAnswer(409, false, "This payout is settled already", "NOT_PENDING");
                case PayoutStore::SettleOutcome::NotFound:
                    return JsonAnswer(404, false, "No such withdrawal", "NOT_FOUND");
                case PayoutStore::SettleOutcome::Busy:
                    return JsonAnswer(503, false, "Try again", "SERVICE_BUSY");
            }
        }
    } catch (const FieldError& e) {
        return JsonAnswer(400, false, "Invalid request: wrong type for " + e.key, "BAD_REQUEST");
    }
    return {404, "text/plain", "not found"};
}

}  // namespace Kelmir::Server
