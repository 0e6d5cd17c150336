// REST operations of the service over the store.
#include "server/api/rest_service.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/amount_text.h"
#include "common/digest.h"
#include "engine/core/log.h"
#include "server/api/loopback_pan_reviewer.h"
#include "server/api/picture_check.h"
#include "server/api/rest_call.h"
#include "server/api/secrets.h"
#include "server/backend/dice_record_json.h"
#include "server/net/log_value.h"
#include "server/net/multipart_form.h"
#include "server/pages/fair_dice_page.h"
#include "server/pages/static_files.h"

namespace Kelmir::Server {

using Engine::Log;
using Json = RestJson;
using namespace RestFields;

namespace {

// Sent alike for a missing token, a session the store does not accept and a session whose user is
// gone, so the caller cannot tell which of the three happened.
constexpr const char* Unauthorized = "UNAUTHORIZED_ACCESS";

// Exactly ten digits, with no country prefix, spaces or dashes; a number written any other way is
// refused rather than normalised. The lambda takes unsigned char because isdigit is undefined for
// negative char values, which bytes above 127 can be.
bool IsMobile(const std::string& mobile) {
    return mobile.size() == 10 &&
           std::all_of(mobile.begin(), mobile.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Checks form only, on text the caller has already trimmed. Whether the name is free is a separate
// question, which ProfileEdit puts to the store.
bool IsUsername(const std::string& name) {
    return name.size() >= 3 && name.size() <= 20 &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// For the log, where a full number must not appear. A ten-digit number becomes six stars and its
// last four digits; four characters or fewer become plain stars, since showing the last four would
// reveal all of it.
std::string MaskMobile(const std::string& mobile) {
    return mobile.size() > 4 ? std::string(mobile.size() - 4, '*') + mobile.substr(mobile.size() - 4)
                             : "****";
}

// An id outside 1 to 4 gets the plain "Ludo", so an answer built from an empty or unfamiliar
// battle still carries a title.
const char* GameName(int gameId) {
    switch (gameId) {
        case 1:
            return "Ludo Classic";
        case 2:
            return "Ludo Quick";
        case 3:
            return "Ludo Move";
        case 4:
            return "Ludo Tournament";
    }
    return "Ludo";
}

// Shapes a battle for the battle list, the start data, the history rows and the empty placeholder
// on the home screen. It leaves out "computer_players", which Battles and StartGame add
// themselves; a change to that flag has to be made in both.
Json BattleInfoJson(const BattleRecord& b, int online) {
    Json wins = Json::array();
    for (size_t i = 0; i < b.winAmountsPaise.size(); ++i) {
        // The prize id is built from the battle and the rank: battle 12 gives "121" for rank 1 and
        // "122" for rank 2. Ids stay distinct between battles as long as a battle has no more than
        // ten prizes. Prize amounts go out as text, unlike the fees below, which are JSON numbers.
        wins.push_back({{"id", std::to_string(b.id * 10 + static_cast<int>(i) + 1)},
                        {"battle_id", std::to_string(b.id)},
                        {"rank", std::to_string(i + 1)},
                        {"amount", Amount::WireText(b.winAmountsPaise[i])}});
    }
    return Json{{"id", b.id},
                {"game_id", b.gameId},
                {"tournament_id", 0},
                {"room_size", b.roomSize},
                {"name", b.name},
                {"game_name", GameName(b.gameId)},
                {"commission", Rupees(b.commissionPaise)},
                {"entry_fee", Rupees(b.entryFeePaise)},
                {"platform_fee", Rupees(b.platformFeePaise)},
                {"allowed_bonus", Rupees(b.allowedBonusPaise)},
                {"max_winner", static_cast<int>(b.winAmountsPaise.size())},
                {"win_amounts", wins},
                {"commission_type", 0},
                {"online_players", online}};
}

// One shape for real start data and for the empty placeholders of the home screen. The split says
// which balance each part of the entry fee comes from, converted from paise to rupees here.
Json StartGameDataJson(const std::string& socketUrl, const std::string& token, const FeeSplit& split,
                       const std::string& roomId, int roomSize, const std::string& gameId) {
    return Json{{"socket_url", socketUrl},
                {"token", token},
                {"from_main", Rupees(split.fromMainPaise)},
                {"from_win", Rupees(split.fromWinPaise)},
                {"from_bonus", Rupees(split.fromBonusPaise)},
                {"from_cashback", Rupees(split.fromCashbackPaise)},
                {"room_id", roomId},
                {"room_size", roomSize},
                {"game_id", gameId}};
}

// The socket address under a service's public base address ("http://host:port" → "ws://host:port/game").
std::string SocketUrl(std::string url, const std::string& path) {
    if (url.rfind("https://", 0) == 0)
        url = "wss://" + url.substr(8);
    else if (url.rfind("http://", 0) == 0)
        url = "ws://" + url.substr(7);
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url + path;
}

}  // namespace

// The parameters are moved into `config_` and `clock_`, so the later initialisers read the members
// and not the emptied parameters. The region callback and the deposit hook capture `this`, which
// ties them to this object's address: the service must not be moved or copied once built.
RestService::RestService(Store& store, RestConfig config, Clock clock)
    : store_(store),
      config_(std::move(config)),
      clock_(std::move(clock)),
      otp_(clock_,
           [this] {
               // Works on a copy, so `config_.otp` keeps what was configured. The outbox follows
               // the `dev` switch alone, whatever the OTP settings themselves say.
               OtpConfig otp = config_.otp;
               otp.outbox = config_.dev;
               return otp;
           }()),
      payments_(
          store_,
          [this] {
              PaymentConfig payments = config_.payments;
              payments.standInCheckout = payments.standInCheckout || config_.dev;
              return payments;
          }(),
          config_.publicUrl, clock_),
      notifications_(store.Db()),
      referrals_(store, config_.referral),
      support_(store.Db()),
      leaderboard_(store.Db()),
      tournaments_(store),
      payouts_(store),
      panReviewer_(std::make_unique<LoopbackPanReviewer>()),
      regions_(store.Db(), [this](const std::string& state) { return Restricted(state); }) {
    // A credited deposit brings its notification, in its transaction.
    payments_.onDepositCredited = [this](const PaymentOrder& order, int64_t nowMs) {
        // The result goes straight back to the payment service: returning false here undoes the
        // payment as well, so a deposit is never credited without this step having succeeded.
        return referrals_.OnDepositCredited(order.userId, order.amountPaise, order.OrderId(), nowMs);
    };
}

namespace {

// The common answer of the JSON operations. Most refusals keep HTTP status 200 and are told apart
// by "success" and "err_code"; callers pass another status just where the HTTP level itself should
// say so. "data" is left out altogether when there is none.
HttpResponse Envelope(bool success, const std::string& msg, const std::string& errCode,
                      const Json* data = nullptr, int status = 200) {
    Json out{{"success", success}, {"msg", msg}, {"err_code", errCode}};
    if (data) out["data"] = *data;
    // Bytes that are not valid UTF-8 are replaced instead of making dump throw. HandlePost builds
    // its final envelope outside its try block, so an exception from a stray byte in a user's text
    // would not be caught there.
    return {status, "application/json", out.dump(-1, ' ', false, Json::error_handler_t::replace)};
}

}  // namespace

// Single entry for HTTP requests. It reduces the path to a form without prefix or leading slash,
// which the handlers compare against, then gives the checkout first say and splits the rest by
// method.
HttpResponse RestService::Handle(const HttpRequest& request) {
    std::string path = request.path;
    // The prefix has eight characters but seven are cut, leaving its last slash for the loop
    // below: "/api/v1/auth/login" becomes "/auth/login" and then "auth/login". Paths without the
    // prefix reach the same handlers.
    if (path.rfind("/api/v1/", 0) == 0)
        path = path.substr(7);  // the client's base address carries this prefix
    while (!path.empty() && path.front() == '/') path.erase(0, 1);
    // Asked before the split by method because checkout addresses take both GET and POST. An empty
    // result means the path is not a checkout one, and the request goes on.
    if (auto checkout = payments_.HandleCheckout(request, path)) return *checkout;
    if (request.method == "GET" || request.method == "HEAD") return HandleGet(request, path);
    if (request.method == "POST") return HandlePost(request, path);
    return Envelope(false, "Method not allowed", "METHOD_NOT_ALLOWED", nullptr, 405);
}

HttpResponse RestService::HandleGet(const HttpRequest& request, const std::string& path) {
    if (path == "health") return Envelope(true, "ok", "");
    // Anyone may check a match's dice: the page computes everything in the browser.
    if (path == "fair-dice") return {200, "text/html; charset=utf-8", FairDicePageHtml()};
    if (path == "operator" || path.rfind("operator/", 0) == 0) return HandleOperator(request, path);
    if (path == "dev/otp") {
        // Development only, and only for a caller on this machine: it stands in for the SMS.
        if (!config_.dev || !request.fromLoopback)
            return Envelope(false, "Not found", "NOT_FOUND", nullptr, 404);
        // A waiting code is looked up by the exact text of the number, without a format check; a
        // number with no code simply gets the 404 below.
        std::string mobile = request.QueryParam("mobile");
        auto code = otp_.Outbox(mobile);
        if (!code) return Envelope(false, "No code waiting for this number", "NOT_FOUND", nullptr, 404);
        Json data{{"mobile", mobile}, {"otp", *code}};
        return Envelope(true, "", "", &data);
    }
    if (path.rfind("invoice/", 0) == 0) return ServeInvoice(path);
    if (path.rfind("uploads/", 0) == 0) {
        // Accepts just the names SavePicture generates: 32 hex digits plus ".jpg" or ".png", 36
        // characters in all. Such a name cannot contain a slash or "..", so the request cannot
        // lead out of the uploads folder. The size is tested first, which keeps `begin() + 32` and
        // `substr(32)` within the string.
        std::string name = path.substr(8);
        bool valid = name.size() == 36 && std::all_of(name.begin(), name.begin() + 32, ::isxdigit) &&
                     (name.substr(32) == ".jpg" || name.substr(32) == ".png");
        if (!valid) return {404, "text/plain", "not found"};
        return StaticFiles::Serve(config_.dataDir / "uploads" / name);
    }
    if (path.rfind("static/", 0) == 0 && !config_.staticDir.empty())
        return StaticFiles::ServeUnder(config_.staticDir, path.substr(7));
    return {404, "text/plain", "not found"};
}

// The table that decides which POST paths exist. The flag is what HandlePost reads as
// `needsSession`: with true, the operation may dereference `call.user` and use `call.tokenHash`
// unchecked; with false both are unset. An operation that touches the user must therefore be
// listed with true.
const std::vector<RestService::Operation>& RestService::Routes() {
    static const std::vector<Operation> routes = {
        {"auth/init", &RestService::Init, false},
        {"auth/init-playstore", &RestService::Init, false},
        {"auth/login", &RestService::Login, false},
        {"auth/verify-otp", &RestService::VerifyOtp, false},
        {"auth/validate-login", &RestService::ValidateLogin, true},
        {"auth/validate-location", &RestService::ValidateLocation, false},
        {"auth/logout", &RestService::Logout, true},
        {"menu/home", &RestService::Home, true},
        {"profile/details", &RestService::ProfileDetails, true},
        {"profile/edit", &RestService::ProfileEdit, true},
        {"wallet/details", &RestService::WalletDetails, true},
        {"wallet/transactions", &RestService::WalletTransactions, true},
        {"settings/notification-status", &RestService::NotificationStatus, true},
        {"payment/add-money", &RestService::AddMoney, true},
        {"wallet/bank-details", &RestService::BankDetails, true},
        {"verifications/update-bank-info", &RestService::UpdateBankInfo, true},
        {"verifications/update-upi-info", &RestService::UpdateUpiInfo, true},
        {"verifications/pan-validate", &RestService::PanValidate, true},
        {"payment/withdraw-summary", &RestService::WithdrawSummary, true},
        {"payment/withdraw-money", &RestService::WithdrawMoney, true},
        {"game/battles", &RestService::Battles, true},
        {"game/start", &RestService::StartGame, true},
        {"game/history", &RestService::GameHistory, true},
        {"menu/leaderboard", &RestService::Leaderboard, true},
        {"menu/notifications", &RestService::Notifications, true},
        {"profile/my-referrals", &RestService::MyReferrals, true},
        {"support/ticket/default-messages", &RestService::SupportMessages, true},
        {"support/ticket/send-message", &RestService::SupportSendMessage, true},
        {"tournaments/list", &RestService::TournamentList, true},
        {"tournaments/join", &RestService::TournamentJoin, true},
        {"tournaments/leaderboard", &RestService::TournamentLeaderboard, true},
        {"tournaments/history", &RestService::TournamentHistory, true},
    };
    return routes;
}

// Derived from the routing table, so a list made from it cannot drift from what HandlePost
// answers.
std::vector<std::string> RestService::OperationPaths() {
    std::vector<std::string> paths;
    for (const auto& route : Routes()) paths.emplace_back(route.path);
    return paths;
}

// Finds the operation, prepares its Call (JSON body, then session and user), runs it and wraps the
// outcome. Operations can rely on this order: when they start, the body is an object and a
// required user is present.
HttpResponse RestService::HandlePost(const HttpRequest& request, const std::string& path) {
    if (path == "operator" || path.rfind("operator/", 0) == 0) return HandleOperator(request, path);
    if (path.rfind("dev/", 0) == 0) return HandleDevPayouts(request, path);
    const Operation* route = nullptr;
    // Compares whole paths, so "auth/login/" does not match "auth/login". The loop runs to the
    // end, which means a path entered twice would be served by its later entry.
    for (const auto& r : Routes())
        if (path == r.path) route = &r;
    if (!route) return Envelope(false, "Unknown operation: " + path, "NOT_FOUND");

    Log::Info("REST " + path + " from " + request.remoteAddress);
    Call call{request};
    // ProfileEdit parses the raw request itself as a multipart form. An operation that takes a
    // form has to be named here, or its body would be refused as invalid JSON before it ran.
    bool multipart = route->op == &RestService::ProfileEdit || route->op == &RestService::SupportSendMessage;
    if (!multipart) {
        // Every JSON operation takes an object; an empty body counts as an empty object.
        if (!Trimmed(request.body).empty()) {
            // With exceptions switched off, a syntax error yields a discarded value instead of a
            // throw. Arrays, numbers and strings are refused too, because the field readers look
            // keys up in an object.
            call.body = Json::parse(request.body, nullptr, false);
            if (call.body.is_discarded() || !call.body.is_object())
                return Envelope(false, "Invalid request: the body must be a JSON object", "BAD_REQUEST");
        }
    }
    if (route->needsSession) {
        // The token is taken with or without the "Bearer " prefix. From here on the session is
        // known by the token's SHA-256 digest, which is also what IssueSession stored.
        std::string token = request.authorization;
        if (token.rfind("Bearer ", 0) == 0) token = token.substr(7);
        if (token.empty()) return Envelope(false, "Please log in again", Unauthorized);
        call.tokenHash = Digest::Sha256Hex(token);
        // The store decides whether the session still holds, given the present time and the
        // configured lifetime. A valid session whose user record cannot be found is treated as no
        // session, so `call.user` is always set past this point.
        auto userId = store_.SessionUser(call.tokenHash, clock_(), config_.sessionLifetimeMs);
        if (userId) call.user = store_.FindUser(*userId);
        if (!call.user) return Envelope(false, "Please log in again", Unauthorized);
    }
    // FieldError comes from the strict readers and names the offending key. The JSON library's own
    // exceptions get a general answer. Both become BAD_REQUEST, so an operation needs no type
    // checks of its own for fields it reads with TextField or IntField.
    try {
        (this->*route->op)(call);
    } catch (const FieldError& e) {
        return Envelope(false, "Invalid request: wrong type for " + e.key, "BAD_REQUEST");
    } catch (const Json::exception& e) {
        return Envelope(false, "Invalid request", "BAD_REQUEST");
    }
    return Envelope(call.success, call.msg, call.errCode, call.hasData ? &call.data : nullptr);
}

std::string RestService::WsUrl(const std::string& path) const {
    return SocketUrl(config_.publicUrl, path);
}

// Compares without regard to case and ignores spaces around the given state, so " goa " matches a
// configured "Goa". The configured entries are lowered but not trimmed, so they must be written
// without surrounding spaces.
bool RestService::Restricted(const std::string& state) const {
    // Paid play needs a known region: without one the service cannot say it is allowed.
    if (Trimmed(state).empty()) return true;
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    for (const auto& s : config_.restrictedStates)
        if (lower(s) == lower(Trimmed(state))) return true;
    return false;
}

namespace {

// The location a request reports; a position of the wrong type counts as none.
RegionReport ReportOf(const Json& body) {
    // The two kinds of field differ in strictness: a state of the wrong type throws FieldError and
    // refuses the request, while a missing or non-numeric coordinate becomes 0.0.
    RegionReport report;
    report.state = Trimmed(TextField(body, "state"));
    auto number = [&body](const char* key) {
        auto it = body.find(key);
        return it != body.end() && it->is_number() ? it->get<double>() : 0.0;
    };
    report.latitude = number("latitude");
    report.longitude = number("longitude");
    return report;
}

}  // namespace

// The region belongs to the session and not to the profile: it is looked up by token digest, and
// the state in the user record plays no part in whether paid play is allowed.
std::string RestService::Region(const Call& call) {
    return regions_.Region(call.tokenHash);
}

// Returns the plain token, which goes to the client, while the store receives only its digest.
// RandomHex gives two digits per byte asked for, so the token is 64 characters long. An empty
// result means the session was not stored, and callers must test for it before answering.
std::string RestService::IssueSession(int64_t userId) {
    std::string token = Secrets::RandomHex(32);
    if (!store_.CreateSession(userId, Digest::Sha256Hex(token), clock_())) return {};
    return token;
}

namespace {

// Takes the referral total and the KYC block from the caller, because neither is part of the user
// record. `kyc` is passed by value and moved into the answer, so no second copy is made.
Json ProfileJson(const UserRecord& u, const std::string& publicUrl, int64_t referralEarningsPaise, Json kyc) {
    return Json{{"id", u.id},
                {"mobile", u.mobile},
                {"username", u.username},
                {"name", u.name},
                {"email", u.email},
                {"profile_pic", u.profilePic},
                {"udid", u.udid},
                {"state", u.state},
                {"country", u.country},
                {"status", u.status},
                {"referral_code", u.referralCode},
                {"referred_by", u.referredBy},
                {"referral_url", publicUrl + "/r/" + u.referralCode},
                {"referral_earnings", Rupees(referralEarningsPaise)},
                {"total_played", u.totalPlayed},
                {"total_won", u.totalWon},
                {"tournament_won", u.tournamentWon},
                {"kyc", std::move(kyc)}};
}

}  // namespace

// Needs no session, since a client asks for this before anyone has signed in. The page addresses
// are built from the public address and the social entries are present but empty, so the keys
// exist either way.
void RestService::Init(Call& call) {
    Json cms = Json::object();
    for (const char* page :
         {"faqs", "how_to_play", "responsible_gaming", "rng_certification", "tds_policy", "tnc",
          "privacy_policy", "refund_policy", "legal_opinion", "about", "how_to_add_money", "help_support"})
        cms[page] = config_.publicUrl + "/static/pages/" + page + ".html";
    for (const char* social : {"twitter", "facebook", "youtube", "linkedin", "instagram"}) cms[social] = "";
    Json assets = Json::array();
    for (int game = 1; game <= 4; ++game)
        assets.push_back({{"game_id", std::to_string(game)}, {"asset_ver", 1.0}, {"asset_url", ""}});
    call.Ok(Json{{"cur_ver", config_.currentVersion},
                 {"supported_versions", config_.supportedVersions},
                 {"apk_url", config_.publicUrl + "/static/ludo.apk"},
                 // Clients check the downloaded package against this before installing it.
                 {"apk_sha256", PackageDigest()},
                 {"asset_infos", assets},
                 {"lobby_url", WsUrl("/lobby")},
                 {"enable_rmg", config_.enableRmg},
                 {"cms", cms}});
}

// The digest of the package in the static folder, or empty when there is no folder, no file or no
// way to read it. Hashing means reading the whole file, so the result is kept together with the
// file's size and modification time.
std::string RestService::PackageDigest() {
    if (config_.staticDir.empty()) return "";
    auto file = config_.staticDir / "ludo.apk";
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) return "";
    auto time = std::filesystem::last_write_time(file, ec);
    if (ec) return "";
    // Both size and time must match for the kept digest to be used; a change in either makes the
    // file be read again, so a new package is picked up without a restart.
    if (package_ && package_->size == size && package_->time == time) return package_->sha256;
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return "";
    package_ = PackageStamp{size, time, Digest::Sha256Hex(bytes)};
    return package_->sha256;
}

// Refusals come in order of cost: the number's form, a blocked account, no means of delivery, and
// last the issuer's own limits. No code is created unless the earlier checks pass.
void RestService::Login(Call& call) {
    std::string mobile = TextField(call.body, "mobile");
    if (!IsMobile(mobile)) return call.Fail("Please enter a valid mobile number", "INVALID_MOBILE");
    auto user = store_.FindUserByMobile(mobile);
    if (user && user->status == "BLOCKED") return call.Fail("This account is blocked.", "ACCOUNT_BLOCKED");
    // Without an SMS gateway (or the development outbox) a code would reach nobody: saying it was
    // sent would leave the player waiting for an SMS that never comes.
    static constexpr const char* Unavailable =
        "Sign-in codes cannot be sent right now. Please try again later.";
    if (!config_.dev && !config_.otp.deliver) return call.Fail(Unavailable, "OTP_UNAVAILABLE");
    OtpIssueResult result = otp_.Issue(mobile, call.request.remoteAddress, user.has_value());
    if (result.status == OtpIssueStatus::Undelivered) return call.Fail(Unavailable, "OTP_UNAVAILABLE");
    if (result.status != OtpIssueStatus::Sent) {
        // Every step rounds up, so the stated wait is never too short: 119,001 ms is 120 s, shown
        // as "2 minutes", and 7,201 s becomes "3 hours". Minutes start at 120 s and hours at 7,200
        // s, so neither is ever shown as one and no singular form is needed.
        int64_t seconds = (result.retryAfterMs + 999) / 1000;
        std::string wait = seconds >= 2 * 3600 ? std::to_string((seconds + 3599) / 3600) + " hours"
                           : seconds >= 120    ? std::to_string((seconds + 59) / 60) + " minutes"
                                               : std::to_string(seconds) + " seconds";
        if (result.status == OtpIssueStatus::Locked)
            return call.Fail("Too many wrong OTPs for this number, please try again in " + wait,
                             "OTP_LOCKED");
        if (result.status == OtpIssueStatus::Busy)
            return call.Fail("Too many sign-ins right now, please try again in " + wait, "OTP_RATE_LIMITED");
        return call.Fail("Please wait " + wait + " before requesting a new OTP", "OTP_RATE_LIMITED");
    }
    Log::Info("REST: code issued for " + MaskMobile(mobile));
    call.Ok(Json::object(), "OTP sent successfully");
}

void RestService::VerifyOtp(Call& call) {
    std::string mobile = TextField(call.body, "mobile");
    std::string code = TextField(call.body, "otp");
    std::string udid = TextField(call.body, "udid");
    if (!IsMobile(mobile)) return call.Fail("Please enter a valid mobile number", "INVALID_MOBILE");
    // Every result except Accepted returns from the operation, so the code below runs only for a
    // caller who has shown the right code.
    switch (otp_.Verify(mobile, code)) {
        case OtpCheck::Accepted:
            break;
        case OtpCheck::Wrong:
            return call.Fail("Invalid OTP, please try again", "INVALID_OTP");
        case OtpCheck::Expired:
            return call.Fail("OTP has expired, please request a new one", "OTP_EXPIRED");
        case OtpCheck::NoCode:
            return call.Fail("Please request an OTP first", "OTP_NOT_REQUESTED");
        case OtpCheck::AttemptsExhausted:
            return call.Fail("Too many wrong attempts, please request a new OTP", "OTP_ATTEMPTS_EXCEEDED");
    }
    auto user = store_.FindUserByMobile(mobile);
    // The first sign-in with a number creates its account, after the code is accepted, so asking
    // for a code leaves no account behind. The "CREATED" status lasts until ProfileEdit turns it
    // to "ACTIVE". If creation or the read after it fails, `user` stays empty and is caught below.
    if (!user) {
        auto id = store_.CreateUser(mobile, "CREATED", clock_());
        if (id) user = store_.FindUser(*id);
    }
    if (!user) return call.Fail("Something went wrong, please try again", "SERVER_ERROR");
    store_.UpdateDevice(user->id, udid, "");
    std::string token = IssueSession(user->id);
    if (token.empty()) return call.Fail("Something went wrong, please try again", "SERVER_ERROR");
    // The sign-in with the code fixes the session's region.
    regions_.SignedIn(user->id, Digest::Sha256Hex(token), ReportOf(call.body), clock_());
    // The record in hand was read before the device and region were recorded, so it is read again
    // for the answer.
    user = store_.FindUser(user->id);
    call.user = user;

    call.Ok(LoginAnswer(*user, token), "Logged in successfully");
}

// The answer to both ways of signing in. The region is looked up by the new token's digest, so
// SignedIn or Renewed must have run for that token first; otherwise the region is empty, which
// Restricted counts as restricted.
RestJson RestService::LoginAnswer(const UserRecord& user, const std::string& token) {
    Json data =
        ProfileJson(user, config_.publicUrl, referrals_.TotalEarningPaise(user.id), KycJson(user, true));
    const std::string region = regions_.Region(Digest::Sha256Hex(token));
    bool restricted = Restricted(region);
    data["auth_token"] = token;
    // A short handle taken from the token's digest and not from the token, so showing it gives
    // away nothing that could be used to sign in.
    data["session_id"] = Digest::Sha256Hex(token).substr(0, 16);
    data["state_info"] = {{"state", region},
                          {"restricted", restricted},
                          {"msg", restricted ? "Paid games are not available in " +
                                                   (region.empty() ? "your state" : region) + "."
                                             : ""}};
    // Paid play needs both the service-wide switch and an allowed region. RefusesEntry applies the
    // same two conditions again on the server, so the client's copy of this flag decides nothing.
    data["enable_rmg"] = config_.enableRmg && !restricted;
    return data;
}

void RestService::ValidateLogin(Call& call) {
    std::string udid = TextField(call.body, "udid");
    store_.UpdateDevice(call.user->id, udid, "");
    // The stored login is exchanged for a fresh token; the old one stops working. It is the same
    // sign-in going on: the new session keeps the region, and the state reported now counts as a
    // report within it.
    std::string token = IssueSession(call.user->id);
    // Returning here leaves the old session untouched: the player stays signed in with the token
    // already held. The old session is revoked only after the new one exists and has taken over
    // its region.
    if (token.empty()) return call.Fail("Something went wrong, please try again", "SERVER_ERROR");
    regions_.Renewed(call.user->id, call.tokenHash, Digest::Sha256Hex(token), ReportOf(call.body), clock_());
    store_.RevokeSession(call.tokenHash);
    auto user = store_.FindUser(call.user->id);
    call.Ok(LoginAnswer(*user, token));
}

// Works without a session and stores nothing: it tells whether the named state is restricted and
// leaves a signed-in session's region unchanged. The length limit counts bytes, not letters.
void RestService::ValidateLocation(Call& call) {
    const std::string state = Trimmed(TextField(call.body, "state"));
    if (state.empty()) return call.Fail("Please share your location", "LOCATION_REQUIRED");
    // A region name is short; anything longer is not one and is not echoed back.
    if (state.size() > 60) return call.Fail("Invalid request: unknown region", "BAD_REQUEST");
    const bool restricted = Restricted(state);
    call.Ok(Json{{"state", state},
                 {"restricted", restricted},
                 {"msg", restricted ? "Paid games are not available in " + state + "." : ""}});
}

void RestService::Logout(Call& call) {
    // Ending the session is not enough, because entry tokens are stored separately and are
    // redeemed at the game socket without this session's token being asked for here.
    store_.RevokeSession(call.tokenHash);
    // Start data fetched before the logout must not buy a seat after it.
    store_.CloseUnredeemedTokens(call.user->id);
    call.Ok(Json::object(), "Logged out");
}

void RestService::Home(Call& call) {
    Json banners = Json::array();
    for (const auto& b : store_.Banners())
        banners.push_back(
            {{"action", b.action}, {"action_data", b.actionData}, {"image", b.image}, {"title", b.title}});
    // With no game going on, the client still gets every key with an empty value, so the shape of
    // "ongoing_game" and "ongoing_tournament" does not depend on the state of play.
    Json emptyBattle = StartGameDataJson("", "", {}, "", 0, "");
    emptyBattle["battle_info"] = BattleInfoJson(BattleRecord{}, 0);
    Json emptyTournament = StartGameDataJson("", "", {}, "", 0, "");
    emptyTournament["tournament_info"] = Json::object();
    emptyTournament["can_play"] = false;
    emptyTournament["message"] = "";
    Json games = Json::array();
    // Indexed by game id, with an unused entry at 0. The loop below runs from 1 to 3; raising its
    // end without adding a description would read past the array.
    const char* descriptions[] = {"", "Take all four pawns home first", "Two-pawn race, quick to finish",
                                  "Score points for every move in a fixed time"};
    for (int id = 1; id <= 3; ++id)
        games.push_back({{"id", id}, {"title", GameName(id)}, {"description", descriptions[id]}});
    call.Ok(Json{{"banners", banners},
                 {"can_spin", false},
                 {"unread_notifications", notifications_.UnreadCount(call.user->id)},
                 {"unread_tickets", support_.UnreadCount(call.user->id)},
                 {"ongoing_game", {{"ongoing", false}, {"message", ""}, {"data", emptyBattle}}},
                 {"ongoing_tournament", {{"ongoing", false}, {"message", ""}, {"data", emptyTournament}}},
                 {"marketing_info", {{"show", false}, {"image", ""}, {"action", ""}, {"action_data", ""}}},
                 {"promoted_tournament", Json::array()},
                 {"games", games},
                 {"app_notice", {{"show", false}, {"delay", 0.0}, {"time_gap", 0}, {"content", ""}}},
                 {"referral_reward_info",
                  {{"within_days", config_.referral.withinDays},
                   {"referral_reward", Amount::WireText(config_.referral.rewardPaise)},
                   {"min_deposit", Amount::WireText(config_.referral.minDepositPaise)}}}});
    // Must come after Ok, which replaces `call.data` as a whole: anything put there earlier would
    // be lost.
    PromoteTournaments(call);
}

void RestService::ProfileDetails(Call& call) {
    call.Ok(ProfileJson(*call.user, config_.publicUrl, referrals_.TotalEarningPaise(call.user->id),
                        KycJson(*call.user, true)));
}

// Checks size, disk space and content before anything is written, then stores the bytes under a
// random name and returns the public address. On refusal the result is empty and `error` holds a
// text meant for the player; the technical reason goes to the log.
std::optional<std::string> RestService::SavePicture(const std::string& bytes, std::string* error,
                                                    std::string* errCode) {
    // Set up front as the general code; a refusal for lack of disk space overwrites it below.
    // `errCode` may be null, `error` may not.
    if (errCode) *errCode = "INVALID_PICTURE";
    if (bytes.empty() || bytes.size() > config_.maxPictureBytes) {
        *error = "The picture must be smaller than " +
                 std::to_string(config_.maxPictureBytes / (1024 * 1024)) + " MB";
        return std::nullopt;
    }
    // The database shares this disk: pictures stop well before a ledger write could find it full.
    std::error_code spaceError;
    // The free space must cover the reserve and this picture together: with a reserve of 100 MB
    // and a picture of 2 MB, 102 MB must be available. If the free space cannot be read, the
    // picture is refused too.
    const auto space = std::filesystem::space(config_.dataDir, spaceError);
    if (spaceError ||
        space.available < static_cast<std::uintmax_t>(config_.uploadReserveBytes) + bytes.size()) {
        Log::Error("REST: picture refused, the data dir's disk is below its reserve" +
                   (spaceError ? ": " + spaceError.message() : std::string()));
        *error = "Pictures cannot be received just now, please try again later";
        if (errCode) *errCode = "UPLOADS_UNAVAILABLE";
        return std::nullopt;
    }
    // The type comes from the bytes themselves, never from the name or type the client gave, and
    // they must decode as that type.
    std::string why;
    auto checked = PictureCheck::Decode(bytes, config_.maxPictureSide, &why);
    if (!checked) {
        Log::Warning("REST: picture refused: " + LogValue(why, 200));
        *error = "Please choose a JPEG or PNG picture";
        return std::nullopt;
    }
    std::error_code ec;
    auto dir = config_.dataDir / "uploads";
    // The error code is not looked at, because a folder that could not be made shows up at once:
    // the file does not open and the check after the write refuses the picture.
    std::filesystem::create_directories(dir, ec);
    // Sixteen random bytes give 32 hex digits, and the extension follows the decoded type.
    // HandleGet and RemoveUpload both test for exactly this form, so a change to the name has to
    // be made in all three places.
    std::string name = Secrets::RandomHex(16) + PictureCheck::Extension(checked->type);
    std::ofstream out(dir / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        *error = "Could not save the picture, please try again";
        return std::nullopt;
    }
    return config_.publicUrl + "/uploads/" + name;
}

// Can be given any picture address a profile holds. An empty one, an avatar under
// "/static/avatars/" or a name SavePicture would not generate is left alone, so shared avatar
// files are never deleted. A file that is already gone is no error.
void RestService::RemoveUpload(const std::string& url) {
    const size_t at = url.rfind("/uploads/");
    if (at == std::string::npos) return;
    const std::string name = url.substr(at + 9);
    const bool generated = name.size() == 36 && std::all_of(name.begin(), name.begin() + 32, ::isxdigit) &&
                           (name.substr(32) == ".jpg" || name.substr(32) == ".png");
    if (!generated) return;
    std::error_code ec;
    std::filesystem::remove(config_.dataDir / "uploads" / name, ec);
}

// Checks each field before it changes the profile, and leaves the picture until last, so that a
// refused form does not leave a file behind. The order of the steps below matters for that reason.
void RestService::ProfileEdit(Call& call) {
    const int64_t now = clock_();
    // At most once a minute, windows with nothing left in the past hour are dropped, so the map
    // does not grow with every user who ever edited a profile. This happens before the reference
    // below is taken, since erasing that entry afterwards would leave it dangling.
    if (now - lastEditSweepMs_ >= 60'000) {
        lastEditSweepMs_ = now;
        for (auto it = profileEdits_.begin(); it != profileEdits_.end();)
            it = it->second.Idle(now, HourMs) ? profileEdits_.erase(it) : std::next(it);
    }
    SlidingWindow& edits = profileEdits_[call.user->id];
    // A wait of zero means the edit may go on. The minutes are rounded up: 61,000 ms gives 2, and
    // a single millisecond gives 1, so "0 minutes" is never shown.
    if (int64_t wait = edits.WaitMs(now, HourMs, config_.maxProfileEditsPerHour)) {
        const int64_t minutes = (wait + 59'999) / 60'000;
        return call.Fail("Too many profile changes, please try again in " + std::to_string(minutes) +
                             (minutes == 1 ? " minute" : " minutes"),
                         "RATE_LIMITED");
    }
    // Counted before the form is read, so edits refused further down use up the allowance too.
    // Requests turned away by the limit itself are not counted and do not prolong the wait.
    edits.Add(now);
    auto form = MultipartForm::Parse(call.request.contentType, call.request.body);
    if (!form) return call.Fail("Invalid request: a multipart form is expected", "BAD_REQUEST");
    // A part sent as a file under a text field's name counts as absent, so an upload cannot pass
    // for a name or an address.
    auto text = [&](const char* name) -> std::optional<std::string> {
        const FormPart* part = form->Find(name);
        if (!part || part->IsFile()) return std::nullopt;
        return part->data;
    };
    std::string username = Trimmed(text("username").value_or(""));
    std::string fullname = Trimmed(text("fullname").value_or(""));
    if (username.empty()) return call.Fail("Please enter a unique username", "INVALID_USERNAME");
    if (!IsUsername(username))
        return call.Fail("A username has 3 to 20 letters, digits or underscores", "INVALID_USERNAME");
    if (fullname.empty()) return call.Fail("Please enter your full name.", "INVALID_NAME");
    if (fullname.size() > 60) return call.Fail("The full name is too long", "INVALID_NAME");
    // The PAN is checked against the profile's name: once one is verified or under review the name
    // stays as it was sent with it.
    if (fullname != Trimmed(call.user->name)) {
        // Looked up only when the name really changes, so other edits stay open during a PAN
        // review. A "PENDING" status without a PAN number does not lock the name, because nothing
        // has been submitted with it.
        const KycRecord kyc = payouts_.Kyc(call.user->id);
        if (kyc.Verified() || (kyc.panStatus == "PENDING" && !kyc.panNo.empty()))
            return call.Fail(
                "Your name matches your PAN and cannot be changed. Contact support to change it.",
                "NAME_LOCKED");
    }
    // Asked early, so that a taken name is reported before a referral is linked or a picture
    // saved. Another account may still take the name in between, which is why the result of
    // UpdateProfile is checked as well.
    if (store_.UsernameTaken(username, call.user->id))
        return call.Fail("This username is already taken", "USERNAME_TAKEN");
    std::optional<std::string> email;
    // A missing or blank e-mail is not an error; `email` then stays empty and is handed on as no
    // value. The check is a rough one: an "@", no spaces, and at most 100 bytes.
    if (auto e = text("email"); e && !Trimmed(*e).empty()) {
        email = Trimmed(*e);
        if (email->size() > 100 || email->find('@') == std::string::npos ||
            email->find(' ') != std::string::npos)
            return call.Fail("Please enter a valid e-mail address", "INVALID_EMAIL");
    }
    std::optional<std::string> picture;
    const FormPart* file = form->Find("profile_pic");
    // A "profile_pic" sent as plain text is ignored, and the avatar choice is then considered
    // instead. When a real file is present, it wins over "avatar_id".
    if (file && !file->IsFile()) file = nullptr;
    if (file) {
        // Saved last, once everything else is known to be fine.
    } else if (auto avatar = text("avatar_id")) {
        std::string id = Trimmed(*avatar);
        // At most three digits, so stoi can neither fail nor overflow. Ids count from 0: with 12
        // avatars, 11 is accepted and 12 refused.
        bool digits = !id.empty() && id.size() < 4 && std::all_of(id.begin(), id.end(), ::isdigit);
        if (!digits || std::stoi(id) >= config_.avatarCount)
            return call.Fail("Please choose one of the avatars", "INVALID_AVATAR");
        picture = config_.publicUrl + "/static/avatars/avatar_" + id + ".png";
    }
    std::optional<std::string> status;
    // Runs only for an account that has not finished its profile: this is the one place where a
    // referral code is accepted, and the edit that passes makes the account "ACTIVE", which
    // RefusesEntry requires for play.
    if (call.user->status == "CREATED") {
        status = "ACTIVE";
        if (auto code = text("referral_code"); code && !Trimmed(*code).empty()) {
            // The link is made before the picture and the profile are saved. If one of those fails
            // and the player sends the form again, the code comes back as AlreadyReferred, which
            // is why that counts as success.
            switch (referrals_.Link(call.user->id, Trimmed(*code))) {
                case ReferralLink::Linked:
                case ReferralLink::AlreadyReferred:
                    break;
                case ReferralLink::UnknownCode:
                    return call.Fail("This referral code is not valid", "INVALID_REFERRAL");
                case ReferralLink::OwnCode:
                    return call.Fail("You cannot use your own referral code", "INVALID_REFERRAL");
            }
        }
        if (auto state = text("state"); state && !Trimmed(*state).empty())
            regions_.Reported(call.user->id, call.tokenHash, RegionReport{Trimmed(*state)}, now);
    }
    if (file) {
        std::string error, errCode;
        picture = SavePicture(file->data, &error, &errCode);
        if (!picture) return call.Fail(error, errCode);
    }
    if (!store_.UpdateProfile(call.user->id, username, fullname, email, picture, status)) {
        // The new file has a name no profile points to, so it is removed at once. `picture` is
        // certain to hold a value here, because a failed save has already returned.
        if (file) RemoveUpload(*picture);  // never referenced
        return call.Fail("This username is already taken", "USERNAME_TAKEN");
    }
    // Only the picture the profile names is kept.
    if (picture && *picture != call.user->profilePic) RemoveUpload(call.user->profilePic);
    call.Ok(ProfileJson(*store_.FindUser(call.user->id), config_.publicUrl,
                        referrals_.TotalEarningPaise(call.user->id), KycJson(*call.user, true)),
            "Profile updated");
}

void RestService::WalletDetails(Call& call) {
    const int64_t userId = call.user->id;
    WalletRecord w = store_.Wallet(userId);
    // The tax of the financial year so far (docs/TAX.md).
    const TaxRule& rule = config_.withdrawals.tax;
    // Totals from the start of the current financial year, which the tax rule works out from the
    // clock. The net winnings and the pending tax below both rest on this one reading.
    const TaxYear year = payouts_.Year(userId, rule.YearStartMs(clock_()));
    // A year with a net loss is shown as zero winnings, and the tax is then worked out on zero and
    // not on a negative amount.
    const int64_t netWinnings = std::max<int64_t>(rule.NetWinningsPaise(year, 0), 0);
    // Still to be deducted: what taking out all the winnings now would deduct.
    const int64_t pendingTax = rule.Quote(year, w.winPaise, 0, w.winPaise).taxPaise;
    // An empty text means a withdrawal is possible; the same value fills both the flag and the
    // message, so the two cannot disagree.
    const std::string withdrawalError = WithdrawalError(userId, w);
    bool restricted = Restricted(Region(call));
    call.Ok(Json{{"total_balance", Rupees(w.TotalPaise())},
                 {"main_balance", Rupees(w.mainPaise)},
                 {"win_balance", Rupees(w.winPaise)},
                 {"bonus_balance", Rupees(w.bonusPaise)},
                 {"cashback_balance", Rupees(w.cashbackPaise)},
                 {"net_winning", Rupees(netWinnings)},
                 {"total_deposits", Rupees(year.depositsPaise)},
                 {"total_tax", Rupees(rule.TaxOnPaise(netWinnings))},
                 {"deducted_tax", Rupees(year.taxDeductedPaise)},
                 {"deductible_tax", Rupees(pendingTax)},
                 {"transfer_reward_percentage", 0.0},
                 {"can_deposit", !restricted},
                 {"deposit_error", restricted ? "Adding money is not available in your state" : ""},
                 {"can_withdrawal", withdrawalError.empty()},
                 {"withdrawal_error", withdrawalError}});
}

void RestService::AddMoney(Call& call) {
    // A non-empty text makes the payment service refuse with it. The region is judged here because
    // the payment service does not know the session.
    const std::string refused = Restricted(Region(call)) ? "Adding money is not available in your state" : "";
    PaymentAnswer answer = payments_.AddMoney(*call.user, call.body, refused);
    if (answer.success)
        call.Ok(std::move(answer.data));
    else
        call.Fail(answer.msg, answer.errCode);
}

void RestService::Battles(Call& call) {
    int64_t gameId = IntField(call.body, "game_id");
    Json battles = Json::array();
    // The range is checked on the 64-bit value before the cast to int, so a huge id cannot wrap
    // round to a real game. An id outside it, or none at all, gives an empty list and not an
    // error.
    if (gameId > 0 && gameId < 100) {
        for (const auto& b : store_.Battles(static_cast<int>(gameId)))
            if (!TournamentStore::IsEntryBattle(b.id)) {
                // The player counter is an optional callback; until one is set, zero is shown.
                // Computer players are offered only where a room has more than one seat.
                battles.push_back(BattleInfoJson(b, onlinePlayers_ ? onlinePlayers_(b.id) : 0));
                battles.back()["computer_players"] = config_.computerPlayers && b.roomSize > 1;
            }
    }
    call.Ok(Json{{"battles", battles}});
}

// True means the refusal is already written into `call`, and the caller has to return without
// another answer. Free battles skip the region check, so they stay open where paid play is not
// allowed.
bool RestService::RefusesEntry(Call& call, const BattleRecord& battle) {
    if (call.user->status != "ACTIVE") {
        call.Fail(call.user->status == "BLOCKED" ? "This account is blocked."
                                                 : "Please complete your profile first",
                  "ACCOUNT_NOT_ACTIVE");
        return true;
    }
    if (battle.entryFeePaise > 0 && (Restricted(Region(call)) || !config_.enableRmg)) {
        call.Fail("Paid games are not available in your state", "LOCATION_RESTRICTED");
        return true;
    }
    return false;
}

void RestService::StartGame(Call& call) {
    int64_t battleId = IntField(call.body, "battle_id");
    // The bound keeps the cast to int exact. An id outside it is treated like an unknown battle,
    // and so is the entry battle of a tournament, so the caller learns nothing about why.
    auto battle = battleId > 0 && battleId < 1'000'000'000 ? store_.FindBattle(static_cast<int>(battleId))
                                                           : std::nullopt;
    // A tournament's entries are bought through "tournaments/join", which checks its limits.
    if (battle && TournamentStore::IsEntryBattle(battle->id)) battle.reset();
    if (!battle) return call.Fail("This battle is not available", "BATTLE_NOT_FOUND");
    if (RefusesEntry(call, *battle)) return;
    int64_t now = clock_();
    // The fee is quoted here and taken when the game socket redeems the token, so fetching the
    // start data to show the deduction costs the player nothing.
    store_.CloseExpiredTokens(now);
    std::string token = Secrets::RandomHex(32);
    const std::string tokenHash = Digest::Sha256Hex(token);
    // Two failures are kept apart: `busy` means the entry could not be written and a new try may
    // work, while an empty `split` without `busy` means the balance does not cover the fee. That
    // is why `busy` is tested first below.
    bool busy = false;
    std::optional<RoomPlace> place;
    std::optional<FeeSplit> split;
    if (!config_.sharedRooms) {
        split =
            store_.IssueEntry(call.user->id, *battle, tokenHash, now + config_.gameTokenTtlMs, now, &busy);
    } else {
        // The entry and its seat in the battle's next room are written together, or neither is.
        RoomDirectory rooms(store_.Db(), *config_.sharedRooms);
        // The order matters: the turn for this battle is taken first, so the seat is chosen while
        // no other request holds it, then the entry is written, then its seat. With too little
        // balance the block ends without a commit, and `busy` stays false so that the right
        // message is given.
        Transaction tx(store_.Db());
        busy = !tx.Active() || !rooms.TakeTurn(battle->id);
        if (!busy)
            split = store_.IssueEntry(call.user->id, *battle, tokenHash, now + config_.gameTokenTtlMs, now,
                                      &busy);
        if (split && !busy) {
            place = rooms.Place(call.user->id, battle->id, battle->roomSize, tokenHash, now);
            // Commit is tried only when a seat was found. If either fails, the player is told to
            // try again and gets no token, although `split` already holds a value.
            busy = !place || !tx.Commit();
        }
    }
    if (busy) return call.Fail("The game could not be started just now, please try again", "SERVICE_BUSY");
    if (!split) return call.Fail("Insufficient balance, please add money to play", "INSUFFICIENT_BALANCE");
    // The room is named by the token; "room_id" stays "0", which the client sends for a new seat.
    const std::string socketUrl = place ? SocketUrl(place->address, "/game") : WsUrl("/game");
    Json data =
        StartGameDataJson(socketUrl, token, *split, "0", battle->roomSize, std::to_string(battle->gameId));
    data["battle_info"] = BattleInfoJson(*battle, onlinePlayers_ ? onlinePlayers_(battle->id) : 0);
    // A detail opened from a banner reads this, not the list: it must say the same.
    data["battle_info"]["computer_players"] = config_.computerPlayers && battle->roomSize > 1;
    call.Ok(std::move(data));
}

void RestService::GameHistory(Call& call) {
    int64_t page = IntField(call.body, "page");
    bool hasMore = false;
    // The page is limited to 0 to 100,000 before the cast to int, so a negative or huge number is
    // answered instead of refused. Each page holds ten matches, and `hasMore` tells whether
    // another follows.
    auto rows =
        store_.History(call.user->id, static_cast<int>(std::clamp<int64_t>(page, 0, 100000)), 10, &hasMore);
    Json history = Json::array();
    for (const auto& h : rows) {
        std::string userIds;
        Json winners = Json::array();
        Json users = Json::array();
        // Joins the ids with commas and no trailing one: players 7 and 12 give "7,12". Winners go
        // out as an array of strings instead.
        for (size_t i = 0; i < h.userIds.size(); ++i)
            userIds += (i ? "," : "") + std::to_string(h.userIds[i]);
        for (int64_t id : h.winnerIds) winners.push_back(std::to_string(id));
        // Ids of zero and below mark computer players here, since accounts have positive ids.
        for (const auto& u : h.users)
            users.push_back({{"id", u.userId},
                             {"username", u.username},
                             {"profile_pic", u.profilePic},
                             {"user_id", u.userId},
                             {"rank", u.rank},
                             {"score", u.score},
                             {"win_amount", Rupees(u.winPaise)},
                             {"is_bot", u.userId <= 0}});
        // The battle may have been removed since the match was played; the row then carries an
        // empty battle's values, so the match itself still appears in the history.
        auto battle = store_.FindBattle(h.battleId);
        Json row = {{"id", h.id},
                    {"game_id", h.gameId},
                    {"battle_id", h.battleId},
                    {"room_code", h.roomCode},
                    {"user_ids", userIds},
                    {"winner_ids", winners},
                    {"started_at", DateText(h.startedAtMs)},
                    {"ended_at", DateText(h.endedAtMs)},
                    {"battle_info", BattleInfoJson(battle.value_or(BattleRecord{}), 0)},
                    {"users_info", users}};
        // The match is over: its seeds may be shown, so the detail page can check the dice again.
        DiceRecordJson::AddHistoryKeys(h.diceRecord, row);
        history.push_back(std::move(row));
    }
    call.Ok(Json{{"history", history}, {"has_more", hasMore}});
}

}  // namespace Kelmir::Server
