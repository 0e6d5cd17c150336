// The operation paths of the REST service, appended to the base address as they are.
#pragma once

namespace Kelmir::Networking {

// Fixes the path half of each request address, while APIManager holds the base address and joins
// the two by plain concatenation. No entry starts with a slash, so the base address has to end
// with one: "auth/init" is glued straight onto its last character. Most JSON operations bind one
// entry to one request record in an Operation member of APIManager; the init call, the withdrawal
// and the multipart uploads name their entry inside a method instead.
struct ApiEndpoints {
    static constexpr const char* Init = "auth/init";
    // Chosen by APIManager::GetInit in place of Init when the host configuration reports the
    // Play-store app.
    static constexpr const char* InitPlayStore = "auth/init-playstore";
    static constexpr const char* ValidateLogin = "auth/validate-login";
    static constexpr const char* ValidateLocation = "auth/validate-location";
    static constexpr const char* Login = "auth/login";
    static constexpr const char* VerifyOtp = "auth/verify-otp";
    static constexpr const char* Logout = "auth/logout";
    static constexpr const char* Home = "menu/home";
    static constexpr const char* Notifications = "menu/notifications";
    static constexpr const char* Leaderboard = "menu/leaderboard";
    // Shared by two uploads, CompleteProfile and EditProfile, which differ only in the form fields
    // they send.
    static constexpr const char* EditProfile = "profile/edit";
    static constexpr const char* ProfileDetails = "profile/details";
    static constexpr const char* MyReferrals = "profile/my-referrals";
    static constexpr const char* WalletDetails = "wallet/details";
    static constexpr const char* Transactions = "wallet/transactions";
    static constexpr const char* AddMoney = "payment/add-money";
    static constexpr const char* PanValidate = "verifications/pan-validate";
    static constexpr const char* BankDetails = "wallet/bank-details";
    static constexpr const char* WithdrawMoney = "payment/withdraw-money";
    // Takes the same request record as WithdrawMoney, but is repeated on failure whether or not
    // the record has a request id.
    static constexpr const char* WithdrawSummary = "payment/withdraw-summary";
    static constexpr const char* UpdateBankInfo = "verifications/update-bank-info";
    static constexpr const char* UpdateUpiInfo = "verifications/update-upi-info";
    static constexpr const char* Battles = "game/battles";
    static constexpr const char* StartGame = "game/start";
    static constexpr const char* GameHistory = "game/history";
    static constexpr const char* TournamentList = "tournaments/list";
    static constexpr const char* TournamentHistory = "tournaments/history";
    static constexpr const char* TournamentJoin = "tournaments/join";
    static constexpr const char* TournamentLeaderboard = "tournaments/leaderboard";
    static constexpr const char* SupportDefaultMessages = "support/ticket/default-messages";
    static constexpr const char* SupportSendMessage = "support/ticket/send-message";
    static constexpr const char* NotificationStatus = "settings/notification-status";
};

}  // namespace Kelmir::Networking
