// Seed data for a development service.
#include "server/core/dev_seed.h"

#include "engine/core/log.h"

namespace Kelmir::Server {

// Fills a store with fixed development records: battles, home banners and test accounts.
// SeedDevelopmentData is the full entry point and calls SeedBattles first, which can also be
// called alone. Battles are put under the same ids on every run, while banners and accounts are
// looked up first and skipped when found. Amounts are in paise throughout.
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
    // Indexed by game id, which starts at 1, so slot 0 is only padding.
    const char* modes[] = {"", "Classic", "Quick", "Move"};
    for (int game = 1; game <= 3; ++game) {
        int n = 0;
        for (const auto& p : plans) {
            ++n;
            BattleRecord b;
            // Ids come from the plan's position: game 2, third plan gives 203. Inserting a plan
            // mid-list renumbers those after it, so append new ones.
            b.id = game * 100 + n;
            b.gameId = game;
            b.roomSize = p.seats;
            b.entryFeePaise = p.feePaise;
            b.allowedBonusPaise = p.bonusPaise;
            b.winAmountsPaise = p.prizes;
            int64_t pool = p.feePaise * p.seats;
            int64_t paid = 0;
            for (int64_t prize : p.prizes) paid += prize;
            // Four seats at 1000 make a pool of 4000; prizes of 2500 + 900 leave 600, which is 15
            // %. Free plans give 0.
            b.commissionPaise = pool - paid;
            // Whole rupees only: 1000 paise gives "Classic ₹10 · 2 players", and a fee of 1050
            // would also show as ₹10.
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

void SeedDevelopmentData(Store& store, const std::string& publicUrl, int64_t nowMs) {
    SeedBattles(store);
    // A single existing banner skips all three.
    if (store.Banners().empty()) {
        store.AddBanner({"Play Ludo Classic", publicUrl + "/static/banners/classic.png", "BATTLELIST", "1"});
        store.AddBanner(
            {"Quick games, quick wins", publicUrl + "/static/banners/quick.png", "BATTLELIST", "2"});
        store.AddBanner({"How to play", publicUrl + "/static/banners/how_to_play.png", "URL",
                         publicUrl + "/static/pages/how_to_play.html"});
    }
    for (const auto& account : DevAccounts) {
        // This check comes before the credits below, so a second run does not fund an existing
        // account again.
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
    // Same lookup as above, but this account gets no credits.
    if (!store.FindUserByMobile(DevBlockedAccount.mobile)) {
        if (auto id = store.CreateUser(DevBlockedAccount.mobile, "BLOCKED", nowMs)) {
            store.UpdateProfile(*id, std::string(DevBlockedAccount.username),
                                std::string(DevBlockedAccount.name), std::nullopt, std::nullopt,
                                std::nullopt);
            store.UpdateDevice(*id, "", "Maharashtra");
        }
    }
}

}  // namespace Kelmir::Server
