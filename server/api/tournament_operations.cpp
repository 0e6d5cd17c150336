// The tournament operations of the REST service: the paged list, the join terms (which hand out
// the entry's game token), the leaderboard and the user's tournament history.
#include <algorithm>
#include <ctime>

#include "common/amount_text.h"
#include "common/digest.h"
#include "server/api/rest_call.h"
#include "server/api/secrets.h"

namespace Kelmir::Server {

using Json = RestJson;
using namespace RestFields;

namespace {

// Turns tournament records into the JSON the client shows, and hands out the token with which an
// entry is played. The list, the promoted block, the join answer and the history share one
// builder, TournamentJson, which looks up the caller's own entries and rank; the history then
// overwrites some of its fields. Joining quotes how the fee would be split and issues a token, but
// takes no money. Page numbers and ids from the request are bounded before they are narrowed to
// int.
constexpr int ListPageSize = 10;
constexpr int BoardPageSize = 20;
// Keeps page times page size within an int: 100000 * 20 is 2000000.
constexpr int64_t MaxPage = 100000;

// "24 Dec 2026 07:30 PM" in the service's zone: the date, then a five-character time and a final
// word, which the client splits onto two lines.
std::string DisplayDate(int64_t ms, int offsetMinutes) {
    // The offset is added first and the sum is then formatted as if it were UTC. With ms 0 and an
    // offset of 330 this gives "01 Jan 1970 05:30 AM".
    std::time_t seconds = static_cast<std::time_t>((ms + int64_t{offsetMinutes} * 60 * 1000) / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[40];
    std::strftime(text, sizeof text, "%d %b %Y %I:%M %p", &parts);
    return text;
}

// "LIVE" until the entries close and the results are final; "COMPLETED" from the close on.
const char* PublicStatus(const TournamentRecord& t) {
    return t.status == "LIVE" ? "LIVE" : "COMPLETED";
}

Json TemplateJson(const TournamentTemplateRecord& p) {
    Json prizes = Json::array();
    for (const auto& prize : p.prizes)
        prizes.push_back({{"id", prize.id},
                          {"rank_from", prize.rankFrom},
                          {"rank_to", prize.rankTo},
                          {"amount", Amount::WireText(prize.amountPaise)}});
    return Json{{"id", p.id},
                {"name", p.name},
                {"tag", p.tag},
                {"game_id", 4},
                {"extra_time", static_cast<int>(p.extraTimeMs / 1000)},
                {"total_entries", p.totalEntries},
                {"prize_pool", Amount::WireText(p.prizePoolPaise)},
                {"entry_fee", Amount::WireText(p.entryFeePaise)},
                {"allowed_bonus", Rupees(p.allowedBonusPaise)},
                {"max_entries_per_user", p.maxEntriesPerUser},
                {"total_winners", p.totalWinners},
                {"prizes", prizes}};
}

Json EntryJson(const TournamentEntryRecord& e, const TournamentRecord& t) {
    const bool final = t.status == "COMPLETED";
    // While the tournament is live the amount is what the present rank would win and can change
    // with the ranking; after that it is the prize recorded on the entry. Between the close and
    // the completion an entry is still PENDING although PublicStatus already says COMPLETED.
    const int64_t prize =
        t.status == "LIVE" ? TournamentStore::PrizeForRank(e.rank, t.tmpl.prizes) : e.prizePaise;
    return Json{{"user_id", e.userId},
                {"username", e.username},
                {"score", e.score},
                {"rank", e.rank},
                {"status", final ? "COMPLETED" : "PENDING"},
                {"amount", Amount::WireText(prize)},
                {"entry_no", e.entryNo},
                {"profile_pic", e.profilePic}};
}

}  // namespace

namespace {

// Makes three store lookups for every tournament, so the cost of a page grows with its length. A
// user without entries gets rank 0, otherwise the rank of the first entry UserBoard returns. The
// amount of 0.0 stays unless TournamentHistory replaces it.
Json TournamentJson(TournamentStore& store, const TournamentRecord& t, int64_t userId, int offsetMinutes) {
    auto own = store.UserBoard(t.id, userId);
    return Json{{"id", t.id},
                {"template_id", std::to_string(t.tmpl.id)},
                {"start_date", DisplayDate(t.startAtMs, offsetMinutes)},
                {"end_date", DisplayDate(t.endAtMs, offsetMinutes)},
                {"start_time", t.startAtMs},
                {"end_time", t.endAtMs},
                {"status", PublicStatus(t)},
                {"available_entries", std::max(0, t.tmpl.totalEntries - store.CountedEntries(t.id))},
                {"max_entries_per_user", t.tmpl.maxEntriesPerUser},
                {"first_prize", Rupees(TournamentStore::PrizeForRank(1, t.tmpl.prizes))},
                {"amount", 0.0},
                {"played_entries", store.UserEntries(t.id, userId)},
                {"rank", own.empty() ? 0 : own.front().rank},
                {"time_extended", t.TimeExtended()},
                {"template", TemplateJson(t.tmpl)}};
}

}  // namespace

void RestService::TournamentList(Call& call) {
    // Clamped as a 64-bit value before the cast, so a huge page number cannot wrap into a valid
    // one; negative pages become 0.
    const int page = static_cast<int>(std::clamp<int64_t>(IntField(call.body, "page"), 0, MaxPage));
    Json list = Json::array();
    for (const auto& t : tournaments_.ListPage(clock_(), page, ListPageSize, config_.tournamentListKeepMs))
        list.push_back(TournamentJson(tournaments_, t, call.user->id, config_.utcOffsetMinutes));
    call.Ok(Json{{"tournaments", list}});
}

// Adds a block to an answer that another operation has already prepared, and does nothing if that
// answer has no data object. The status is tested after the page of three is fetched, so fewer
// than three may be added.
void RestService::PromoteTournaments(Call& call) {
    constexpr int Promoted = 3;
    RestJson promoted = RestJson::array();
    for (const auto& t : tournaments_.ListPage(clock_(), 0, Promoted, 0))
        if (t.status == "LIVE")
            promoted.push_back(TournamentJson(tournaments_, t, call.user->id, config_.utcOffsetMinutes));
    if (call.hasData && call.data.is_object()) call.data["promoted_tournament"] = std::move(promoted);
}

// The order matters: the tournament and its battle must exist, the general and then the
// tournament's own refusals are checked, and a token is issued last. An unknown tournament or a
// busy store fails the call, while refusals by the tournament or for lack of balance succeed with
// can_play false.
void RestService::TournamentJoin(Call& call) {
    const int64_t id = IntField(call.body, "tournament_id");
    // The bound keeps the cast to int exact; ids outside it are treated like unknown tournaments.
    auto t = id > 0 && id < 1'000'000'000 ? tournaments_.Find(static_cast<int>(id)) : std::nullopt;
    auto battle = t ? store_.FindBattle(t->battleId) : std::nullopt;
    if (!battle) return call.Fail("This tournament is not available", "TOURNAMENT_NOT_FOUND");
    if (RefusesEntry(call, *battle)) return;
    const int64_t now = clock_();
    // Filled with an empty token and zero amounts up front, so a refusal carries the same fields
    // as a success.
    Json data{{"socket_url", WsUrl("/game")},
              {"token", ""},
              {"from_main", 0.0},
              {"from_win", 0.0},
              {"from_bonus", 0.0},
              {"from_cashback", 0.0},
              {"room_id", "0"},
              {"room_size", battle->roomSize},
              {"game_id", std::to_string(battle->gameId)}};
    // Refusals still answer with the tournament, so the page keeps its details and leaderboard.
    auto refuse = [&](const std::string& why) {
        // Moves data away on its last line, so a caller must return right after it.
        data["tournament_info"] = TournamentJson(tournaments_, *t, call.user->id, config_.utcOffsetMinutes);
        data["can_play"] = false;
        data["message"] = why;
        call.Ok(std::move(data), why);
    };
    if (auto refusal = tournaments_.EntryRefusal(*t, call.user->id, now)) return refuse(*refusal);
    // As for battles the fee is only quoted here; the game socket takes it when the entry starts.
    store_.CloseExpiredTokens(now);
    // The plain token goes out in this answer while IssueEntry receives just its SHA-256; the
    // token cannot be recovered from the digest later.
    std::string token = Secrets::RandomHex(32);
    bool busy = false;
    auto split = store_.IssueEntry(call.user->id, *battle, Digest::Sha256Hex(token),
                                   now + config_.gameTokenTtlMs, now, &busy);
    // Must be tested before split, or a busy store that yields no split would be reported to the
    // user as a lack of money.
    if (busy) return call.Fail("The game could not be started just now, please try again", "SERVICE_BUSY");
    if (!split) return refuse("Insufficient balance, please add money to play");
    data["token"] = token;
    data["from_main"] = Rupees(split->fromMainPaise);
    data["from_win"] = Rupees(split->fromWinPaise);
    data["from_bonus"] = Rupees(split->fromBonusPaise);
    data["from_cashback"] = Rupees(split->fromCashbackPaise);
    // Built after the entry was issued, so its counts are read from the store as it stands then.
    data["tournament_info"] = TournamentJson(tournaments_, *t, call.user->id, config_.utcOffsetMinutes);
    data["can_play"] = true;
    data["message"] = "";
    call.Ok(std::move(data));
}

void RestService::TournamentLeaderboard(Call& call) {
    const int64_t id = IntField(call.body, "tournament_id");
    const int page = static_cast<int>(std::clamp<int64_t>(IntField(call.body, "page"), 0, MaxPage));
    auto t = id > 0 && id < 1'000'000'000 ? tournaments_.Find(static_cast<int>(id)) : std::nullopt;
    if (!t) return call.Fail("This tournament is not available", "TOURNAMENT_NOT_FOUND");
    bool hasMore = false;
    Json users = Json::array();
    // The store sets hasMore through the pointer, which spares the client a request for an empty
    // last page.
    for (const auto& e : tournaments_.Leaderboard(t->id, page, BoardPageSize, &hasMore))
        users.push_back(EntryJson(e, *t));
    // The user's own entries lead the first page only.
    Json own = Json::array();
    if (page == 0)
        for (const auto& e : tournaments_.UserBoard(t->id, call.user->id)) own.push_back(EntryJson(e, *t));
    call.Ok(Json{{"user", own}, {"users", users}, {"has_more", hasMore}});
}

void RestService::TournamentHistory(Call& call) {
    const int page = static_cast<int>(std::clamp<int64_t>(IntField(call.body, "page"), 0, MaxPage));
    bool hasMore = false;
    Json history = Json::array();
    for (const auto& play : tournaments_.History(call.user->id, page, ListPageSize, &hasMore)) {
        Json info = TournamentJson(tournaments_, play.tournament, call.user->id, config_.utcOffsetMinutes);
        // These replace the general values with those of the user's play: what was won in place of
        // 0.0, and the entries and best rank the history record holds.
        info["amount"] = Rupees(play.wonPaise);
        info["played_entries"] = play.playedEntries;
        info["rank"] = play.bestRank;
        history.push_back(std::move(info));
    }
    call.Ok(Json{{"history", history}, {"has_more", hasMore}});
}

}  // namespace Kelmir::Server
