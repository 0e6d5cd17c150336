// Names of the page identifiers.
#include "client/shell/ui_page_type.h"

#include <array>
#include <charconv>

namespace Kelmir::UI {

namespace {

// Converts page types to text and back through one table indexed by the enumerator's value, so the
// entries must keep the enum's order and number. A list that is too short still compiles and
// leaves empty names at its end. ToString indexes the table directly, while ParseUIPageType
// searches it and then falls back to reading a number.
constexpr std::array<std::string_view, UIPageTypeCount> Names = {
    "SPLASH",
    "LOGIN",
    "VERIFYOTP",
    "COMPLETEPROFILE",
    "HOME",
    "PROFILE",
    "WALLET",
    "SETTINGS",
    "BATTLELIST",
    "GAMEHISTORY",
    "GAMEHISTORYDETAIL",
    "EDITPROFILE",
    "ADDMONEY",
    "TRANSACTIONHISTORY",
    "TRANSACTIONDETAIL",
    "KYCDETAILS",
    "BATTLE_DETAILS",
    "LEADERBOARD",
    "REFERRAL",
    "ASSETSUPDATE",
    "SPINWHEEL",
    "WITHDRAWMONEY",
    "ADDBANKDETAILS",
    "NOTIFICATIONS",
    "PROMOCODES",
    "APPUPDATE",
    "HOWTOPLAY",
    "MYREFERRALS",
    "SUPPORT",
    "SUPPORTTICKET",
    "CREATETICKET",
    "TDSDETAILS",
    "TOURNAMENTLIST",
    "TOURNAMENTDETAIL",
    "TOURNAMENTHISTORY",
    "VERIFYPAN",
    "CMS",
    "FAQ",
    "SUPPORTINFO",
};

}  // namespace

std::string ToString(UIPageType type) {
    int value = static_cast<int>(type);
    if (value < 0 || value >= UIPageTypeCount) return std::to_string(value);
    return std::string(Names[static_cast<size_t>(value)]);
}

std::optional<UIPageType> ParseUIPageType(std::string_view text) {
    if (text.empty()) return std::nullopt;
    for (size_t i = 0; i < Names.size(); ++i)
        if (Names[i] == text) return static_cast<UIPageType>(i);
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Reading stops at the first non-digit, so `ptr != end` refuses "4x". "39" reads well but
    // fails the range check, and "04" gives HOME.
    if (ec != std::errc() || ptr != end || value < 0 || value >= UIPageTypeCount) return std::nullopt;
    return static_cast<UIPageType>(value);
}

}  // namespace Kelmir::UI
