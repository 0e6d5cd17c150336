// The service's storage: accounts, sessions, wallets with their ledger, battles, game tokens,
// banners and match history, over one SQLite database. Every operation that moves money or records
// a result runs as one transaction: a balance never changes without its ledger row, and no
// balance goes below zero (the schema refuses it as well).
// Thread safety: one Store belongs to the service thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/store/database.h"
#include "server/store/payment_order.h"

namespace Kelmir::Server {

// The four balances of a wallet, and the ledger's name for each.
enum class Bucket { Main, Win, Bonus, Cashback };
const char* ToString(Bucket bucket);

struct UserRecord {
    int64_t id = 0;
    std::string mobile;
    std::string username;
    std::string name;
    std::string email;
    std::string profilePic;
    std::string udid;
    std::string state;
    std::string country;
    std::string status;  // "CREATED", "ACTIVE", "BLOCKED"
    std::string referralCode;
    std::string referredBy;
    int totalPlayed = 0;
    int totalWon = 0;
    int tournamentWon = 0;
};

struct WalletRecord {
    int64_t mainPaise = 0;
    int64_t winPaise = 0;
    int64_t bonusPaise = 0;
    int64_t cashbackPaise = 0;
    int64_t TotalPaise() const { return mainPaise + winPaise + bonusPaise + cashbackPaise; }
};

struct BattleRecord {
    int id = 0;
    int gameId = 1;
    int roomSize = 2;
    std::string name;
    int64_t entryFeePaise = 0;
    int64_t allowedBonusPaise = 0;
    int64_t commissionPaise = 0;
    int64_t platformFeePaise = 0;
    std::vector<int64_t> winAmountsPaise;  // index 0 = rank 1
};

// Where an entry fee was taken from.
struct FeeSplit {
    int64_t fromMainPaise = 0;
    int64_t fromWinPaise = 0;
    int64_t fromBonusPaise = 0;
    int64_t fromCashbackPaise = 0;
    int64_t TotalPaise() const { return fromMainPaise + fromWinPaise + fromBonusPaise + fromCashbackPaise; }
};

struct GameTokenRecord {
    int64_t userId = 0;
    int battleId = 0;
    int64_t expiresAtMs = 0;
    bool redeemed = false;
    bool closed = false;  // settled or refunded: no longer worth anything
    std::string roomId;   // before redeeming: the room matchmaking chose for it, if any
    FeeSplit split;
    std::string instanceId;  // the instance whose room the entry sits in (or was sent to)
};

struct BannerRecord {
    std::string title;
    std::string image;
    std::string action;
    std::string actionData;
};

struct SettlementSeat {
    int64_t userId = 0;  // 0 for a bot: no money moves, but the seat is part of the record
    std::string name;    // the name in the match; the history shows it (empty: the username)
    int rank = 0;        // 1..n; 0 = no place
    int score = 0;
    int64_t winPaise = 0;
    std::string entryHash;  // the token hash of the entry that bought this seat; empty for a bot
};

struct Settlement {
    std::string roomId;
    int battleId = 0;
    int gameId = 1;
    int64_t startedAtMs = 0;
    int64_t endedAtMs = 0;
    std::vector<SettlementSeat> seats;
    std::string diceRecord;  // the match's seeds and rolls as JSON text; empty without one
};

struct HistoryUser {
    int64_t userId = 0;
    std::string username;
    std::string profilePic;
    int rank = 0;
    int score = 0;
    int64_t winPaise = 0;
};

struct HistoryRecord {
    int64_t id = 0;
    std::string roomCode;
    int gameId = 1;
    int battleId = 0;
    std::vector<int64_t> userIds;
    std::vector<int64_t> winnerIds;
    int64_t startedAtMs = 0;
    int64_t endedAtMs = 0;
    std::vector<HistoryUser> users;
    std::string diceRecord;  // as settled; empty for matches from before it was kept
};

class Store {
public:
    // Opens (":memory:" for tests) and brings the schema to the current version.
    static std::unique_ptr<Store> Open(const std::string& path, std::string* error);
    static constexpr int CurrentSchemaVersion = 17;
    int SchemaVersion();

    // Accounts. CreateUser makes the account and its empty wallet together.
    std::optional<UserRecord> FindUser(int64_t id);
    std::optional<UserRecord> FindUserByMobile(const std::string& mobile);
    std::optional<int64_t> CreateUser(const std::string& mobile, const std::string& status, int64_t nowMs);
    bool UsernameTaken(const std::string& username, int64_t exceptUserId);
    // Empty optionals leave a field unchanged.
    bool UpdateProfile(int64_t id, const std::optional<std::string>& username,
                       const std::optional<std::string>& name, const std::optional<std::string>& email,
                       const std::optional<std::string>& profilePic,
                       const std::optional<std::string>& status);
    bool UpdateDevice(int64_t id, const std::string& udid, const std::string& state);

    // Sessions are kept by the hash of their token only.
    bool CreateSession(int64_t userId, const std::string& tokenHash, int64_t nowMs);
    // The user of a live session: not revoked, and used within the last lifetimeMs (0: no end).
    // Each use moves the end on; a session past it is revoked.
    std::optional<int64_t> SessionUser(const std::string& tokenHash, int64_t nowMs, int64_t lifetimeMs);
    static constexpr int64_t DefaultSessionLifetimeMs = 30LL * 24 * 60 * 60 * 1000;
    static constexpr int64_t SessionTouchMs = 60 * 1000;
    bool RevokeSession(const std::string& tokenHash);
    // Closes the game tokens of the user that no socket redeemed yet (no fee was taken for them);
    // seats already paid for stay. How many, or -1 when the database could not be written.
    int CloseUnredeemedTokens(int64_t userId);

    // Wallet and ledger.
    WalletRecord Wallet(int64_t userId);
    // Joins the caller's transaction when one is open, else runs as one of its own.
    bool Credit(int64_t userId, Bucket bucket, int64_t paise, const std::string& reason,
                const std::string& ref, int64_t nowMs);
    int64_t LedgerSum(int64_t userId, Bucket bucket);
    // Takes paise from a bucket with its ledger row, never below zero. Only inside a caller's
    // transaction, which must roll back when it fails.
    bool Debit(int64_t userId, Bucket bucket, int64_t paise, const std::string& reason,
               const std::string& ref, int64_t nowMs);

    // Quotes the entry fee (bonus up to the battle's allowance first, then deposit, winnings,
    // cashback) and records the game token bound to user and battle. Nothing is taken yet, so a
    // quote the player never uses costs nothing. Empty when the balances do not cover the fee, or
    // when the database could not be written (then `busy`, if given, is set).
    std::optional<FeeSplit> IssueEntry(int64_t userId, const BattleRecord& battle,
                                       const std::string& tokenHash, int64_t expiresAtMs, int64_t nowMs,
                                       bool* busy = nullptr);
    // Consumes a token and takes its fee, in one transaction: the token must exist, belong to the
    // user, be unredeemed, open and unexpired, and the balances must still cover the fee.
    std::optional<GameTokenRecord> RedeemToken(const std::string& tokenHash, int64_t userId, int64_t nowMs);
    // A redeemed, still open token of this user bound to this room.
    std::optional<GameTokenRecord> TokenForRejoin(const std::string& tokenHash, int64_t userId,
                                                  const std::string& roomId);
    bool BindTokenToRoom(const std::string& tokenHash, const std::string& roomId);
    // Whether this user's token bought a seat in this room and was refunded without a result: the
    // room ended unfinished (a restart voided it).
    bool EntryWasVoided(const std::string& tokenHash, int64_t userId, const std::string& roomId);
    // Gives back the fee of this one redeemed, open entry of the user, bucket by bucket. Refused
    // (false, nothing changed) for any other token, and for a second try.
    bool RefundEntry(const std::string& tokenHash, int64_t userId, const std::string& reason, int64_t nowMs);
    // Closes tokens that expired before anyone redeemed them (no fee was taken for them). Returns
    // how many.
    int CloseExpiredTokens(int64_t nowMs);

    // The service instance this store speaks for (default "default"). An entry redeemed here
    // names it: its room lives in this instance's memory.
    void SetInstance(const std::string& instanceId) { instanceId_ = instanceId; }
    const std::string& Instance() const { return instanceId_; }
    // Refunds every entry of this instance whose token was redeemed but never settled or refunded:
    // the rooms those players sat in lived in this instance's previous run, which ended without
    // finishing them. Run at start-up, before any room exists. Entries of other instances on the
    // same database are left alone; the rows of that run's rooms go. Returns how many entries it
    // gave back, or -1 when it could not (nothing changed then).
    int VoidOpenEntries(int64_t nowMs);
    // Says this instance is alive, where its clients reach it, and its lobby counts (as text the
    // caller encodes).
    bool Heartbeat(const std::string& address, int64_t nowMs, const std::string& counts = {});
    // The counts the other instances alive within silentMs last wrote.
    std::vector<std::string> OtherInstanceCounts(int64_t nowMs, int64_t silentMs);
    // Every other instance silent for silentMs is taken as dead: its open entries are refunded,
    // each once however many instances sweep at the same time, and its row and its rooms go. How many
    // entries, or -1 when the database could not be written.
    int VoidDeadInstances(int64_t nowMs, int64_t silentMs);

    // Prizes credited, statistics counted, history written and the room's tokens closed, in one
    // transaction. A room settles once; a second call is refused. A seat is paid only when the
    // entry it names is the user's redeemed, open token for this room, and never more than the
    // battle's prize for its rank.
    bool SettleMatch(const Settlement& settlement, int64_t nowMs);
    // The user's finished battles, newest first; a tournament's matches are listed with it instead.
    std::vector<HistoryRecord> History(int64_t userId, int page, int pageSize, bool* hasMore);

    // Payment orders (store_payments.cpp). The session id of an order's checkout is kept by its
    // hash only. Opening refuses an order that would take the user's paid and still open orders of
    // the last 24 hours past `dailyLimitPaise` (then `overLimit` is set and `usedPaise` tells how
    // much is taken).
    std::optional<PaymentOrder> OpenPaymentOrder(int64_t userId, int64_t amountPaise,
                                                 const std::string& sessionHash, int64_t expiresAtMs,
                                                 int64_t dailyLimitPaise, int64_t nowMs,
                                                 bool* overLimit = nullptr, int64_t* usedPaise = nullptr);
    // The order of a checkout session; a pending order past its time is marked expired first.
    std::optional<PaymentOrder> FindPaymentOrder(const std::string& sessionHash, int64_t nowMs);
    // Records the outcome of a pending, unexpired order; a paid one credits the deposit balance
    // with its ledger row in the same transaction. False, changing nothing, when the order is not
    // pending any more (a second try) or the database could not be written.
    // `onPaid` runs inside that transaction after the credit (the deposit's notification); its
    // false undoes everything.
    bool SettlePaymentOrder(int64_t orderId, PaymentOutcome outcome, int64_t nowMs,
                            const std::function<bool(const PaymentOrder&)>& onPaid = {});
    // Marks pending orders past their time as expired. Returns how many.
    int ExpirePaymentOrders(int64_t nowMs);

    // Battles and banners.
    std::vector<BattleRecord> Battles(int gameId);  // 0 = every mode
    std::optional<BattleRecord> FindBattle(int id);
    bool PutBattle(const BattleRecord& battle);
    std::vector<BannerRecord> Banners();
    bool AddBanner(const BannerRecord& banner);

    Database& Db() { return *db_; }

private:
    explicit Store(std::unique_ptr<Database> db) : db_(std::move(db)) {}
    bool Migrate(std::string* error);
    bool Move(int64_t userId, Bucket bucket, int64_t delta, const std::string& reason, const std::string& ref,
              int64_t nowMs);
    bool RefundToken(const std::string& tokenHash, const GameTokenRecord& token, const std::string& reason,
                     int64_t nowMs);
    int VoidEntriesOf(const std::string& instanceId, int64_t nowMs);
    // How ledger rows name an entry: a short prefix of its token hash (never the token itself).
    static std::string EntryRef(const std::string& tokenHash);

    std::unique_ptr<Database> db_;
    std::string instanceId_ = "default";
};

}  // namespace Kelmir::Server
