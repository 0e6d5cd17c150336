// UIPageType: the identifiers of the client's pages (the value is the number the service uses in
// page actions), with their names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Kelmir::UI {

enum class UIPageType {
    SPLASH = 0,
    LOGIN = 1,
    VERIFYOTP = 2,
    COMPLETEPROFILE = 3,
    HOME = 4,
    PROFILE = 5,
    WALLET = 6,
    SETTINGS = 7,
    BATTLELIST = 8,
    GAMEHISTORY = 9,
    GAMEHISTORYDETAIL = 10,
    EDITPROFILE = 11,
    ADDMONEY = 12,
    TRANSACTIONHISTORY = 13,
    TRANSACTIONDETAIL = 14,
    KYCDETAILS = 15,
    BATTLE_DETAILS = 16,
    LEADERBOARD = 17,
    REFERRAL = 18,
    ASSETSUPDATE = 19,
    SPINWHEEL = 20,
    WITHDRAWMONEY = 21,
    ADDBANKDETAILS = 22,
    NOTIFICATIONS = 23,
    PROMOCODES = 24,
    APPUPDATE = 25,
    HOWTOPLAY = 26,
    MYREFERRALS = 27,
    SUPPORT = 28,
    SUPPORTTICKET = 29,
    CREATETICKET = 30,
    TDSDETAILS = 31,
    TOURNAMENTLIST = 32,
    TOURNAMENTDETAIL = 33,
    TOURNAMENTHISTORY = 34,
    VERIFYPAN = 35,
    CMS = 36,
    FAQ = 37,
    // The support contacts (web site, WhatsApp, e-mail), opened from the settings page.
    SUPPORTINFO = 38,
};

inline constexpr int UIPageTypeCount = 39;

// "HOME" for HOME; the number as text for a value outside the table.
std::string ToString(UIPageType type);
// The type named exactly (letter case counts) or numbered by `text` ("HOME", "4"); nothing else.
std::optional<UIPageType> ParseUIPageType(std::string_view text);

}  // namespace Kelmir::UI
