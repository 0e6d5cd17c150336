// Tournaments, their entries, ranking and payout on SQLite.
#include "server/store/tournament_store.h"

#include <algorithm>
#include <sstream>

#include "common/amount_text.h"
#include "engine/core/log.h"
#include "server/store/notification_store.h"

namespace Kelmir::Server {

using Engine::Log;

namespace {

// ReadTournament reads these by position, so the order here and the indexes there must change
// together. The template's columns start at index 7.
constexpr const char* TournamentColumns =
    "t.id, t.battle_id, t.start_at, t.end_at, t.scheduled_end_at, t.status, t.dice_stack, p.id, p.name, "
    "p.tag, p.entry_fee_paise, p.allowed_bonus_paise, p.prize_pool_paise, p.total_entries, "
    "p.max_entries_per_user, p.total_winners, p.duration_ms, p.extra_time_ms, p.repeat_every_ms";

// Must keep the same order as the template part of TournamentColumns, because ReadTemplate reads
// both and differs only in the index it starts from.
constexpr const char* TemplateColumns =
    "p.id, p.name, p.tag, p.entry_fee_paise, p.allowed_bonus_paise, p.prize_pool_paise, p.total_entries, "
    "p.max_entries_per_user, p.total_winners, p.duration_ms, p.extra_time_ms, p.repeat_every_ms";

// An entry that holds its place: finished, or its match is running on a redeemed, open token.
constexpr const char* CountedEntry =
    "(e.finished = 1 OR EXISTS (SELECT 1 FROM game_tokens g WHERE g.token_hash = e.token_hash AND "
    "g.redeemed = 1 AND g.closed = 0))";

// The stored form of a dice stack: {3, 5, 6} becomes "3,5,6" and an empty list becomes empty text.
// SplitInts reads it back.
std::string JoinInts(const std::vector<int>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + std::to_string(values[i]);
    return text;
}

// Reverses JoinInts. A piece that does not start with a number, or is out of int range, is dropped
// and the rest are kept, so "3,x,6" gives 3 and 6.
std::vector<int> SplitInts(const std::string& text) {
    std::vector<int> values;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        try {
            values.push_back(std::stoi(item));
        } catch (...) {
        }
    }
    return values;
}

// `at` is the column of the template's id: 0 when templates are queried alone, 7 behind a
// tournament's own columns. The prizes are not in the row, so callers add them from Prizes.
TournamentTemplateRecord ReadTemplate(const DbRow& r, size_t at) {
    TournamentTemplateRecord p;
    p.id = static_cast<int>(r.Int(at));
    p.name = r.Text(at + 1);
    p.tag = r.Text(at + 2);
    p.entryFeePaise = r.Int(at + 3);
    p.allowedBonusPaise = r.Int(at + 4);
    p.prizePoolPaise = r.Int(at + 5);
    p.totalEntries = static_cast<int>(r.Int(at + 6));
    p.maxEntriesPerUser = static_cast<int>(r.Int(at + 7));
    p.totalWinners = static_cast<int>(r.Int(at + 8));
    p.durationMs = r.Int(at + 9);
    p.extraTimeMs = r.Int(at + 10);
    p.repeatEveryMs = r.Int(at + 11);
    return p;
}

TournamentRecord ReadTournament(const DbRow& r) {
    TournamentRecord t;
    t.id = static_cast<int>(r.Int(0));
    t.battleId = static_cast<int>(r.Int(1));
    t.startAtMs = r.Int(2);
    t.endAtMs = r.Int(3);
    t.scheduledEndAtMs = r.Int(4);
    t.status = r.Text(5);
    t.diceStack = SplitInts(r.Text(6));
    t.tmpl = ReadTemplate(r, 7);
    return t;
}

// ReadEntry depends on this order. COALESCE is needed because the board queries use a LEFT JOIN,
// which gives NULL user columns when an entry has no user row.
constexpr const char* EntryColumns =
    "e.id, e.tournament_id, e.user_id, COALESCE(u.username, ''), COALESCE(u.profile_pic, ''), e.entry_no, "
    "e.score, e.rank, e.prize_paise, e.paid";

TournamentEntryRecord ReadEntry(const DbRow& r) {
    TournamentEntryRecord e;
    e.id = r.Int(0);
    e.tournamentId = static_cast<int>(r.Int(1));
    e.userId = r.Int(2);
    // A missing or blank username is shown as "Player" plus the user id, for example "Player42".
    e.username = r.Text(3).empty() ? "Player" + std::to_string(e.userId) : r.Text(3);
    e.profilePic = r.Text(4);
    e.entryNo = static_cast<int>(r.Int(5));
    e.score = static_cast<int>(r.Int(6));
    e.rank = static_cast<int>(r.Int(7));
    e.prizePaise = r.Int(8);
    e.paid = r.Int(9) != 0;
    return e;
}

}  // namespace

// ---- Templates ----

bool TournamentStore::PutTemplate(const TournamentTemplateRecord& p) {
    Transaction tx(db_);
    if (!tx.Active()) return false;
    // Writes the template by id, new or existing, then clears its prize rows so the loop below
    // replaces the whole table. Without the delete, each save would add the ranges again and ranks
    // dropped from the template would keep paying.
    if (!db_.Execute(
            "INSERT INTO tournament_templates (id, name, tag, entry_fee_paise, allowed_bonus_paise, "
            "prize_pool_paise, total_entries, max_entries_per_user, total_winners, duration_ms, "
            "extra_time_ms, "
            "repeat_every_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12) ON CONFLICT(id) DO "
            "UPDATE SET name = ?2, tag = ?3, entry_fee_paise = ?4, allowed_bonus_paise = ?5, "
            "prize_pool_paise "
            "= ?6, total_entries = ?7, max_entries_per_user = ?8, total_winners = ?9, duration_ms = ?10, "
            "extra_time_ms = ?11, repeat_every_ms = ?12",
            {int64_t{p.id}, p.name, p.tag, p.entryFeePaise, p.allowedBonusPaise, p.prizePoolPaise,
             int64_t{p.totalEntries}, int64_t{p.maxEntriesPerUser}, int64_t{p.totalWinners}, p.durationMs,
             p.extraTimeMs, p.repeatEveryMs}) ||
        !db_.Execute("DELETE FROM tournament_prizes WHERE template_id = ?1", {int64_t{p.id}}))
        return false;
    // The ids carried in `p.prizes` are not written, so a saved template's prizes should be read
    // again before their ids are used. A failure here returns before the commit.
    for (const auto& prize : p.prizes)
        if (!db_.Execute("INSERT INTO tournament_prizes (template_id, rank_from, rank_to, amount_paise) "
                         "VALUES (?1, ?2, "
                         "?3, ?4)",
                         {int64_t{p.id}, int64_t{prize.rankFrom}, int64_t{prize.rankTo}, prize.amountPaise}))
            return false;
    return tx.Commit();
}

// The order matters to PrizeForRank, which takes the first range that holds a rank: with
// overlapping ranges, the one that starts lower wins, then the lower id.
std::vector<TournamentPrize> TournamentStore::Prizes(int templateId) {
    std::vector<TournamentPrize> out;
    for (const auto& r : db_.Query("SELECT id, rank_from, rank_to, amount_paise FROM tournament_prizes WHERE "
                                   "template_id = ?1 ORDER "
                                   "BY rank_from, id",
                                   {int64_t{templateId}}))
        out.push_back(
            {static_cast<int>(r.Int(0)), static_cast<int>(r.Int(1)), static_cast<int>(r.Int(2)), r.Int(3)});
    return out;
}

std::optional<TournamentTemplateRecord> TournamentStore::FindTemplate(int id) {
    auto row = db_.QueryOne(
        std::string("SELECT ") + TemplateColumns + " FROM tournament_templates p WHERE p.id = ?1",
        {int64_t{id}});
    if (!row) return std::nullopt;
    auto p = ReadTemplate(*row, 0);
    p.prizes = Prizes(p.id);
    return p;
}

std::vector<TournamentTemplateRecord> TournamentStore::Templates() {
    std::vector<TournamentTemplateRecord> out;
    for (const auto& r :
         db_.Query(std::string("SELECT ") + TemplateColumns + " FROM tournament_templates p ORDER BY p.id")) {
        out.push_back(ReadTemplate(r, 0));
        out.back().prizes = Prizes(out.back().id);
    }
    return out;
}

// ---- Tournaments ----

std::optional<int> TournamentStore::Create(int templateId, int64_t startAtMs,
                                           const std::vector<int>& diceStack) {
    auto p = FindTemplate(templateId);
    if (!p) return std::nullopt;
    Transaction tx(db_);
    if (!tx.Active()) return std::nullopt;
    // Stored as both end_at and scheduled_end_at, so a new tournament is not extended. Extend
    // later moves end_at alone.
    const int64_t end = startAtMs + p->durationMs;
    // The battle id is fixed once the tournament's own id is known.
    if (!db_.Execute(
            "INSERT INTO tournaments (template_id, battle_id, start_at, end_at, scheduled_end_at, status, "
            "dice_stack) VALUES (?1, -1, ?2, ?3, ?3, 'LIVE', ?4)",
            {int64_t{templateId}, startAtMs, end, JoinInts(diceStack)}))
        return std::nullopt;
    // Must be read before any other insert on this connection replaces the value.
    const int id = static_cast<int>(db_.LastInsertId());
    BattleRecord battle;
    // Tournament 12 gets battle 1000012. Ids start at 1 in use, which fits IsEntryBattle's strict
    // comparison with the base.
    battle.id = EntryBattleBase + id;
    battle.gameId = 4;
    battle.roomSize = 1;
    battle.name = "Tournament " + p->name;
    battle.entryFeePaise = p->entryFeePaise;
    battle.allowedBonusPaise = p->allowedBonusPaise;
    // A match pays nothing by itself: the prizes come from the leaderboard at the close.
    battle.winAmountsPaise = {0};
    // The row was inserted with battle_id -1, which FindByBattle never looks up. The battle and
    // the link to it are committed together with the tournament, so no tournament is left without
    // its battle.
    if (!store_.PutBattle(battle) ||
        !db_.Execute("UPDATE tournaments SET battle_id = ?2 WHERE id = ?1",
                     {int64_t{id}, int64_t{battle.id}}) ||
        !tx.Commit())
        return std::nullopt;
    Log::Info("Tournaments: " + p->name + " #" + std::to_string(id) + " open");
    return id;
}

// Takes the first row of ListWhere, so a clause that can match several rows needs an ORDER BY to
// make the choice definite, as Latest does.
std::optional<TournamentRecord> TournamentStore::FindWhere(const std::string& where,
                                                           const std::vector<DbValue>& params) {
    auto rows = ListWhere(where, params);
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

// The clause is joined to the SQL as it stands, so it should be fixed text with values passed
// through `params`. It can use the aliases t for the tournament and p for its template. The join
// leaves out a tournament whose template row is gone.
std::vector<TournamentRecord> TournamentStore::ListWhere(const std::string& whereAndOrder,
                                                         const std::vector<DbValue>& params) {
    std::vector<TournamentRecord> out;
    for (const auto& r : db_.Query(
             std::string("SELECT ") + TournamentColumns +
                 " FROM tournaments t JOIN tournament_templates p ON p.id = t.template_id " + whereAndOrder,
             params)) {
        out.push_back(ReadTournament(r));
        // One further query per tournament, made here so that every record carries the prize table
        // FreezeResults needs.
        out.back().tmpl.prizes = Prizes(out.back().tmpl.id);
    }
    return out;
}

std::optional<TournamentRecord> TournamentStore::Find(int id) {
    return FindWhere("WHERE t.id = ?1", {int64_t{id}});
}

std::optional<TournamentRecord> TournamentStore::FindByBattle(int battleId) {
    // A lobby battle's id is turned away without touching the database.
    if (!IsEntryBattle(battleId)) return std::nullopt;
    return FindWhere("WHERE t.battle_id = ?1", {int64_t{battleId}});
}

std::optional<TournamentRecord> TournamentStore::FindByToken(const std::string& tokenHash) {
    auto row = db_.QueryOne("SELECT battle_id FROM game_tokens WHERE token_hash = ?1", {tokenHash});
    if (!row) return std::nullopt;
    // A token of an ordinary battle is found but still gives an empty result, because FindByBattle
    // rejects its battle id.
    return FindByBattle(static_cast<int>(row->Int(0)));
}

std::vector<TournamentRecord> TournamentStore::ListPage(int64_t nowMs, int page, int pageSize,
                                                        int64_t keepMs) {
    // A negative page becomes the first one, and the page size is held to 1 to 100, so 0 reads one
    // row and 500 reads 100.
    page = std::max(page, 0);
    pageSize = std::clamp(pageSize, 1, 100);
    // Negating end_at puts the latest end first among tournaments that are not live, while live
    // ones sort by the soonest end. One in PAYING is listed however long ago it ended, since the
    // age test applies to COMPLETED only. The id settles equal ends, so pages keep a steady order.
    return ListWhere(
        "WHERE t.start_at <= ?1 AND (t.status <> 'COMPLETED' OR t.end_at > ?1 - ?2) ORDER BY CASE WHEN "
        "t.status = 'LIVE' THEN 0 ELSE 1 END, CASE WHEN t.status = 'LIVE' THEN t.end_at ELSE -t.end_at END, "
        "t.id LIMIT ?3 OFFSET ?4",
        {nowMs, keepMs, int64_t{pageSize}, int64_t{page} * pageSize});
}

std::optional<TournamentRecord> TournamentStore::Latest(int templateId) {
    return FindWhere("WHERE t.template_id = ?1 ORDER BY t.start_at DESC, t.id DESC LIMIT 1",
                     {int64_t{templateId}});
}

std::vector<TournamentRecord> TournamentStore::Due(int64_t nowMs) {
    // Compares end_at, not the scheduled end, so an extended tournament stops being due until its
    // new end arrives.
    return ListWhere("WHERE t.status = 'LIVE' AND t.end_at <= ?1 ORDER BY t.end_at, t.id", {nowMs});
}

std::vector<TournamentRecord> TournamentStore::Paying() {
    return ListWhere("WHERE t.status = 'PAYING' ORDER BY t.end_at, t.id", {});
}

bool TournamentStore::Extend(int tournamentId, int64_t newEndAtMs) {
    int changed = 0;
    // The end can only move forward, and only while the tournament is LIVE. The changed count
    // turns an update that matched no row into false, so repeating the same extension also reports
    // false. scheduled_end_at stays put, which keeps entries closed during the extra time.
    return db_.Execute("UPDATE tournaments SET end_at = ?2 WHERE id = ?1 AND status = 'LIVE' AND end_at < ?2",
                       {int64_t{tournamentId}, newEndAtMs}, &changed) &&
           changed == 1;
}

// ---- Entries ----

int TournamentStore::CountedEntries(int tournamentId) {
    // Counted from the entry rows and token states each time, with no stored total to maintain. An
    // unfinished entry whose token has been closed drops out by itself and frees its place.
    auto row = db_.QueryOne(
        std::string("SELECT COUNT(*) FROM tournament_entries e WHERE e.tournament_id = ?1 AND ") +
            CountedEntry,
        {int64_t{tournamentId}});
    return row ? static_cast<int>(row->Int(0)) : 0;
}

int TournamentStore::UserEntries(int tournamentId, int64_t userId) {
    auto row =
        db_.QueryOne(std::string("SELECT COUNT(*) FROM tournament_entries e WHERE e.tournament_id = ?1 AND "
                                 "e.user_id = ?2 AND ") +
                         CountedEntry,
                     {int64_t{tournamentId}, userId});
    return row ? static_cast<int>(row->Int(0)) : 0;
}

// The checks run from the widest reason to the most personal one, and the first that applies is
// the text returned. The two counting queries come last, so they are skipped when the time or
// status already refuses.
std::optional<std::string> TournamentStore::EntryRefusal(const TournamentRecord& t, int64_t userId,
                                                         int64_t nowMs) {
    if (t.status != "LIVE" || nowMs >= t.endAtMs) return std::string("This tournament has ended");
    // Reached between the scheduled end and an extended end: matches already running may finish
    // then, but nobody new may enter.
    if (nowMs >= t.scheduledEndAtMs) return std::string("Entries for this tournament have closed");
    if (nowMs < t.startAtMs) return std::string("This tournament has not started yet");
    if (CountedEntries(t.id) >= t.tmpl.totalEntries) return std::string("This tournament is full");
    if (UserEntries(t.id, userId) >= t.tmpl.maxEntriesPerUser) {
        const int n = t.tmpl.maxEntriesPerUser;
        return "You have played all " + std::to_string(n) + (n == 1 ? " entry" : " entries") +
               " of this tournament";
    }
    return std::nullopt;
}

bool TournamentStore::AddEntry(const TournamentRecord& t, int64_t userId, const std::string& tokenHash,
                               int64_t nowMs) {
    // Checked again here because places can fill between the offer and the redemption. The token
    // is already redeemed, but its entry row does not exist yet, so the counts do not include the
    // entry being added.
    if (auto refusal = EntryRefusal(t, userId, nowMs)) {
        Log::Warning("Tournaments: entry of user " + std::to_string(userId) + " to #" + std::to_string(t.id) +
                     " refused: " + *refusal);
        return false;
    }
    // Follows the entries that count, so a user with two counted entries gets number 3.
    const int entryNo = UserEntries(t.id, userId) + 1;
    return db_.Execute(
        "INSERT INTO tournament_entries (tournament_id, user_id, entry_no, token_hash, created_at) VALUES "
        "(?1, "
        "?2, ?3, ?4, ?5)",
        {int64_t{t.id}, userId, int64_t{entryNo}, tokenHash, nowMs});
}

bool TournamentStore::FinishEntry(const std::string& tokenHash, int score, bool placed, int64_t nowMs) {
    // Only an unfinished entry is found, so reporting the same match twice fails here and leaves
    // the first score standing.
    auto row = db_.QueryOne(
        "SELECT tournament_id FROM tournament_entries WHERE token_hash = ?1 AND finished = 0", {tokenHash});
    if (!row) return false;
    const int tournamentId = static_cast<int>(row->Int(0));
    int changed = 0;
    // The condition on finished is repeated so that the update itself decides whether this call
    // finished the entry. A negative score is stored as 0, which Rerank relies on.
    if (!db_.Execute(
            "UPDATE tournament_entries SET finished = 1, placed = ?2, score = ?3, finished_at = ?4 WHERE "
            "token_hash = ?1 AND finished = 0",
            {tokenHash, int64_t{placed ? 1 : 0}, int64_t{std::max(score, 0)}, nowMs}, &changed) ||
        changed != 1)
        return false;
    // The new score can move other entries, so the whole board is ranked again. A failure must
    // make the caller abandon its transaction, as the entry is already marked finished.
    return Rerank(tournamentId);
}

bool TournamentStore::Rerank(int tournamentId) {
    // Unplaced entries are left out and keep the rank they have. Within one score, the time
    // finished and then the id fix the order of rows but not the rank.
    auto rows = db_.Query(
        "SELECT id, score, rank FROM tournament_entries WHERE tournament_id = ?1 AND finished = 1 AND placed "
        "= 1 "
        "ORDER BY score DESC, finished_at, id",
        {int64_t{tournamentId}});
    int rank = 0;
    // No stored score is below 0, so -1 differs from the first row's score and that row takes rank
    // 1.
    int64_t lastScore = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int64_t score = rows[i].Int(1);
        // The rank is the position of the first row with this score: 90, 80, 80, 70 gives 1, 2, 2,
        // 4.
        if (score != lastScore) rank = static_cast<int>(i) + 1;
        lastScore = score;
        // Rows already holding the right rank are not written, so a new last place costs one
        // update however long the board is.
        if (rows[i].Int(2) == rank) continue;
        if (!db_.Execute("UPDATE tournament_entries SET rank = ?2 WHERE id = ?1",
                         {rows[i].Int(0), int64_t{rank}}))
            return false;
    }
    return true;
}

bool TournamentStore::EntriesInPlay(int tournamentId) {
    // Requires an open, redeemed token as well as an unfinished entry. An entry whose token was
    // closed without a result therefore does not hold up the close.
    return db_
        .QueryOne(
            "SELECT 1 FROM tournament_entries e JOIN game_tokens g ON g.token_hash = e.token_hash WHERE "
            "e.tournament_id = ?1 AND e.finished = 0 AND g.redeemed = 1 AND g.closed = 0 LIMIT 1",
            {int64_t{tournamentId}})
        .has_value();
}

// ---- Leaderboard ----

std::vector<TournamentEntryRecord> TournamentStore::Leaderboard(int tournamentId, int page, int pageSize,
                                                                bool* hasMore) {
    page = std::max(page, 0);
    pageSize = std::clamp(pageSize, 1, 100);
    // Asks for one row more than the page to learn whether another follows: a page size of 20
    // reads up to 21 rows. The offset uses the real page size, so the extra row appears again as
    // the first of the next page.
    auto rows = db_.Query(std::string("SELECT ") + EntryColumns +
                              " FROM tournament_entries e LEFT JOIN users u ON u.id = e.user_id WHERE "
                              "e.tournament_id = ?1 AND e.finished = 1 AND e.placed = 1 ORDER BY e.rank, "
                              "e.finished_at, e.id LIMIT ?2 OFFSET ?3",
                          {int64_t{tournamentId}, int64_t{pageSize + 1}, int64_t{page} * pageSize});
    if (hasMore) *hasMore = static_cast<int>(rows.size()) > pageSize;
    // Drops the extra row, which was read only to set `hasMore`.
    if (static_cast<int>(rows.size()) > pageSize) rows.resize(static_cast<size_t>(pageSize));
    std::vector<TournamentEntryRecord> out;
    for (const auto& r : rows) out.push_back(ReadEntry(r));
    return out;
}

std::vector<TournamentEntryRecord> TournamentStore::UserBoard(int tournamentId, int64_t userId) {
    std::vector<TournamentEntryRecord> out;
    // Unplaced entries are absent here although History counts them as played. The ranks are those
    // of the whole board, not positions among the user's own entries.
    for (const auto& r :
         db_.Query(std::string("SELECT ") + EntryColumns +
                       " FROM tournament_entries e LEFT JOIN users u ON u.id = e.user_id WHERE "
                       "e.tournament_id = ?1 AND e.user_id = ?2 AND e.finished = 1 AND e.placed "
                       "= 1 ORDER BY e.rank, e.finished_at, e.id",
                   {int64_t{tournamentId}, userId}))
        out.push_back(ReadEntry(r));
    return out;
}

std::optional<TournamentEntryRecord> TournamentStore::Best(int tournamentId) {
    bool more = false;
    // When several entries share first place, this is the one that finished first.
    auto top = Leaderboard(tournamentId, 0, 1, &more);
    if (top.empty()) return std::nullopt;
    return top.front();
}

int64_t TournamentStore::PrizeForRank(int rank, const std::vector<TournamentPrize>& prizes) {
    // Both ends of a range are included, and the first match wins.
    for (const auto& p : prizes)
        if (rank >= p.rankFrom && rank <= p.rankTo) return p.amountPaise;
    return 0;
}

std::vector<int64_t> TournamentStore::SplitPrizes(const std::vector<int>& ranks,
                                                  const std::vector<TournamentPrize>& prizes) {
    // `ranks` must be in board order with equal ranks side by side, because each pass handles one
    // run of equal values. The result lines up with it index by index.
    std::vector<int64_t> out(ranks.size(), 0);
    for (size_t i = 0; i < ranks.size();) {
        size_t j = i;
        while (j < ranks.size() && ranks[j] == ranks[i]) ++j;
        const int64_t tied = static_cast<int64_t>(j - i);
        int64_t pool = 0;
        // A tied group takes the prizes of all the places it fills: two entries at rank 2 pool
        // ranks 2 and 3. Places beyond the prize table add 0, so a tie across its end shares what
        // is left.
        for (int64_t k = 0; k < tied; ++k) pool += PrizeForRank(ranks[i] + static_cast<int>(k), prizes);
        // The remainder goes out one paisa each from the front of the group: 81 between two gives
        // 41 and 40. The shares add up to exactly the pool.
        for (size_t k = i; k < j; ++k)
            out[k] = pool / tied + (static_cast<int64_t>(k - i) < pool % tied ? 1 : 0);
        i = j;
    }
    return out;
}

// ---- Close and payout ----

bool TournamentStore::FreezeResults(int tournamentId) {
    auto t = Find(tournamentId);
    if (!t) return false;
    Transaction tx(db_);
    // Ranking inside the same transaction ensures that the prizes are worked out from the ranks
    // that are frozen with them.
    if (!tx.Active() || !Rerank(tournamentId)) return false;
    // Within a rank this must be the order of finishing, since SplitPrizes gives the spare paise
    // to the first rows of a tie. Its results are matched to these rows by index.
    auto rows = db_.Query(
        "SELECT id, rank FROM tournament_entries WHERE tournament_id = ?1 AND finished = 1 AND placed = 1 "
        "ORDER "
        "BY rank, finished_at, id",
        {int64_t{tournamentId}});
    std::vector<int> ranks;
    for (const auto& r : rows) ranks.push_back(static_cast<int>(r.Int(1)));
    auto prizes = SplitPrizes(ranks, t->tmpl.prizes);
    // Entries without a prize are not written. PayPrizes and Complete look only at amounts above
    // 0.
    for (size_t i = 0; i < rows.size(); ++i)
        if (prizes[i] > 0 && !db_.Execute("UPDATE tournament_entries SET prize_paise = ?2 WHERE id = ?1",
                                          {rows[i].Int(0), prizes[i]}))
            return false;
    int changed = 0;
    // Only a LIVE tournament can be frozen. If it has already moved on, no row changes and the
    // function returns before the commit, so the prizes written above do not replace those being
    // paid.
    if (!db_.Execute("UPDATE tournaments SET status = 'PAYING' WHERE id = ?1 AND status = 'LIVE'",
                     {int64_t{tournamentId}}, &changed) ||
        changed != 1)
        return false;
    return tx.Commit();
}

int TournamentStore::PayPrizes(int tournamentId, int limit, int64_t nowMs) {
    auto t = Find(tournamentId);
    if (!t || t->status != "PAYING") return 0;
    // Takes the next unpaid prizes, best rank first, at least one even for a limit of 0. Paid
    // entries drop out of the query, so repeated calls work through the list with no stored
    // position.
    auto rows = db_.Query(
        "SELECT id, user_id, prize_paise, rank FROM tournament_entries WHERE tournament_id = ?1 AND paid = 0 "
        "AND "
        "prize_paise > 0 ORDER BY rank, id LIMIT ?2",
        {int64_t{tournamentId}, int64_t{std::max(limit, 1)}});
    int paid = 0;
    for (const auto& r : rows) {
        const int64_t entryId = r.Int(0), userId = r.Int(1), prize = r.Int(2);
        // Names the prize in the ledger, for example "tournament:7 entry:31", so two prizes of one
        // user stay distinct.
        const std::string ref =
            "tournament:" + std::to_string(tournamentId) + " entry:" + std::to_string(entryId);
        // Opened inside the loop so that each prize commits alone. If a later one fails, the call
        // returns -1, but the earlier ones stay paid and the next call leaves them out.
        Transaction tx(db_);
        int changed = 0;
        // The paid mark and the credit land together: a retry finds the mark and pays nothing.
        if (!tx.Active() || !db_.Execute("UPDATE tournament_entries SET paid = 1 WHERE id = ?1 AND paid = 0",
                                         {entryId}, &changed))
            return -1;
        // The entry was marked paid after the list was read, so it is passed over without a
        // credit.
        if (changed != 1) continue;
        // Credit, win count, notification and commit must all succeed for the prize to count. Rank
        // 1 also raises the user's tournament_won, so everyone tied for first with a prize gets
        // it.
        if (!store_.Credit(userId, Bucket::Win, prize, "WINNINGS", ref, nowMs) ||
            (r.Int(3) == 1 &&
             !db_.Execute("UPDATE users SET tournament_won = tournament_won + 1 WHERE id = ?1", {userId})) ||
            !NotificationStore(db_).Add(userId, "tournament-prize:" + std::to_string(entryId),
                                        "You won \xE2\x82\xB9" + Amount::WireText(prize),
                                        "Your prize from " + t->tmpl.name + " is in your winnings.",
                                        "GAMEHISTORY", "", nowMs) ||
            !tx.Commit())
            return -1;
        ++paid;
    }
    return paid;
}

bool TournamentStore::Complete(int tournamentId) {
    // A tournament in which nobody won a prize passes this check at once.
    if (db_.QueryOne(
            "SELECT 1 FROM tournament_entries WHERE tournament_id = ?1 AND paid = 0 AND prize_paise > 0",
            {int64_t{tournamentId}}))
        return false;
    int changed = 0;
    // Only PAYING can become COMPLETED. A tournament still LIVE has no frozen prizes and would
    // pass the check above, so this condition is what stops it.
    return db_.Execute("UPDATE tournaments SET status = 'COMPLETED' WHERE id = ?1 AND status = 'PAYING'",
                       {int64_t{tournamentId}}, &changed) &&
           changed == 1;
}

// ---- History ----

std::vector<TournamentPlayRecord> TournamentStore::History(int64_t userId, int page, int pageSize,
                                                           bool* hasMore) {
    page = std::max(page, 0);
    pageSize = std::clamp(pageSize, 1, 100);
    // EXISTS gives one row per tournament however many entries the user played, so the page size
    // counts tournaments. As on the leaderboard, one extra row shows whether more follow.
    auto tournaments = ListWhere(
        "WHERE EXISTS (SELECT 1 FROM tournament_entries e WHERE e.tournament_id = t.id AND e.user_id = ?1 "
        "AND "
        "e.finished = 1) ORDER BY t.end_at DESC, t.id DESC LIMIT ?2 OFFSET ?3",
        {userId, int64_t{pageSize + 1}, int64_t{page} * pageSize});
    if (hasMore) *hasMore = static_cast<int>(tournaments.size()) > pageSize;
    if (static_cast<int>(tournaments.size()) > pageSize) tournaments.resize(static_cast<size_t>(pageSize));
    std::vector<TournamentPlayRecord> out;
    for (auto& t : tournaments) {
        TournamentPlayRecord play;
        // Unplaced entries count as played but not towards the best rank: the CASE gives NULL,
        // which MIN ignores, and a user who never placed gets 0. Only paid prizes are summed, so
        // the winnings can still grow while the tournament is PAYING.
        auto row = db_.QueryOne(
            "SELECT COUNT(*), COALESCE(MIN(CASE WHEN placed = 1 AND rank > 0 THEN rank END), 0), "
            "COALESCE(SUM(CASE WHEN paid = 1 THEN prize_paise ELSE 0 END), 0) FROM tournament_entries WHERE "
            "tournament_id = ?1 AND user_id = ?2 AND finished = 1",
            {int64_t{t.id}, userId});
        if (row) {
            play.playedEntries = static_cast<int>(row->Int(0));
            play.bestRank = static_cast<int>(row->Int(1));
            play.wonPaise = row->Int(2);
        }
        // Moved last, because the query above still needs the tournament's id.
        play.tournament = std::move(t);
        out.push_back(std::move(play));
    }
    return out;
}

// ---- Seeding ----

bool TournamentStore::SeedFinishedEntry(int tournamentId, int64_t userId, int score, int64_t nowMs) {
    auto t = Find(tournamentId);
    // An unknown tournament and a missing entry battle both end in the same false below.
    auto battle = t ? store_.FindBattle(t->battleId) : std::nullopt;
    if (!battle) return false;
    // The same road as a played entry: quote, redeem (the fee is taken), seat, settle, finish.
    const std::string serial = std::to_string(tournamentId) + "-" + std::to_string(userId) + "-" +
                               std::to_string(UserEntries(tournamentId, userId) + 1) + "-" +
                               std::to_string(nowMs);
    // The serial holds the user's next entry number and the time, so repeated seeding for one user
    // gives different tokens and rooms.
    const std::string hash = "seed-" + serial;
    const std::string room = "seed-room-" + serial;
    Transaction tx(db_);
    // The order matters: AddEntry expects a redeemed token and applies the normal limits, so
    // `nowMs` must lie within the tournament's entry period. A refusal returns before the commit,
    // and the fee is not taken.
    if (!tx.Active() || !store_.IssueEntry(userId, *battle, hash, nowMs + 60000, nowMs) ||
        !store_.RedeemToken(hash, userId, nowMs) || !AddEntry(*t, userId, hash, nowMs) ||
        !store_.BindTokenToRoom(hash, room))
        return false;
    Settlement settlement;
    settlement.roomId = room;
    settlement.battleId = battle->id;
    settlement.gameId = 4;
    settlement.startedAtMs = nowMs;
    settlement.endedAtMs = nowMs;
    settlement.seats.push_back({userId, "", 1, score, 0, hash});
    // FinishEntry opens no transaction of its own, so the settlement, the score and the new ranks
    // are committed together with the fee.
    if (!store_.SettleMatch(settlement, nowMs) || !FinishEntry(hash, score, true, nowMs)) return false;
    return tx.Commit();
}

}  // namespace Kelmir::Server
