// The app leaderboard, the referrals and the notifications of the REST service.
#include <algorithm>
#include <cctype>
#include <ctime>

#include "server/api/rest_call.h"

#include "common/amount_text.h"

namespace Kelmir::Server {

using Json = RestJson;
using namespace RestFields;

namespace {

// Answers three requests of a signed-in user from the stores: a ranking over a period, the list of
// people they referred, and their notices. Each method reads its store for the caller's own id,
// turns the records into JSON with amounts and dates as text, and finishes the call with Ok or
// Fail. Periods are worked out in the service's zone but handed to the leaderboard as UTC
// milliseconds. Listing the notices also moves the user's seen mark, so that read has a side
// effect.
constexpr int64_t DayMs = 24LL * 60 * 60 * 1000;

std::string Upper(std::string text) {
    // The unsigned char parameter matters: toupper is undefined for negative values, which bytes
    // above 127 would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The start of the period `type` names, in the zone `offsetMinutes` from UTC; 0 for all time,
// empty for a period the service does not know. Both the labels and the adverbs are accepted.
std::optional<int64_t> PeriodStart(const std::string& type, int64_t nowMs, int offsetMinutes) {
    const int64_t offset = int64_t{offsetMinutes} * 60 * 1000;
    const int64_t local = nowMs + offset;
    // The double remainder rounds down for times before 1970 too, where a plain % would give a
    // negative rest. With an offset of 330 minutes and nowMs 0, local is 19800000, dayStart is 0,
    // and TODAY starts at -19800000 UTC.
    const int64_t dayStart = local - ((local % DayMs) + DayMs) % DayMs;
    if (type == "ALL" || type == "ALL TIME") return 0;
    if (type == "TODAY" || type == "DAILY") return dayStart - offset;
    if (type == "THIS WEEK" || type == "WEEKLY") {
        // Day 0, a Thursday, gives (0 + 3) % 7 = 3, so its week starts on day -3; day 4, a Monday,
        // gives 0.
        int64_t days = dayStart / DayMs;
        int64_t sinceMonday = ((days + 3) % 7 + 7) % 7;  // 1970-01-01 was a Thursday
        return dayStart - sinceMonday * DayMs - offset;
    }
    if (type == "THIS MONTH" || type == "MONTHLY") {
        // dayStart is already shifted to local time, so reading it as UTC yields the local day of
        // the month; on the 17th, 16 days are taken off.
        std::time_t seconds = static_cast<std::time_t>(dayStart / 1000);
        std::tm parts{};
        gmtime_r(&seconds, &parts);
        return dayStart - int64_t{parts.tm_mday - 1} * DayMs - offset;
    }
    return std::nullopt;
}

Json EntryJson(const LeaderboardEntry& e) {
    return Json{{"rank", e.rank},
                {"username", e.username},
                {"amount", Amount::WireText(e.amountPaise)},
                {"profile_pic", e.profilePic}};
}

}  // namespace

void RestService::Leaderboard(Call& call) {
    std::string type = Upper(Trimmed(TextField(call.body, "type")));
    if (type.empty()) type = "ALL";
    const int64_t now = clock_();
    auto since = PeriodStart(type, now, config_.utcOffsetMinutes);
    if (!since) return call.Fail("Unknown leaderboard period: " + type.substr(0, 40), "BAD_REQUEST");
    Json board = Json::array();
    for (const auto& entry : leaderboard_.Top(*since)) board.push_back(EntryJson(entry));
    // A start of 0 stands for all time. Other starts are UTC instants, so the offset is added back
    // before the date is cut out; otherwise the range could show the neighbouring day.
    std::string range = *since == 0
                            ? "All time"
                            : DateText(*since + int64_t{config_.utcOffsetMinutes} * 60 * 1000).substr(0, 10) +
                                  " to " +
                                  DateText(now + int64_t{config_.utcOffsetMinutes} * 60 * 1000).substr(0, 10);
    call.Ok(Json{{"range", range},
                 {"user_rank", EntryJson(leaderboard_.Standing(call.user->id, *since))},
                 {"leaderboard", board}});
}

void RestService::MyReferrals(Call& call) {
    Json users = Json::array();
    for (const auto& r : referrals_.Referrals(call.user->id, clock_())) {
        // The first flag that holds wins, so a rewarded referral stays REWARDED even if it is also
        // marked refused or expired.
        const char* status = r.rewarded  ? "REWARDED"
                             : r.refused ? "REFUSED"
                             : r.expired ? "EXPIRED"
                                         : "PENDING";
        users.push_back({{"id", std::to_string(r.userId)},
                         {"name", r.name},
                         {"username", r.username},
                         {"profile_pic", r.profilePic},
                         {"first_deposited", r.rewarded},
                         {"expired", r.expired},
                         {"amount_earned", Amount::WireText(r.amountPaise)},
                         {"status", status},
                         {"created_at", DateText(r.registeredAtMs)},
                         {"updated_at", r.rewarded ? DateText(r.rewardedAtMs) : std::string()}});
    }
    call.Ok(Json{{"users", users}, {"total_earning", Rupees(referrals_.TotalEarningPaise(call.user->id))}});
}

void RestService::Notifications(Call& call) {
    auto list = notifications_.List(call.user->id);
    Json items = Json::array();
    for (const auto& n : list) {
        items.push_back({{"id", n.id},
                         {"user_id", n.userId},
                         {"image", ""},
                         {"title", n.title},
                         {"description", n.description},
                         {"action", n.action},
                         {"action_data", n.actionData},
                         {"created_at", DateText(n.createdAtMs)},
                         {"deleted_at", ""},
                         {"read", false}});
    }
    // What the user has been sent no longer counts for the home page's badge.
    if (!list.empty()) notifications_.MarkSeen(call.user->id, list.front().id);
    call.Ok(Json{{"notifications", items}});
}

}  // namespace Kelmir::Server
