// Seed data for a development service.
#include "server/api/dev_seed.h"

#include "engine/core/log.h"
#include "server/api/tournament_service.h"
#include "server/store/tournament_store.h"

namespace Kelmir::Server {

// Stores five battles for each of three games plus one single-seat entry. Ids are game * 100 +
// position, so game 2 gets 201 to 205; a sixth plan would become 206 without moving the others.
// There is no check for existing rows: PutBattle is called for every battle each time this runs.
void SeedBattles(Store& store) {
    struct Plan {
        int seats;
        int64_t feePaise;
        int64_t bonusPaise;
        std::vector<int64_t> prizes;
    };
    // A 15 % commission is kept from every paid pool.
    const Plan plans[] = {
        {2, 0, 0, {0}},         {2, 1000, 100, {1700}}, {4, 1000, 100, {2500, 900}},
        {2, 5000, 500, {8500}}, {4, 0, 0, {0}},
    };
    // Indexed by game id, which starts at 1, so slot 0 is only a filler.
    const char* modes[] = {"", "Classic", "Quick", "Move"};
    for (int game = 1; game <= 3; ++game) {
        int n = 0;
        for (const auto& p : plans) {
            ++n;
            BattleRecord b;
            b.id = game * 100 + n;
            b.gameId = game;
            b.roomSize = p.seats;
            b.entryFeePaise = p.feePaise;
            b.allowedBonusPaise = p.bonusPaise;
            b.winAmountsPaise = p.prizes;
            int64_t pool = p.feePaise * p.seats;
            int64_t paid = 0;
            for (int64_t prize : p.prizes) paid += prize;
            // The commission is whatever the prizes leave of the pool, not a computed percentage.
            // Four seats at 1000 paise make 4000, the prizes 2500 + 900 take 3400, and 600 stays,
            // which is 15 %. A plan with new fees needs prizes chosen to match.
            b.commissionPaise = pool - paid;
            // Whole rupees only, by integer division: a fee of 1000 paise in game 1 with two seats
            // reads "Classic ₹10 · 2 players".
            b.name = std::string(modes[game]) +
                     (p.feePaise == 0 ? " Free" : " ₹" + std::to_string(p.feePaise / 100)) + " · " +
                     std::to_string(p.seats) + " players";
            store.PutBattle(b);
        }
    }
    // A free tournament entry: one seat, played for a score against the clock.
    BattleRecord entry;
    entry.id = 401;
    entry.gameId = 4;
    entry.roomSize = 1;
    entry.winAmountsPaise = {0};
    entry.name = "Tournament Free · 1 player";
    store.PutBattle(entry);
}

// Each part has its own check against repeats: banners go in only when there are none at all,
// accounts are looked up one by one by mobile number. SeedTransactionHistory needs the first
// account made here, so it has to run afterwards.
void SeedDevelopmentData(Store& store, const std::string& publicUrl, int64_t nowMs) {
    SeedBattles(store);
    if (store.Banners().empty()) {
        store.AddBanner({"Play Ludo Classic", publicUrl + "/static/banners/classic.png", "BATTLELIST", "1"});
        store.AddBanner(
            {"Quick games, quick wins", publicUrl + "/static/banners/quick.png", "BATTLELIST", "2"});
        store.AddBanner({"How to play", publicUrl + "/static/banners/how_to_play.png", "URL",
                         publicUrl + "/static/pages/how_to_play.html"});
    }
    for (const auto& account : DevAccounts) {
        // An existing account is skipped whole, so a restart neither resets its profile nor
        // credits it a second time.
        if (store.FindUserByMobile(account.mobile)) continue;
        auto id = store.CreateUser(account.mobile, "ACTIVE", nowMs);
        if (!id) continue;
        store.UpdateProfile(*id, std::string(account.username), std::string(account.name), std::nullopt,
                            std::nullopt, std::nullopt);
        store.UpdateDevice(*id, "", "Maharashtra");
        store.Credit(*id, Bucket::Main, 100000, "DEPOSIT", "seed", nowMs);
        store.Credit(*id, Bucket::Bonus, 10000, "BONUS", "seed", nowMs);
        store.Credit(*id, Bucket::Cashback, 5000, "CASHBACK", "seed", nowMs);
        Engine::Log::Info(std::string("Seed: test account ") + account.mobile + " ready");
    }
    // The blocked account gets a profile and a state but no credits.
    if (!store.FindUserByMobile(DevBlockedAccount.mobile)) {
        if (auto id = store.CreateUser(DevBlockedAccount.mobile, "BLOCKED", nowMs)) {
            store.UpdateProfile(*id, std::string(DevBlockedAccount.username),
                                std::string(DevBlockedAccount.name), std::nullopt, std::nullopt,
                                std::nullopt);
            store.UpdateDevice(*id, "", "Maharashtra");
        }
    }
}

// Writes the rows straight into the ledger table with their own past timestamps. It does nothing
// if the first test account does not exist yet, if the count query gives no row, or if a single
// seed-history row is already there.
void SeedTransactionHistory(Store& store, int64_t nowMs) {
    auto user = store.FindUserByMobile(DevAccounts[0].mobile);
    if (!user) return;
    auto& db = store.Db();
    auto seeded = db.QueryOne("SELECT COUNT(*) FROM ledger WHERE user_id = ?1 AND ref LIKE 'seed-history%'",
                              {user->id});
    if (!seeded || seeded->Int(0) > 0) return;
    // One cycle of ten movements, oldest first; each bucket nets to zero over a cycle.
    const struct {
        const char* bucket;
        int64_t paise;
        const char* reason;
    } cycle[] = {{"MAIN", 4000, "DEPOSIT"},    {"MAIN", -1000, "ENTRY_FEE"}, {"WIN", 1800, "WINNINGS"},
                 {"MAIN", -1000, "ENTRY_FEE"}, {"BONUS", 500, "BONUS"},      {"BONUS", -500, "ENTRY_FEE"},
                 {"MAIN", -1000, "ENTRY_FEE"}, {"WIN", 1800, "WINNINGS"},    {"MAIN", -1000, "ENTRY_FEE"},
                 {"WIN", -3600, "ENTRY_FEE"}};
    // Six hours between rows: 500 rows reach back 3000 hours, or 125 days.
    constexpr int64_t StepMs = 6LL * 60 * 60 * 1000;
    // One transaction spans all rows, because the check above takes even one row as a finished
    // history. A failed insert returns before Commit is reached.
    Transaction tx(db);
    // The count has to stay a multiple of the ten-row cycle, or the last partial cycle leaves a
    // bucket with a sum other than zero. Now 500 rows make 50 full cycles.
    for (int i = 0; i < DevHistoryTransactions; ++i) {
        const auto& move = cycle[i % 10];
        // Row 0 lies 125 days back and row 499 six hours back. Inserting oldest first makes ids
        // and times rise together, which the wallet list relies on when it sorts and pages by id.
        const int64_t at = nowMs - static_cast<int64_t>(DevHistoryTransactions - i) * StepMs;
        if (!db.Execute("INSERT INTO ledger (user_id, bucket, delta_paise, reason, ref, created_at) VALUES "
                        "(?1, ?2, ?3, ?4, ?5, ?6)",
                        {user->id, std::string(move.bucket), move.paise, std::string(move.reason),
                         "seed-history:" + std::to_string(i), at}))
            return;
    }
    if (tx.Commit()) Engine::Log::Info("Seed: transaction history of the test account ready");
}

namespace {

// Finds or creates the leaderboard players and returns their ids in table order. Only newly
// created ones are credited. A player who cannot be created is left out, so those after him move
// up one place and take the earlier scores.
std::vector<int64_t> SeedPlayers(Store& store, int64_t nowMs) {
    std::vector<int64_t> ids;
    for (const auto& account : DevTournamentPlayers) {
        auto user = store.FindUserByMobile(account.mobile);
        if (!user) {
            auto id = store.CreateUser(account.mobile, "ACTIVE", nowMs);
            if (!id) continue;
            store.UpdateProfile(*id, std::string(account.username), std::string(account.name), std::nullopt,
                                std::nullopt, std::nullopt);
            store.UpdateDevice(*id, "", "Maharashtra");
            store.Credit(*id, Bucket::Main, 50000, "DEPOSIT", "seed", nowMs);
            user = store.FindUser(*id);
        }
        if (user) ids.push_back(user->id);
    }
    return ids;
}

}  // namespace

// Templates are stored first, then the players, then the tournaments that refer to both. The daily
// and weekend tournaments are created only while their template has none, but a sprint is
// requested on every call.
void SeedTournaments(Store& store, int64_t nowMs, int64_t sprintMs) {
    constexpr int64_t Minute = 60 * 1000, Hour = 60 * Minute, Day = 24 * Hour;
    TournamentStore tournaments(store);
    TournamentTemplateRecord daily;
    daily.id = DevDailyTemplate;
    daily.name = "Daily Mega";
    daily.tag = "MEGA";
    daily.entryFeePaise = 1000;
    daily.allowedBonusPaise = 100;
    daily.prizePoolPaise = 50000;
    daily.totalEntries = 100;
    daily.maxEntriesPerUser = 3;
    daily.totalWinners = 10;
    daily.durationMs = Day;
    daily.extraTimeMs = 2 * Minute;
    daily.repeatEveryMs = Day;
    // Ranks first to last, then the prize for each rank. The sum must equal the pool: 15000 +
    // 10000 + 7500 + 7 * 2500 = 50000, for ten winners.
    daily.prizes = {{0, 1, 1, 15000}, {0, 2, 2, 10000}, {0, 3, 3, 7500}, {0, 4, 10, 2500}};
    TournamentTemplateRecord sprint;
    sprint.id = DevSprintTemplate;
    sprint.name = "Free Sprint";
    sprint.tag = "FREE";
    sprint.prizePoolPaise = 5000;
    sprint.totalEntries = 50;
    sprint.maxEntriesPerUser = 2;
    sprint.totalWinners = 2;
    // At least one second, so a zero or negative sprintMs still gives a sprint with some length.
    sprint.durationMs = std::max<int64_t>(sprintMs, 1000);
    sprint.extraTimeMs = 30 * 1000;
    sprint.prizes = {{0, 1, 1, 3000}, {0, 2, 2, 2000}};
    TournamentTemplateRecord weekend;
    weekend.id = DevWeekendTemplate;
    weekend.name = "Weekend Special";
    weekend.tag = "WEEKEND";
    weekend.entryFeePaise = 500;
    weekend.prizePoolPaise = 10000;
    weekend.totalEntries = 20;
    weekend.maxEntriesPerUser = 2;
    weekend.totalWinners = 3;
    weekend.durationMs = 2 * Hour;
    weekend.prizes = {{0, 1, 1, 5000}, {0, 2, 2, 3000}, {0, 3, 3, 2000}};
    for (const auto* p : {&daily, &sprint, &weekend}) tournaments.PutTemplate(*p);
    const auto players = SeedPlayers(store, nowMs);

    // A live daily tournament with a podium to beat.
    if (!tournaments.Latest(DevDailyTemplate)) {
        // Started an hour ago with a day to run, so the entries finished one to four minutes after
        // the start already lie in the past.
        const int64_t start = nowMs - Hour;
        if (auto id = tournaments.Create(DevDailyTemplate, start, TournamentService::NewDiceStack())) {
            // Four scores for up to five players: the loop stops at the shorter list, so the fifth
            // player has no entry here.
            const int scores[] = {164, 132, 97, 61};
            for (size_t i = 0; i < players.size() && i < std::size(scores); ++i)
                tournaments.SeedFinishedEntry(*id, players[i], scores[i],
                                              start + Minute * (static_cast<int64_t>(i) + 1));
        }
    }
    // A sprint from this start on.
    tournaments.Create(DevSprintTemplate, nowMs, TournamentService::NewDiceStack());
    // A completed tournament: entries played in its window, then closed for its payout.
    if (!tournaments.Latest(DevWeekendTemplate)) {
        // Three hours back with a two-hour duration: play ended an hour ago, and the entries at
        // minutes one to five fall inside the window.
        const int64_t start = nowMs - 3 * Hour;
        if (auto id = tournaments.Create(DevWeekendTemplate, start, TournamentService::NewDiceStack())) {
            // The two scores of 118 put a tie on second place, so the payout has a shared rank to
            // settle.
            const int scores[] = {140, 118, 118, 75, 42};
            for (size_t i = 0; i < players.size() && i < std::size(scores); ++i)
                tournaments.SeedFinishedEntry(*id, players[i], scores[i],
                                              start + Minute * (static_cast<int64_t>(i) + 1));
        }
    }
    Engine::Log::Info("Seed: tournaments ready");
}

}  // namespace Kelmir::Server
