// TournamentStore: tournaments made from templates, their entries and their payout, over the
// service's database. A tournament's entries buy their seat through a game token of the
// tournament's own entry battle, so fees, refunds and voided matches work as for battles; this
// store adds the entry rows, the ranking and the prizes.
//
// An entry counts (towards the capacity and the per-user limit) once its token is redeemed and
// for as long as it is not refunded: while its match runs (token open) and once it has finished.
// Ranking: finished, placed entries by score, highest first; equal scores share the rank (1, 2, 2,
// 4) and split the prizes of the ranks they cover, the paise that do not divide going one each to
// the entries that finished first. At the close the ranks and prizes are frozen (status
// "PAYING"), then every prize is paid as one ledger transaction that names its entry and marks
// it paid, so a payout cut short by a crash goes on where it stopped and pays nobody twice.
//
// Operations that take no transaction of their own say so; the others open one, or join the
// caller's. Thread safety: service thread only, like the database.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/store.h"

namespace Kelmir::Server {

struct TournamentPrize {
    int id = 0;
    int rankFrom = 1;
    int rankTo = 1;
    int64_t amountPaise = 0;
};

struct TournamentTemplateRecord {
    int id = 0;
    std::string name;
    std::string tag;
    int64_t entryFeePaise = 0;
    int64_t allowedBonusPaise = 0;
    int64_t prizePoolPaise = 0;
    int totalEntries = 100;
    int maxEntriesPerUser = 1;
    int totalWinners = 0;
    int64_t durationMs = 24LL * 60 * 60 * 1000;
    // How far the end moves when entries are still being played at the end time.
    int64_t extraTimeMs = 0;
    // A new tournament opens as the last one ends; 0: made once.
    int64_t repeatEveryMs = 0;
    std::vector<TournamentPrize> prizes;  // by rank range, ranks ascending
};

struct TournamentRecord {
    int id = 0;
    int battleId = 0;  // the entry battle its game tokens name
    int64_t startAtMs = 0;
    int64_t endAtMs = 0;
    int64_t scheduledEndAtMs = 0;  // the end before any extension; entries close then
    std::string status;            // "LIVE", "PAYING", "COMPLETED"
    std::vector<int> diceStack;    // the dice every entry plays
    TournamentTemplateRecord tmpl;
    bool TimeExtended() const { return endAtMs != scheduledEndAtMs; }
};

struct TournamentEntryRecord {
    int64_t id = 0;
    int tournamentId = 0;
    int64_t userId = 0;
    std::string username;
    std::string profilePic;
    int entryNo = 0;
    int score = 0;
    int rank = 0;
    int64_t prizePaise = 0;
    bool paid = false;
};

// A user's part in one tournament, for the history.
struct TournamentPlayRecord {
    TournamentRecord tournament;
    int playedEntries = 0;
    int bestRank = 0;
    int64_t wonPaise = 0;
};

class TournamentStore {
public:
    // Entry battles take ids from here on (tournament id added), apart from the lobby's battles.
    static constexpr int EntryBattleBase = 1'000'000;
    static bool IsEntryBattle(int battleId) { return battleId > EntryBattleBase; }

    explicit TournamentStore(Store& store) : store_(store), db_(store.Db()) {}

    bool PutTemplate(const TournamentTemplateRecord& record);
    std::optional<TournamentTemplateRecord> FindTemplate(int id);
    std::vector<TournamentTemplateRecord> Templates();

    // Opens a tournament of the template from `startAtMs` for the template's duration, with its
    // entry battle. Empty on a database error or an unknown template.
    std::optional<int> Create(int templateId, int64_t startAtMs, const std::vector<int>& diceStack);
    std::optional<TournamentRecord> Find(int id);
    std::optional<TournamentRecord> FindByBattle(int battleId);
    // The tournament whose entry battle the game token names.
    std::optional<TournamentRecord> FindByToken(const std::string& tokenHash);
    // Started tournaments: live ones, soonest end first, then those completed within `keepMs`,
    // latest first. A page past the end is empty.
    std::vector<TournamentRecord> ListPage(int64_t nowMs, int page, int pageSize, int64_t keepMs);
    // The newest tournament of a template, or empty.
    std::optional<TournamentRecord> Latest(int templateId);
    // Live tournaments whose end time has come.
    std::vector<TournamentRecord> Due(int64_t nowMs);
    // Tournaments whose results are frozen but not all paid.
    std::vector<TournamentRecord> Paying();

    int CountedEntries(int tournamentId);
    int UserEntries(int tournamentId, int64_t userId);
    // Why this user cannot enter now, or empty when an entry may be bought.
    std::optional<std::string> EntryRefusal(const TournamentRecord& t, int64_t userId, int64_t nowMs);
    // Records the entry bought with this redeemed token. No transaction of its own: called inside
    // the redemption's, so a refused entry leaves the fee untaken. False when refused.
    bool AddEntry(const TournamentRecord& t, int64_t userId, const std::string& tokenHash, int64_t nowMs);
    // The entry's match is over: its score, and whether it placed (a player who left or was
    // disqualified has no place). Ranks are recomputed. No transaction of its own (called inside
    // the match settlement's); false when the entry is unknown or already finished.
    bool FinishEntry(const std::string& tokenHash, int score, bool placed, int64_t nowMs);
    // Whether an entry's match is still running.
    bool EntriesInPlay(int tournamentId);
    bool Extend(int tournamentId, int64_t newEndAtMs);

    // Ranked entries, best first; `page` from 0.
    std::vector<TournamentEntryRecord> Leaderboard(int tournamentId, int page, int pageSize, bool* hasMore);
    // The user's own finished entries, best first.
    std::vector<TournamentEntryRecord> UserBoard(int tournamentId, int64_t userId);
    std::optional<TournamentEntryRecord> Best(int tournamentId);

    // The close: ranks and prizes frozen, status "PAYING", in one transaction.
    bool FreezeResults(int tournamentId);
    // Pays up to `limit` unpaid prizes, each as its own transaction. Returns how many were paid
    // (0 when none are left), or -1 on a database error.
    int PayPrizes(int tournamentId, int limit, int64_t nowMs);
    // "COMPLETED" once every prize is paid; false while some are not.
    bool Complete(int tournamentId);

    // The prize table's amount for one rank (0 outside it).
    static int64_t PrizeForRank(int rank, const std::vector<TournamentPrize>& prizes);

    std::vector<TournamentPlayRecord> History(int64_t userId, int page, int pageSize, bool* hasMore);

    // Development seed and tests: a finished entry of `userId` with this score, its fee taken
    // from the user's balance, in one transaction.
    bool SeedFinishedEntry(int tournamentId, int64_t userId, int score, int64_t nowMs);

private:
    bool Rerank(int tournamentId);
    // The prize of every ranked entry, in board order, for the tournament's prize table.
    static std::vector<int64_t> SplitPrizes(const std::vector<int>& ranks,
                                            const std::vector<TournamentPrize>& prizes);

    std::vector<TournamentPrize> Prizes(int templateId);
    std::optional<TournamentRecord> FindWhere(const std::string& where, const std::vector<DbValue>& params);
    std::vector<TournamentRecord> ListWhere(const std::string& whereAndOrder,
                                            const std::vector<DbValue>& params);

    Store& store_;
    Database& db_;
};

}  // namespace Kelmir::Server
