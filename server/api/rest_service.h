// The REST side of the service: POST of JSON (or a multipart form for the profile picture) to an
// operation path, answered with the envelope {success, msg, err_code, data}. Also serves uploaded
// pictures, static files and, in development mode, the loopback-only code outbox.
// Thread safety: service thread only (the listener calls Handle there).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/api/otp_service.h"
#include "server/api/pan_reviewer.h"
#include "server/api/payment_service.h"
#include "server/api/withdrawal_config.h"
#include "server/net/http_listener.h"
#include "server/net/sliding_window.h"
#include "server/store/app_leaderboard.h"
#include "server/store/notification_store.h"
#include "server/store/payout_store.h"
#include "server/store/referral_programme.h"
#include "server/store/room_directory.h"
#include "server/store/session_region.h"
#include "server/store/store.h"
#include "server/store/support_desk.h"
#include "server/store/tournament_store.h"

namespace Kelmir::Server {

struct RestConfig {
    bool dev = false;
    std::string publicUrl;  // "http://127.0.0.1:PORT": the base of every address handed out
    // Where the operator opens the support desk on this machine (empty: publicUrl). The desk
    // answers only requests whose Host header names it, so a page that rebinds its own name to
    // this machine reads nothing.
    std::string operatorUrl;
    std::filesystem::path dataDir;
    std::filesystem::path staticDir;  // served under /static/ when set
    std::string currentVersion = "1.0.0";
    std::vector<std::string> supportedVersions;
    bool enableRmg = true;
    std::vector<std::string> restrictedStates = {"Andhra Pradesh", "Assam",  "Nagaland",
                                                 "Odisha",         "Sikkim", "Telangana"};
    int64_t gameTokenTtlMs = 10 * 60 * 1000;
    // A session unused for this long ends (0: never).
    int64_t sessionLifetimeMs = Store::DefaultSessionLifetimeMs;
    size_t maxPictureBytes = 2 * 1024 * 1024;
    int maxPictureSide = 4096;  // pixels; checked in the header before a picture is decoded
    int maxProfileEditsPerHour = 20;
    // The stock avatars served under /static/avatars/ (avatar_0.png up), as many as the client offers.
    int avatarCount = 8;
    OtpConfig otp;
    ReferralTerms referral;
    size_t maxSupportMessageChars = 1000;
    // Support pictures: at most so many, and so many bytes, on one ticket and from one account in
    // any 24 hours.
    int maxSupportPicturesPerTicket = 10;
    int64_t maxSupportPictureBytesPerTicket = 10LL * 1024 * 1024;
    int maxSupportPicturesPerDay = 20;
    int64_t maxSupportPictureBytesPerDay = 20LL * 1024 * 1024;
    // No upload of any kind is taken while the data dir's disk has less than this free, so the
    // database keeps room for every ledger write.
    int64_t uploadReserveBytes = 256LL * 1024 * 1024;
    // Leaderboard days, weeks and months start at midnight of this zone (India by default).
    int utcOffsetMinutes = 330;
    PaymentConfig payments;  // development mode switches the stand-in checkout on
    WithdrawalConfig withdrawals;
    // Completed tournaments stay in the tournament list this long.
    int64_t tournamentListKeepMs = 24LL * 60 * 60 * 1000;
    // Several instances on one database: "game/start" chooses the battle's room through the
    // database and hands out the game socket of the instance hosting it. Unset: every instance
    // matches the players who reach its own game socket.
    std::optional<RoomDirectoryOptions> sharedRooms;
    bool computerPlayers = true;  // the game server seats computers in seats left empty
};

class RestService {
public:
    using Clock = std::function<int64_t()>;  // milliseconds since the epoch; injectable for tests

    RestService(Store& store, RestConfig config, Clock clock);

    HttpResponse Handle(const HttpRequest& request);
    // Players waiting in a battle, for the battle rows (the game server knows).
    void SetOnlinePlayers(std::function<int(int battleId)> onlinePlayers) {
        onlinePlayers_ = std::move(onlinePlayers);
    }
    const RestConfig& Config() const { return config_; }
    // Credited deposits (their notification) and settled matches (the referral reward they bring)
    // are reported here.
    ReferralProgramme& Referrals() { return referrals_; }
    // Who checks the PANs sent in (the stand-in leaves it to the development review).
    void SetPanReviewer(std::unique_ptr<PanReviewer> reviewer) { panReviewer_ = std::move(reviewer); }
    PaymentService& Payments() { return payments_; }
    // The JSON operations served by POST under the API's base path, as their route table names
    // them; the client's endpoint list is held to it.
    static std::vector<std::string> OperationPaths();

private:
    struct Call;
    struct Operation {
        const char* path;
        void (RestService::*op)(Call&);
        bool needsSession;
    };
    static const std::vector<Operation>& Routes();
    HttpResponse HandleGet(const HttpRequest& request, const std::string& path);
    HttpResponse HandlePost(const HttpRequest& request, const std::string& path);

    void Init(Call& call);
    void Login(Call& call);
    void VerifyOtp(Call& call);
    void ValidateLogin(Call& call);
    // Whether paid games are open in a region, asked before or after sign-in; changes nothing.
    void ValidateLocation(Call& call);
    void Logout(Call& call);
    void Home(Call& call);
    void ProfileDetails(Call& call);
    void ProfileEdit(Call& call);
    void WalletDetails(Call& call);
    void AddMoney(Call& call);
    void Battles(Call& call);
    void StartGame(Call& call);
    void GameHistory(Call& call);
    // Leaderboard, referrals and notifications (social_operations.cpp).
    void Leaderboard(Call& call);
    void MyReferrals(Call& call);
    void Notifications(Call& call);
    // The support chat and the operator's page (support_operations.cpp).
    void SupportMessages(Call& call);
    void SupportSendMessage(Call& call);
    // The desk's guards (this machine, its configured Host, no framing), then OperatorRequest.
    HttpResponse HandleOperator(const HttpRequest& request, const std::string& path);
    HttpResponse OperatorRequest(const HttpRequest& request, const std::string& path,
                                 const std::string& deskUrl);
    // PAN, payout accounts and withdrawals (withdrawal_operations.cpp).
    void BankDetails(Call& call);
    void UpdateBankInfo(Call& call);
    void UpdateUpiInfo(Call& call);
    void PanValidate(Call& call);
    void WithdrawSummary(Call& call);
    void WithdrawMoney(Call& call);
    // The development review of payout accounts and payouts: this machine only, --dev only.
    HttpResponse HandleDevPayouts(const HttpRequest& request, const std::string& path);
    HttpResponse DevReviewPan(int64_t userId, const nlohmann::ordered_json& body, int64_t nowMs);
    // The KYC record of a profile or an answer; the PAN masked unless `fullPan`.
    nlohmann::ordered_json KycJson(const UserRecord& user, bool fullPan);
    // Why this user may not withdraw now, or empty.
    std::string WithdrawalError(int64_t userId, const WalletRecord& wallet);
    // Tournaments (tournament_operations.cpp).
    void TournamentList(Call& call);
    void TournamentJoin(Call& call);
    void TournamentLeaderboard(Call& call);
    void TournamentHistory(Call& call);
    // The home data's "promoted_tournament": the live tournaments that end soonest.
    void PromoteTournaments(Call& call);
    // The transaction history, deposit invoices and the notification setting
    // (history_operations.cpp).
    void WalletTransactions(Call& call);
    void NotificationStatus(Call& call);
    std::string InvoiceLink(int64_t ledgerId, const std::string& reason, const std::string& ref);
    HttpResponse ServeInvoice(const std::string& path);
    // The checkout-session hash of the order a deposit row credited (userId 0: any user).
    std::optional<std::string> DepositSessionHash(int64_t ledgerId, int64_t userId, int64_t* orderId);

    std::string IssueSession(int64_t userId);
    // What a sign-in (the code's check, or a stored login's renewal) answers: the profile, the new
    // token and what the user's state allows.
    nlohmann::ordered_json LoginAnswer(const UserRecord& user, const std::string& token);
    std::string WsUrl(const std::string& path) const;
    // Paid play is off in a restricted state, and where the region is unknown.
    bool Restricted(const std::string& state) const;
    // The region of the call's session (docs/REGION.md).
    std::string Region(const Call& call);
    // Answers the call with the reason and returns true when its user may not buy a seat in
    // `battle` (a battle's or a tournament's): an account that is not active, or a paid seat where
    // paid games are off.
    bool RefusesEntry(Call& call, const BattleRecord& battle);
    // Stores an uploaded picture under a generated name: its address, or empty with the reason
    // for the user in `error` (and UPLOADS_UNAVAILABLE in `errCode` when the disk is short).
    std::optional<std::string> SavePicture(const std::string& bytes, std::string* error,
                                           std::string* errCode = nullptr);
    // Why the user may not attach a picture of `bytes` to a support message now, or empty.
    std::string SupportPictureRefusal(int64_t userId, size_t bytes);
    // The bytes of an uploaded picture by its address (0 when it is gone).
    int64_t UploadBytes(const std::string& url) const;
    // Deletes an uploaded picture by its address (only names this service generates).
    void RemoveUpload(const std::string& url);
    // SHA-256 (hex) of the update package <staticDir>/ludo.apk, "" when there is none. Kept until
    // the file's size or time changes.
    std::string PackageDigest();

    Store& store_;
    RestConfig config_;
    Clock clock_;
    OtpService otp_;
    static constexpr int64_t HourMs = 60 * 60 * 1000;
    std::unordered_map<int64_t, SlidingWindow> profileEdits_;  // by user
    int64_t lastEditSweepMs_ = 0;
    PaymentService payments_;
    std::function<int(int)> onlinePlayers_;
    NotificationStore notifications_;
    ReferralProgramme referrals_;
    SupportDesk support_;
    AppLeaderboard leaderboard_;
    TournamentStore tournaments_;
    PayoutStore payouts_;
    std::unique_ptr<PanReviewer> panReviewer_;
    SessionRegion regions_;
    struct PackageStamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time{};
        std::string sha256;
    };
    std::optional<PackageStamp> package_;
};

}  // namespace Kelmir::Server
