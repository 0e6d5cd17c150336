// SQLite implementation of the service's storage. Amounts are integer paise throughout.
#include "server/store/store.h"

#include <algorithm>
#include <iterator>
#include <sstream>

#include "common/amount_text.h"
#include "engine/core/log.h"
#include "server/store/notification_store.h"
#include "server/store/room_directory.h"

namespace Kelmir::Server {

using Engine::Log;

namespace {

// Each entry moves the schema one version up; entries are never edited once released.
const char* const Migrations[] = {
    R"sql(
CREATE TABLE users (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  mobile TEXT NOT NULL UNIQUE,
  username TEXT NOT NULL DEFAULT '',
  name TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  profile_pic TEXT NOT NULL DEFAULT '',
  udid TEXT NOT NULL DEFAULT '',
  state TEXT NOT NULL DEFAULT '',
  country TEXT NOT NULL DEFAULT 'IN',
  status TEXT NOT NULL DEFAULT 'CREATED',
  referral_code TEXT NOT NULL DEFAULT '',
  referred_by TEXT NOT NULL DEFAULT '',
  total_played INTEGER NOT NULL DEFAULT 0,
  total_won INTEGER NOT NULL DEFAULT 0,
  tournament_won INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX users_username ON users(username) WHERE username <> '';
CREATE TABLE wallets (
  user_id INTEGER PRIMARY KEY REFERENCES users(id),
  main_paise INTEGER NOT NULL DEFAULT 0 CHECK (main_paise >= 0),
  win_paise INTEGER NOT NULL DEFAULT 0 CHECK (win_paise >= 0),
  bonus_paise INTEGER NOT NULL DEFAULT 0 CHECK (bonus_paise >= 0),
  cashback_paise INTEGER NOT NULL DEFAULT 0 CHECK (cashback_paise >= 0)
);
CREATE TABLE ledger (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES users(id),
  bucket TEXT NOT NULL,
  delta_paise INTEGER NOT NULL,
  reason TEXT NOT NULL,
  ref TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL
);
CREATE INDEX ledger_user ON ledger(user_id);
CREATE TABLE sessions (
  token_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  created_at INTEGER NOT NULL,
  revoked INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE battles (
  id INTEGER PRIMARY KEY,
  game_id INTEGER NOT NULL,
  room_size INTEGER NOT NULL,
  name TEXT NOT NULL,
  entry_fee_paise INTEGER NOT NULL CHECK (entry_fee_paise >= 0),
  allowed_bonus_paise INTEGER NOT NULL DEFAULT 0,
  commission_paise INTEGER NOT NULL DEFAULT 0,
  platform_fee_paise INTEGER NOT NULL DEFAULT 0,
  win_amounts TEXT NOT NULL DEFAULT ''
);
CREATE TABLE game_tokens (
  token_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  battle_id INTEGER NOT NULL REFERENCES battles(id),
  expires_at INTEGER NOT NULL,
  redeemed INTEGER NOT NULL DEFAULT 0,
  closed INTEGER NOT NULL DEFAULT 0,
  room_id TEXT NOT NULL DEFAULT '',
  from_main INTEGER NOT NULL DEFAULT 0,
  from_win INTEGER NOT NULL DEFAULT 0,
  from_bonus INTEGER NOT NULL DEFAULT 0,
  from_cashback INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL
);
CREATE INDEX game_tokens_user ON game_tokens(user_id, battle_id);
CREATE TABLE banners (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  title TEXT NOT NULL, image TEXT NOT NULL, action TEXT NOT NULL, action_data TEXT NOT NULL
);
CREATE TABLE history (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  room_code TEXT NOT NULL UNIQUE,
  game_id INTEGER NOT NULL,
  battle_id INTEGER NOT NULL,
  started_at INTEGER NOT NULL,
  ended_at INTEGER NOT NULL
);
CREATE TABLE history_seats (
  history_id INTEGER NOT NULL REFERENCES history(id),
  user_id INTEGER NOT NULL,
  name TEXT NOT NULL DEFAULT '',
  rank INTEGER NOT NULL,
  score INTEGER NOT NULL,
  win_paise INTEGER NOT NULL
);
CREATE INDEX history_seats_user ON history_seats(user_id);
)sql",
    // Notifications, referral rewards, support tickets; the leaderboard reads history by end time.
    R"sql(
CREATE TABLE notifications (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES users(id),
  title TEXT NOT NULL,
  description TEXT NOT NULL,
  action TEXT NOT NULL DEFAULT '',
  action_data TEXT NOT NULL DEFAULT '',
  event_ref TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  UNIQUE (user_id, event_ref)
);
CREATE INDEX notifications_user ON notifications(user_id, id);
CREATE TABLE notification_reads (
  user_id INTEGER PRIMARY KEY REFERENCES users(id),
  seen_id INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE referral_rewards (
  referred_user_id INTEGER PRIMARY KEY REFERENCES users(id),
  referrer_id INTEGER NOT NULL REFERENCES users(id),
  amount_paise INTEGER NOT NULL CHECK (amount_paise >= 0),
  deposit_ref TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX referral_rewards_referrer ON referral_rewards(referrer_id);
CREATE TABLE support_tickets (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES users(id),
  status TEXT NOT NULL DEFAULT 'OPEN',
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX support_tickets_user ON support_tickets(user_id, status);
CREATE TABLE support_messages (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  owner_id INTEGER NOT NULL REFERENCES users(id),
  ticket_id INTEGER NOT NULL DEFAULT 0,
  user_id INTEGER NOT NULL DEFAULT 0,
  admin_id INTEGER NOT NULL DEFAULT 0,
  message TEXT NOT NULL,
  file TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT 'SENT',
  created_at INTEGER NOT NULL,
  read_at INTEGER
);
CREATE INDEX support_messages_owner ON support_messages(owner_id, id);
CREATE INDEX history_ended ON history(ended_at);
)sql",
    // Orders of adding money; a deposit credits its order once.
    R"sql(
CREATE TABLE payment_orders (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES users(id),
  amount_paise INTEGER NOT NULL CHECK (amount_paise > 0),
  status TEXT NOT NULL DEFAULT 'PENDING',
  session_hash TEXT NOT NULL UNIQUE,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  settled_at INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX payment_orders_user ON payment_orders(user_id, created_at);
CREATE UNIQUE INDEX ledger_one_deposit_per_order ON ledger(ref) WHERE reason = 'DEPOSIT' AND ref LIKE 'order:%';
)sql",
    // Each match's dice seeds and rolls, so the history can repeat the dice check.
    R"sql(
ALTER TABLE history ADD COLUMN dice_record TEXT NOT NULL DEFAULT '';
)sql",
    // Tournaments: templates with their prize table, the tournaments made from them (each with the
    // battle its entries' game tokens name) and every entry with its score, rank and prize.
    R"sql(
CREATE TABLE tournament_templates (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  tag TEXT NOT NULL DEFAULT '',
  entry_fee_paise INTEGER NOT NULL CHECK (entry_fee_paise >= 0),
  allowed_bonus_paise INTEGER NOT NULL DEFAULT 0 CHECK (allowed_bonus_paise >= 0),
  prize_pool_paise INTEGER NOT NULL DEFAULT 0 CHECK (prize_pool_paise >= 0),
  total_entries INTEGER NOT NULL CHECK (total_entries > 0),
  max_entries_per_user INTEGER NOT NULL CHECK (max_entries_per_user > 0),
  total_winners INTEGER NOT NULL DEFAULT 0,
  duration_ms INTEGER NOT NULL CHECK (duration_ms > 0),
  extra_time_ms INTEGER NOT NULL DEFAULT 0,
  repeat_every_ms INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE tournament_prizes (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  template_id INTEGER NOT NULL REFERENCES tournament_templates(id),
  rank_from INTEGER NOT NULL CHECK (rank_from >= 1),
  rank_to INTEGER NOT NULL CHECK (rank_to >= rank_from),
  amount_paise INTEGER NOT NULL CHECK (amount_paise >= 0)
);
CREATE INDEX tournament_prizes_template ON tournament_prizes(template_id, rank_from);
CREATE TABLE tournaments (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  template_id INTEGER NOT NULL REFERENCES tournament_templates(id),
  battle_id INTEGER NOT NULL UNIQUE,
  start_at INTEGER NOT NULL,
  end_at INTEGER NOT NULL,
  scheduled_end_at INTEGER NOT NULL,
  status TEXT NOT NULL DEFAULT 'LIVE',
  dice_stack TEXT NOT NULL DEFAULT ''
);
CREATE INDEX tournaments_end ON tournaments(status, end_at);
CREATE TABLE tournament_entries (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  tournament_id INTEGER NOT NULL REFERENCES tournaments(id),
  user_id INTEGER NOT NULL REFERENCES users(id),
  entry_no INTEGER NOT NULL,
  token_hash TEXT NOT NULL UNIQUE,
  finished INTEGER NOT NULL DEFAULT 0,
  placed INTEGER NOT NULL DEFAULT 0,
  score INTEGER NOT NULL DEFAULT 0,
  rank INTEGER NOT NULL DEFAULT 0,
  prize_paise INTEGER NOT NULL DEFAULT 0 CHECK (prize_paise >= 0),
  paid INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  finished_at INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX tournament_entries_board ON tournament_entries(tournament_id, placed, rank);
CREATE INDEX tournament_entries_user ON tournament_entries(user_id, tournament_id);
)sql",
    // Sessions end after a stretch without use: when each was last used.
    R"sql(
ALTER TABLE sessions ADD COLUMN last_used_at INTEGER NOT NULL DEFAULT 0;
UPDATE sessions SET last_used_at = created_at;
)sql",
    // Several instances on one database: each entry names the instance whose room it sits in, and
    // each instance says when it was last alive.
    R"sql(
ALTER TABLE game_tokens ADD COLUMN instance_id TEXT NOT NULL DEFAULT 'default';
CREATE INDEX game_tokens_open ON game_tokens(instance_id, redeemed, closed);
CREATE TABLE instances (
  id TEXT PRIMARY KEY,
  address TEXT NOT NULL DEFAULT '',
  heartbeat_at INTEGER NOT NULL
);
)sql",
    // Taking winnings out: the PAN on record, the payout accounts under review or verified, and
    // withdrawals with their tax; each is debited and refunded at most once.
    R"sql(
CREATE TABLE kyc_records (
  user_id INTEGER PRIMARY KEY REFERENCES users(id),
  pan_no TEXT NOT NULL UNIQUE,
  pan_name TEXT NOT NULL,
  pan_status TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE payout_accounts (
  user_id INTEGER PRIMARY KEY REFERENCES users(id),
  holder_name TEXT NOT NULL DEFAULT '',
  account_no TEXT NOT NULL DEFAULT '',
  ifsc_code TEXT NOT NULL DEFAULT '',
  bank_status TEXT NOT NULL DEFAULT 'PENDING',
  upi TEXT NOT NULL DEFAULT '',
  upi_status TEXT NOT NULL DEFAULT 'PENDING',
  updated_at INTEGER NOT NULL
);
CREATE TABLE withdrawals (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES users(id),
  amount_paise INTEGER NOT NULL CHECK (amount_paise > 0),
  tax_paise INTEGER NOT NULL CHECK (tax_paise >= 0),
  charges_paise INTEGER NOT NULL CHECK (charges_paise >= 0),
  net_paise INTEGER NOT NULL CHECK (net_paise > 0),
  route TEXT NOT NULL,
  destination TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'PENDING',
  created_at INTEGER NOT NULL,
  settled_at INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX withdrawals_user ON withdrawals(user_id, created_at);
CREATE UNIQUE INDEX ledger_one_withdrawal_debit ON ledger(ref) WHERE reason = 'WITHDRAWAL';
CREATE UNIQUE INDEX ledger_one_withdrawal_refund ON ledger(ref) WHERE reason = 'WITHDRAWAL_REFUND';
)sql",
    // The push-notification switch of the settings page, as the player last set it.
    R"sql(
ALTER TABLE users ADD COLUMN notifications_on INTEGER NOT NULL DEFAULT 1;
)sql",
    // What each instance's lobby counts are, so every lobby can show the sum.
    R"sql(
ALTER TABLE instances ADD COLUMN counts TEXT NOT NULL DEFAULT '';
)sql",
    // Matchmaking through the database: the rooms each instance hosts and how many of their seats
    // are spoken for, so a battle's players meet in one room whichever instance they ask.
    R"sql(
CREATE TABLE open_rooms (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  battle_id INTEGER NOT NULL,
  instance_id TEXT NOT NULL,
  seats INTEGER NOT NULL,
  seats_taken INTEGER NOT NULL DEFAULT 0,
  sealed INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL
);
CREATE INDEX open_rooms_battle ON open_rooms(battle_id, sealed, created_at);
CREATE INDEX open_rooms_instance ON open_rooms(instance_id, sealed);
CREATE INDEX game_tokens_room ON game_tokens(room_id);
)sql",
    // A withdrawal may carry the id its client gave the request, so a retried request finds the
    // first withdrawal instead of taking the winnings again; the answer's amounts are kept with it.
    R"sql(
ALTER TABLE withdrawals ADD COLUMN request_id TEXT;
ALTER TABLE withdrawals ADD COLUMN taxable_paise INTEGER NOT NULL DEFAULT 0;
ALTER TABLE withdrawals ADD COLUMN balance_paise INTEGER NOT NULL DEFAULT 0;
CREATE UNIQUE INDEX withdrawals_one_per_request ON withdrawals(user_id, request_id) WHERE request_id IS NOT NULL;
)sql",
    // The close of each player's tax year: what it taxed of the winnings left in the wallet, once.
    R"sql(
CREATE TABLE tax_year_ends (
  user_id INTEGER NOT NULL REFERENCES users(id),
  year_start INTEGER NOT NULL,
  net_winnings_paise INTEGER NOT NULL,
  tax_paise INTEGER NOT NULL CHECK (tax_paise >= 0),
  from_main_paise INTEGER NOT NULL DEFAULT 0 CHECK (from_main_paise >= 0),
  from_win_paise INTEGER NOT NULL DEFAULT 0 CHECK (from_win_paise >= 0),
  created_at INTEGER NOT NULL,
  PRIMARY KEY (user_id, year_start)
);
CREATE UNIQUE INDEX ledger_one_year_end_tax ON ledger(user_id, bucket, ref) WHERE reason = 'YEAR_END_TAX';
)sql",
    // Every device id an account signed in from, to tell a referral made on the referrer's own device.
    R"sql(
CREATE TABLE user_devices (
  user_id INTEGER NOT NULL REFERENCES users(id),
  udid TEXT NOT NULL,
  PRIMARY KEY (user_id, udid)
);
CREATE INDEX user_devices_udid ON user_devices(udid);
INSERT INTO user_devices (user_id, udid) SELECT id, udid FROM users WHERE udid <> '';
CREATE INDEX referral_rewards_referrer_time ON referral_rewards(referrer_id, created_at);
)sql",
    // A PAN is verified by a review, not by its format: one sent in waits as "PENDING", and one PAN
    // may wait on several accounts (its owner's among them) though it is verified on one at most.
    // PANs taken as verified on their format alone go back to review.
    R"sql(
CREATE TABLE kyc_records_reviewed (
  user_id INTEGER PRIMARY KEY REFERENCES users(id),
  pan_no TEXT NOT NULL,
  pan_name TEXT NOT NULL,
  pan_status TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  held_by INTEGER NOT NULL DEFAULT 0,
  reviewed_at INTEGER NOT NULL DEFAULT 0
);
INSERT INTO kyc_records_reviewed (user_id, pan_no, pan_name, pan_status, created_at)
  SELECT user_id, pan_no, pan_name, 'PENDING', created_at FROM kyc_records;
DROP TABLE kyc_records;
ALTER TABLE kyc_records_reviewed RENAME TO kyc_records;
CREATE INDEX kyc_records_pan ON kyc_records(pan_no);
CREATE UNIQUE INDEX kyc_one_verified_pan ON kyc_records(pan_no) WHERE pan_status = 'VERIFIED';
)sql",
    // The region each session plays in, as reported with its position and time; sessions from before
    // start with their account's last region.
    R"sql(
ALTER TABLE sessions ADD COLUMN state TEXT NOT NULL DEFAULT '';
ALTER TABLE sessions ADD COLUMN state_at INTEGER NOT NULL DEFAULT 0;
ALTER TABLE sessions ADD COLUMN latitude REAL NOT NULL DEFAULT 0;
ALTER TABLE sessions ADD COLUMN longitude REAL NOT NULL DEFAULT 0;
UPDATE sessions SET state = COALESCE((SELECT u.state FROM users u WHERE u.id = sessions.user_id), '');
)sql",
    // The payout provider's reference of a paid withdrawal, shown to the player as proof.
    R"sql(
ALTER TABLE withdrawals ADD COLUMN payout_reference TEXT NOT NULL DEFAULT '';
)sql",
};

// Ties the list to the version in the header: adding a migration without raising
// CurrentSchemaVersion, or the reverse, does not compile. Version n is the entry at index n - 1,
// so new entries belong at the end.
static_assert(std::size(Migrations) == Store::CurrentSchemaVersion, "one schema version per migration");

// The advisory lock instances on one PostgreSQL take while they bring the schema up to date.
constexpr int64_t MigrationLockKey = 0x4c75646f0001;

// Names the wallet column of a bucket. Move pastes the result into its SQL text, so it must come
// from this fixed list and not from input.
const char* Column(Bucket bucket) {
    switch (bucket) {
        case Bucket::Main:
            return "main_paise";
        case Bucket::Win:
            return "win_paise";
        case Bucket::Bonus:
            return "bonus_paise";
        case Bucket::Cashback:
            return "cashback_paise";
    }
    return "main_paise";
}

// Writes amounts as one comma-separated text for battles.win_amounts, in rank order: {5000, 2000}
// becomes "5000,2000", and an empty list becomes empty text.
std::string JoinPaise(const std::vector<int64_t>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + std::to_string(values[i]);
    return text;
}

// Reads back what JoinPaise wrote; empty text gives no amounts. Position matters, since
// SettleMatch takes the entry at index rank - 1 as the most that rank can be paid.
std::vector<int64_t> SplitPaise(const std::string& text) {
    std::vector<int64_t> values;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        try {
            values.push_back(std::stoll(item));
        } catch (...) {
        }
    }
    return values;
}

// Fills the user by column position, so this order and the one in UserColumns must change
// together. A column added in the middle of one alone would shift the later values into the wrong
// fields.
UserRecord ReadUser(const DbRow& r) {
    UserRecord u;
    u.id = r.Int(0);
    u.mobile = r.Text(1);
    u.username = r.Text(2);
    u.name = r.Text(3);
    u.email = r.Text(4);
    u.profilePic = r.Text(5);
    u.udid = r.Text(6);
    u.state = r.Text(7);
    u.country = r.Text(8);
    u.status = r.Text(9);
    u.referralCode = r.Text(10);
    u.referredBy = r.Text(11);
    u.totalPlayed = static_cast<int>(r.Int(12));
    u.totalWon = static_cast<int>(r.Int(13));
    u.tournamentWon = static_cast<int>(r.Int(14));
    return u;
}

constexpr const char* UserColumns =
    "id, mobile, username, name, email, profile_pic, udid, state, country, status, referral_code, "
    "referred_by, "
    "total_played, total_won, tournament_won";

// Needs a row selected with BattleColumns, in that order. The prizes are one text in the table and
// become one amount per rank here.
BattleRecord ReadBattle(const DbRow& r) {
    BattleRecord b;
    b.id = static_cast<int>(r.Int(0));
    b.gameId = static_cast<int>(r.Int(1));
    b.roomSize = static_cast<int>(r.Int(2));
    b.name = r.Text(3);
    b.entryFeePaise = r.Int(4);
    b.allowedBonusPaise = r.Int(5);
    b.commissionPaise = r.Int(6);
    b.platformFeePaise = r.Int(7);
    b.winAmountsPaise = SplitPaise(r.Text(8));
    return b;
}

constexpr const char* BattleColumns =
    "id, game_id, room_size, name, entry_fee_paise, allowed_bonus_paise, commission_paise, "
    "platform_fee_paise, "
    "win_amounts";

// Needs a row selected with TokenColumns. The hash is not among those columns, so callers keep the
// one they searched by. The split is what redemption took, and IssueEntry stores it as zeros
// before that, so RefundToken can use it in either state.
GameTokenRecord ReadToken(const DbRow& r) {
    GameTokenRecord t;
    t.userId = r.Int(0);
    t.battleId = static_cast<int>(r.Int(1));
    t.expiresAtMs = r.Int(2);
    t.redeemed = r.Int(3) != 0;
    t.closed = r.Int(4) != 0;
    t.roomId = r.Text(5);
    t.split.fromMainPaise = r.Int(6);
    t.split.fromWinPaise = r.Int(7);
    t.split.fromBonusPaise = r.Int(8);
    t.split.fromCashbackPaise = r.Int(9);
    t.instanceId = r.Text(10);
    return t;
}

// Positions 6 to 9 are the amounts from main, win, bonus and cashback. Swapping two of them here
// without ReadToken would send refunds to the wrong bucket.
constexpr const char* TokenColumns =
    "user_id, battle_id, expires_at, redeemed, closed, room_id, from_main, from_win, from_bonus, "
    "from_cashback, instance_id";

}  // namespace

// The bucket's name as the ledger stores it. Move writes it and LedgerSum searches by it, so
// changing a string here would cut existing ledger rows off from their bucket.
const char* ToString(Bucket bucket) {
    switch (bucket) {
        case Bucket::Main:
            return "MAIN";
        case Bucket::Win:
            return "WIN";
        case Bucket::Bonus:
            return "BONUS";
        case Bucket::Cashback:
            return "CASHBACK";
    }
    return "MAIN";
}

// Brings the schema up to date before the caller gets the store, so the other methods can rely on
// the current tables. Null means that opening or migrating failed.
std::unique_ptr<Store> Store::Open(const std::string& path, std::string* error) {
    auto db = Database::Open(path, error);
    if (!db) return nullptr;
    std::unique_ptr<Store> store(new Store(std::move(db)));
    if (!store->Migrate(error)) return nullptr;
    return store;
}

// Raises the schema one version per transaction, so a failure halfway leaves the database at the
// last version that committed and the next start goes on from there. With version 15 stored and 17
// known, it runs Migrations[15] and then Migrations[16].
bool Store::Migrate(std::string* error) {
    // Instances starting together on one PostgreSQL would race to create this table.
    if (db_->Dialect() == Database::Kind::Postgres) {
        Transaction tx(*db_);
        // PostgreSQL frees this kind of lock when the transaction ends. The lock is needed because
        // CREATE TABLE IF NOT EXISTS can still fail when two connections run it at the same
        // moment.
        if (!tx.Active() || !db_->Execute("SELECT pg_advisory_xact_lock(?1)", {MigrationLockKey}) ||
            !db_->ExecuteScript("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);") ||
            !tx.Commit()) {
            if (error) *error = db_->LastError();
            return false;
        }
    }
    if (!db_->ExecuteScript("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);")) {
        if (error) *error = db_->LastError();
        return false;
    }
    int current = SchemaVersion();
    // An older program must not work on tables it does not know, so a newer schema stops the start
    // instead of passing as up to date.
    if (current > CurrentSchemaVersion) {
        if (error)
            *error = "database schema is newer than this program (version " + std::to_string(current) + ")";
        return false;
    }
    for (int version = current + 1; version <= CurrentSchemaVersion; ++version) {
        Transaction tx(*db_);
        // Instances starting together on one PostgreSQL take turns; SQLite's BEGIN IMMEDIATE
        // already did.
        if (tx.Active() && db_->Dialect() == Database::Kind::Postgres &&
            !db_->Execute("SELECT pg_advisory_xact_lock(?1)", {MigrationLockKey}))
            return false;
        // Another process may have migrated while this one waited for the write lock.
        if (tx.Active() && SchemaVersion() >= version) continue;
        // The step's changes and the new version number commit together, so the number cannot
        // disagree with the tables. Deleting before inserting keeps schema_version at one row.
        if (!tx.Active() || !db_->ExecuteScript(Migrations[version - 1]) ||
            !db_->Execute("DELETE FROM schema_version") ||
            !db_->Execute("INSERT INTO schema_version (version) VALUES (?1)", {int64_t{version}}) ||
            !tx.Commit()) {
            if (error)
                *error =
                    "schema migration to version " + std::to_string(version) + " failed: " + db_->LastError();
            return false;
        }
        Log::Info("Store: schema at version " + std::to_string(version));
    }
    return true;
}

// Migrate relies on a database without a recorded version counting as 0, so that it begins with
// the first entry. It also calls this again inside each step's transaction.
int Store::SchemaVersion() {
    auto row = db_->QueryOne("SELECT MAX(version) FROM schema_version");
    return row ? static_cast<int>(row->Int(0)) : 0;
}

std::optional<UserRecord> Store::FindUser(int64_t id) {
    auto row = db_->QueryOne(std::string("SELECT ") + UserColumns + " FROM users WHERE id = ?1", {id});
    if (!row) return std::nullopt;
    return ReadUser(*row);
}

// The column is unique, so at most one account matches. The text is compared exactly, so the
// number must have the same form that CreateUser was given.
std::optional<UserRecord> Store::FindUserByMobile(const std::string& mobile) {
    auto row =
        db_->QueryOne(std::string("SELECT ") + UserColumns + " FROM users WHERE mobile = ?1", {mobile});
    if (!row) return std::nullopt;
    return ReadUser(*row);
}

// Makes the account, its referral code and its wallet in one transaction. The wallet row matters
// because Move updates one but does not insert it, so an account without a wallet could take no
// credit. The unique mobile column makes a second account for one number fail, with an empty
// result.
std::optional<int64_t> Store::CreateUser(const std::string& mobile, const std::string& status,
                                         int64_t nowMs) {
    Transaction tx(*db_);
    if (!tx.Active()) return {};
    if (!db_->Execute("INSERT INTO users (mobile, status, created_at) VALUES (?1, ?2, ?3)",
                      {mobile, status, nowMs}))
        return std::nullopt;
    // The id must be read before the next insert, and the referral code can be set only once it is
    // known: id 42 gives "KL100042".
    int64_t id = db_->LastInsertId();
    if (!db_->Execute("UPDATE users SET referral_code = ?2 WHERE id = ?1",
                      {id, "KL" + std::to_string(100000 + id)}) ||
        !db_->Execute("INSERT INTO wallets (user_id) VALUES (?1)", {id}) || !tx.Commit())
        return std::nullopt;
    return id;
}

// Compares without regard to case, which the unique index on username does not do: "Ace7" and
// "ace7" clash here but not in the index. The account itself is left out, so a player can save a
// profile with the name unchanged.
bool Store::UsernameTaken(const std::string& username, int64_t exceptUserId) {
    return db_
        ->QueryOne("SELECT 1 FROM users WHERE lower(username) = lower(?1) AND id <> ?2",
                   {username, exceptUserId})
        .has_value();
}

// Changes just the fields that hold a value. An absent one is bound as NULL and COALESCE keeps the
// column, while an empty string is a value and clears it. False when the statement fails, for
// instance on a username already in the unique index, and when no account has the id.
bool Store::UpdateProfile(int64_t id, const std::optional<std::string>& username,
                          const std::optional<std::string>& name, const std::optional<std::string>& email,
                          const std::optional<std::string>& profilePic,
                          const std::optional<std::string>& status) {
    auto value = [](const std::optional<std::string>& v) -> DbValue {
        if (v) return *v;
        return nullptr;
    };
    int changed = 0;
    bool ok = db_->Execute(
        "UPDATE users SET username = COALESCE(?2, username), name = COALESCE(?3, name), email = COALESCE(?4, "
        "email), "
        "profile_pic = COALESCE(?5, profile_pic), status = COALESCE(?6, status) WHERE id = ?1",
        {id, value(username), value(name), value(email), value(profilePic), value(status)}, &changed);
    return ok && changed == 1;
}

// An empty device id or state means none was given and keeps the stored one. The users row holds
// the latest device, while user_devices holds each device once: a known one meets the primary key
// and adds nothing.
bool Store::UpdateDevice(int64_t id, const std::string& udid, const std::string& state) {
    // Every device an account signed in from is kept, so two accounts of one device can be told.
    return db_->Execute(
               "UPDATE users SET udid = CASE WHEN ?2 = '' THEN udid ELSE ?2 END, "
               "state = CASE WHEN ?3 = '' THEN state ELSE ?3 END WHERE id = ?1",
               {id, udid, state}) &&
           (udid.empty() ||
            db_->Execute("INSERT INTO user_devices (user_id, udid) VALUES (?1, ?2) ON CONFLICT "
                         "(user_id, udid) DO NOTHING",
                         {id, udid}));
}

// The last use starts equal to the creation time, so the idle time that SessionUser measures
// counts from the sign-in.
bool Store::CreateSession(int64_t userId, const std::string& tokenHash, int64_t nowMs) {
    return db_->Execute(
        "INSERT INTO sessions (token_hash, user_id, created_at, last_used_at) VALUES (?1, ?2, ?3, ?3)",
        {tokenHash, userId, nowMs});
}

// Finds the user of a live session and keeps the session alive. The lifetime counts from the last
// use, not from the sign-in, and a lifetimeMs of 0 or less turns expiry off. An expired session is
// also revoked, so that a later call with a longer lifetime does not revive it.
std::optional<int64_t> Store::SessionUser(const std::string& tokenHash, int64_t nowMs, int64_t lifetimeMs) {
    auto row = db_->QueryOne(
        "SELECT user_id, last_used_at FROM sessions WHERE token_hash = ?1 AND revoked = 0", {tokenHash});
    if (!row) return std::nullopt;
    // The stored time can trail real use by a little less than SessionTouchMs, because smaller
    // gaps are not written. A session can expire that much sooner than its latest request
    // suggests.
    const int64_t idleMs = nowMs - row->Int(1);
    if (lifetimeMs > 0 && idleMs >= lifetimeMs) {
        db_->Execute("UPDATE sessions SET revoked = 1 WHERE token_hash = ?1", {tokenHash});
        return std::nullopt;
    }
    // The lifetime slides with use; once a minute is close enough and spares a write per request.
    if (idleMs >= SessionTouchMs)
        db_->Execute("UPDATE sessions SET last_used_at = ?2 WHERE token_hash = ?1", {tokenHash, nowMs});
    return row->Int(0);
}

// Closes the user's entries that were not redeemed. Nothing is paid back, because a fee moves only
// in RedeemToken. The result is -1 on failure and 0 when there was nothing to close.
int Store::CloseUnredeemedTokens(int64_t userId) {
    int changed = 0;
    if (!db_->Execute("UPDATE game_tokens SET closed = 1 WHERE user_id = ?1 AND redeemed = 0 AND closed = 0",
                      {userId}, &changed))
        return -1;
    return changed;
}

// True only for the call that ended the session. A second call, or one with an unknown hash,
// changes no row and returns false.
bool Store::RevokeSession(const std::string& tokenHash) {
    int changed = 0;
    return db_->Execute("UPDATE sessions SET revoked = 1 WHERE token_hash = ?1 AND revoked = 0", {tokenHash},
                        &changed) &&
           changed == 1;
}

// Takes no lock on the row, so the balances can change after they are read. What prevents
// overspending is the guard in Move, not a check on this result.
WalletRecord Store::Wallet(int64_t userId) {
    WalletRecord w;
    auto row = db_->QueryOne(
        "SELECT main_paise, win_paise, bonus_paise, cashback_paise FROM wallets WHERE user_id = ?1",
        {userId});
    if (row) {
        w.mainPaise = row->Int(0);
        w.winPaise = row->Int(1);
        w.bonusPaise = row->Int(2);
        w.cashbackPaise = row->Int(3);
    }
    return w;
}

// Move writes each balance change together with a ledger row, so for amounts moved through it this
// sum matches the wallet's column. COALESCE turns the NULL of a sum over no rows into 0.
int64_t Store::LedgerSum(int64_t userId, Bucket bucket) {
    auto row =
        db_->QueryOne("SELECT COALESCE(SUM(delta_paise), 0) FROM ledger WHERE user_id = ?1 AND bucket = ?2",
                      {userId, std::string(ToString(bucket))});
    return row ? row->Int(0) : 0;
}

// Changes one bucket and writes the matching ledger row. These are two statements, so the caller
// must hold a transaction, or a failed insert would leave a changed balance without its entry. The
// insert can be refused on purpose: for some reasons, such as a withdrawal, a unique index allows
// one ledger row per reference.
bool Store::Move(int64_t userId, Bucket bucket, int64_t delta, const std::string& reason,
                 const std::string& ref, int64_t nowMs) {
    // Zero succeeds without a ledger row, so callers can pass all parts of a fee split without
    // checking which are in use.
    if (delta == 0) return true;
    std::string column = Column(bucket);
    // With 300 in the bucket, a delta of -500 matches no row and the move fails, while -300 is
    // accepted and leaves 0. A missing wallet row fails the same way.
    int changed = 0;
    // The guard in WHERE keeps a debit from ever taking a balance below zero.
    if (!db_->Execute("UPDATE wallets SET " + column + " = " + column + " + ?2 WHERE user_id = ?1 AND " +
                          column + " + ?2 >= 0",
                      {userId, delta}, &changed) ||
        changed != 1)
        return false;
    return db_->Execute(
        "INSERT INTO ledger (user_id, bucket, delta_paise, reason, ref, created_at) VALUES (?1, ?2, ?3, ?4, "
        "?5, ?6)",
        {userId, std::string(ToString(bucket)), delta, reason, ref, nowMs});
}

// Takes the amount as a positive number and negates it for Move. Without the sign check a negative
// amount would become a credit. Unlike Credit it opens no transaction, so it belongs inside one
// the caller holds, as in RedeemToken.
bool Store::Debit(int64_t userId, Bucket bucket, int64_t paise, const std::string& reason,
                  const std::string& ref, int64_t nowMs) {
    return paise >= 0 && Move(userId, bucket, -paise, reason, ref, nowMs);
}

bool Store::Credit(int64_t userId, Bucket bucket, int64_t paise, const std::string& reason,
                   const std::string& ref, int64_t nowMs) {
    if (paise < 0) return false;
    // Inside a caller's transaction the credit lands or fails with the rest of its work.
    if (db_->InTransaction()) return Move(userId, bucket, paise, reason, ref, nowMs);
    // Called on its own, the credit needs a transaction here so that the balance and its ledger
    // row are committed together.
    Transaction tx(*db_);
    if (!tx.Active()) return {};
    return Move(userId, bucket, paise, reason, ref, nowMs) && tx.Commit();
}

namespace {
// The fee taken from the buckets: bonus up to the battle's allowance first, then deposit,
// winnings, cashback. Empty when the balances do not cover it.
std::optional<FeeSplit> SplitFee(const WalletRecord& w, const BattleRecord& battle) {
    if (battle.entryFeePaise < 0) return std::nullopt;
    FeeSplit split;
    int64_t due = battle.entryFeePaise;
    // The bonus part is limited by the fee, the allowance (a negative one counts as 0) and the
    // balance. A fee of 1000 with an allowance of 200 and balances of bonus 500, main 300, win 400
    // and cashback 150 is split into 200, 300, 400 and 100.
    split.fromBonusPaise = std::min({due, std::max<int64_t>(battle.allowedBonusPaise, 0), w.bonusPaise});
    due -= split.fromBonusPaise;
    split.fromMainPaise = std::min(due, w.mainPaise);
    due -= split.fromMainPaise;
    split.fromWinPaise = std::min(due, w.winPaise);
    due -= split.fromWinPaise;
    split.fromCashbackPaise = std::min(due, w.cashbackPaise);
    due -= split.fromCashbackPaise;
    // A fee is covered whole or not at all. With a cashback balance of 50 in the same example, 50
    // would still be due and the result is empty.
    if (due > 0) return std::nullopt;
    return split;
}
}  // namespace

// Stores an entry token and returns how the fee would be split at this moment, as a quote. An
// empty result has two meanings that `busy` tells apart: false when the balances do not cover the
// fee, true when the transaction or the insert failed. `busy` may be null.
std::optional<FeeSplit> Store::IssueEntry(int64_t userId, const BattleRecord& battle,
                                          const std::string& tokenHash, int64_t expiresAtMs, int64_t nowMs,
                                          bool* busy) {
    if (busy) *busy = false;
    auto unwritable = [busy]() -> std::optional<FeeSplit> {
        if (busy) *busy = true;
        return std::nullopt;
    };
    Transaction tx(*db_);
    if (!tx.Active()) return unwritable();
    // No money is set aside here. A user who can pay for one entry may hold several tokens, and
    // RedeemToken finds out which of them can still be paid.
    auto split = SplitFee(Wallet(userId), battle);
    if (!split) return std::nullopt;
    // The token carries no fee until it is redeemed: that is when the money moves.
    if (!db_->Execute(
            "INSERT INTO game_tokens (token_hash, user_id, battle_id, expires_at, from_main, from_win, "
            "from_bonus, from_cashback, created_at) VALUES (?1, ?2, ?3, ?4, 0, 0, 0, 0, ?5)",
            {tokenHash, userId, int64_t{battle.id}, expiresAtMs, nowMs}) ||
        !tx.Commit())
        return unwritable();
    return split;
}

// Turns an issued token into a paid entry. The checks, the fee and the redeemed mark share one
// transaction, so no fee is kept without its entry and no entry is marked without its fee. A token
// that expires exactly at nowMs is already too late. The result is empty whatever the cause.
std::optional<GameTokenRecord> Store::RedeemToken(const std::string& tokenHash, int64_t userId,
                                                  int64_t nowMs) {
    Transaction tx(*db_);
    if (!tx.Active()) return {};
    // Locked until commit: a second redeem of the same token waits, then finds it redeemed.
    auto row = db_->QueryOne(
        std::string("SELECT ") + TokenColumns + " FROM game_tokens WHERE token_hash = ?1 FOR UPDATE",
        {tokenHash});
    if (!row) return std::nullopt;
    GameTokenRecord token = ReadToken(*row);
    if (token.userId != userId || token.redeemed || token.closed || token.expiresAtMs <= nowMs)
        return std::nullopt;
    // An entry sent to a room of another instance is redeemed there only.
    if (!token.roomId.empty() && token.instanceId != instanceId_) {
        Log::Warning("Store: an entry for instance " + token.instanceId + " was presented to " + instanceId_);
        return std::nullopt;
    }
    // The fee is taken now, from the balances as they stand; they may have changed since the quote.
    auto battle = FindBattle(token.battleId);
    // A battle that cannot be found gives no split, so it is refused in the same way as a fee the
    // balances do not cover.
    auto split = battle ? SplitFee(Wallet(userId), *battle) : std::nullopt;
    if (!split) {
        Log::Warning("Store: the balance of user " + std::to_string(userId) + " no longer covers battle " +
                     std::to_string(token.battleId));
        return std::nullopt;
    }
    // All four debits share this reference, for battle 7 "battle:7 entry:" and the start of the
    // hash, so the parts of one fee can be gathered from the ledger.
    std::string ref = "battle:" + std::to_string(token.battleId) + " " + EntryRef(tokenHash);
    if (!Debit(userId, Bucket::Bonus, split->fromBonusPaise, "ENTRY_FEE", ref, nowMs) ||
        !Debit(userId, Bucket::Main, split->fromMainPaise, "ENTRY_FEE", ref, nowMs) ||
        !Debit(userId, Bucket::Win, split->fromWinPaise, "ENTRY_FEE", ref, nowMs) ||
        !Debit(userId, Bucket::Cashback, split->fromCashbackPaise, "ENTRY_FEE", ref, nowMs))
        return std::nullopt;
    // The split is kept on the token because a refund reads it from there, and the instance
    // because VoidEntriesOf finds entries by it. The update tests the state once more: if the
    // token was redeemed or closed meanwhile, no row changes and the debits above are not
    // committed.
    int changed = 0;
    if (!db_->Execute("UPDATE game_tokens SET redeemed = 1, from_main = ?2, from_win = ?3, from_bonus = ?4, "
                      "from_cashback = ?5, instance_id = ?6 WHERE token_hash = ?1 AND redeemed = 0 AND "
                      "closed = 0",
                      {tokenHash, split->fromMainPaise, split->fromWinPaise, split->fromBonusPaise,
                       split->fromCashbackPaise, instanceId_},
                      &changed) ||
        changed != 1 || !tx.Commit())
        return std::nullopt;
    token.redeemed = true;
    token.split = *split;
    return token;
}

// Checks a return to a room without changing anything: the entry must be the user's own, paid,
// still open and bound to this room. An empty room id is refused separately, because an entry not
// yet bound has an empty one too and the two would match.
std::optional<GameTokenRecord> Store::TokenForRejoin(const std::string& tokenHash, int64_t userId,
                                                     const std::string& roomId) {
    auto row = db_->QueryOne(
        std::string("SELECT ") + TokenColumns + " FROM game_tokens WHERE token_hash = ?1", {tokenHash});
    if (!row) return std::nullopt;
    GameTokenRecord token = ReadToken(*row);
    if (token.userId != userId || !token.redeemed || token.closed || roomId.empty() || token.roomId != roomId)
        return std::nullopt;
    return token;
}

// Tells an entry closed by a refund from one closed by a finished match. Both are redeemed and
// closed; the difference is the history row, which SettleMatch writes for the room and a refund
// does not.
bool Store::EntryWasVoided(const std::string& tokenHash, int64_t userId, const std::string& roomId) {
    if (roomId.empty()) return false;
    auto row = db_->QueryOne(
        "SELECT COUNT(*) FROM game_tokens t WHERE t.token_hash = ?1 AND t.user_id = ?2 AND t.room_id = ?3 "
        "AND "
        "t.redeemed = 1 AND t.closed = 1 AND NOT EXISTS (SELECT 1 FROM history h WHERE h.room_code = "
        "t.room_id)",
        {tokenHash, userId, roomId});
    return row && row->Int(0) > 0;
}

// SettleMatch pays only entries bound to its room, so this must have succeeded before the match is
// settled. False when the token is unknown, unpaid or already closed.
bool Store::BindTokenToRoom(const std::string& tokenHash, const std::string& roomId) {
    int changed = 0;
    return db_->Execute(
               "UPDATE game_tokens SET room_id = ?2 WHERE token_hash = ?1 AND redeemed = 1 AND closed = 0",
               {tokenHash, roomId}, &changed) &&
           changed == 1;
}

// The first 16 characters are enough to recognise an entry in the ledger. An empty or shorter hash
// is accepted and used as it is.
std::string Store::EntryRef(const std::string& tokenHash) {
    return "entry:" + tokenHash.substr(0, 16);
}

// Closes the entry and returns each part of the fee to the bucket it came from. Closing comes
// first and acts as the claim: if the row is closed already, nothing changes and no money moves.
// The caller must hold a transaction, since a failed credit has to undo the closing too. For an
// unredeemed token with zero parts, only the closing has an effect.
bool Store::RefundToken(const std::string& tokenHash, const GameTokenRecord& token, const std::string& reason,
                        int64_t nowMs) {
    std::string ref = "battle:" + std::to_string(token.battleId) + " " + EntryRef(tokenHash) + " " + reason;
    int changed = 0;
    return db_->Execute("UPDATE game_tokens SET closed = 1 WHERE token_hash = ?1 AND closed = 0", {tokenHash},
                        &changed) &&
           changed == 1 &&
           Move(token.userId, Bucket::Bonus, token.split.fromBonusPaise, "REFUND", ref, nowMs) &&
           Move(token.userId, Bucket::Main, token.split.fromMainPaise, "REFUND", ref, nowMs) &&
           Move(token.userId, Bucket::Win, token.split.fromWinPaise, "REFUND", ref, nowMs) &&
           Move(token.userId, Bucket::Cashback, token.split.fromCashbackPaise, "REFUND", ref, nowMs);
}

// Refunds one paid entry in a transaction of its own. A second call finds the entry closed and
// returns false, so the fee goes back once.
bool Store::RefundEntry(const std::string& tokenHash, int64_t userId, const std::string& reason,
                        int64_t nowMs) {
    Transaction tx(*db_);
    if (!tx.Active()) return {};
    auto row = db_->QueryOne(
        std::string("SELECT ") + TokenColumns + " FROM game_tokens WHERE token_hash = ?1", {tokenHash});
    if (!row) return false;
    GameTokenRecord token = ReadToken(*row);
    if (token.userId != userId || !token.redeemed || token.closed) return false;
    return RefundToken(tokenHash, token, reason, nowMs) && tx.Commit();
}

// Closes tokens that ran out before they were redeemed, all or none: a single failure gives up the
// whole batch and returns 0, the same as when nothing had expired. Going through RefundToken means
// that any amounts a row does carry are returned.
int Store::CloseExpiredTokens(int64_t nowMs) {
    Transaction tx(*db_);
    if (!tx.Active()) return {};
    auto rows = db_->Query(
        "SELECT token_hash FROM game_tokens WHERE redeemed = 0 AND closed = 0 AND expires_at <= ?1", {nowMs});
    int count = 0;
    for (const auto& hashRow : rows) {
        std::string hash = hashRow.Text(0);
        auto row = db_->QueryOne(
            std::string("SELECT ") + TokenColumns + " FROM game_tokens WHERE token_hash = ?1", {hash});
        if (!row || !RefundToken(hash, ReadToken(*row), "expired", nowMs)) return 0;
        ++count;
    }
    if (count > 0 && !tx.Commit()) return 0;
    return count;
}

// Refunds the paid, open entries of one instance and returns their number, or -1 at the first
// failure. It opens no transaction: the caller must hold one and must not commit after -1, because
// earlier entries have already been refunded inside it. On PostgreSQL, FOR UPDATE keeps others
// from settling or refunding these rows meanwhile.
int Store::VoidEntriesOf(const std::string& instanceId, int64_t nowMs) {
    auto rows = db_->Query(
        "SELECT token_hash, room_id FROM game_tokens WHERE instance_id = ?1 AND redeemed = 1 AND closed = 0 "
        "FOR UPDATE",
        {instanceId});
    int count = 0;
    for (const auto& hashRow : rows) {
        std::string hash = hashRow.Text(0);
        auto row = db_->QueryOne(
            std::string("SELECT ") + TokenColumns + " FROM game_tokens WHERE token_hash = ?1", {hash});
        // The room becomes part of the ledger reference, so a refund can be traced to the room it
        // came from.
        std::string reason = "voided room:" + hashRow.Text(1);
        if (!row || !RefundToken(hash, ReadToken(*row), reason, nowMs)) return -1;
        ++count;
    }
    return count;
}

// Refunds this instance's own open entries and closes its rooms, in one transaction. It makes no
// difference between rooms in play and rooms left behind, so it belongs at a time when this
// instance hosts no match.
int Store::VoidOpenEntries(int64_t nowMs) {
    Transaction tx(*db_);
    if (!tx.Active()) return -1;
    const int count = VoidEntriesOf(instanceId_, nowMs);
    if (count < 0 || !RoomDirectory::CloseRoomsOf(*db_, instanceId_) || !tx.Commit()) return -1;
    return count;
}

// Creates this instance's row or refreshes it. A row that VoidDeadInstances deleted comes back
// with the next call, but the entries refunded in between stay closed.
bool Store::Heartbeat(const std::string& address, int64_t nowMs, const std::string& counts) {
    return db_->Execute(
        "INSERT INTO instances (id, address, heartbeat_at, counts) VALUES (?1, ?2, ?3, ?4) ON CONFLICT (id) "
        "DO "
        "UPDATE SET address = ?2, heartbeat_at = ?3, counts = ?4",
        {instanceId_, address, nowMs, counts});
}

// Returns the counts text of the other instances heard from within silentMs. The limit is
// inclusive: with nowMs 100000 and silentMs 30000, a heartbeat at 70000 still counts here, and
// VoidDeadInstances does not treat that instance as dead either.
std::vector<std::string> Store::OtherInstanceCounts(int64_t nowMs, int64_t silentMs) {
    std::vector<std::string> out;
    for (const auto& row : db_->Query("SELECT counts FROM instances WHERE id <> ?1 AND heartbeat_at >= ?2",
                                      {instanceId_, nowMs - silentMs}))
        out.push_back(row.Text(0));
    return out;
}

// Refunds the entries of instances whose heartbeat is too old and returns how many. Each instance
// gets its own transaction, so those already finished stay so when a later one fails and the
// result is -1. The calling instance is left out even if its own heartbeat is old.
int Store::VoidDeadInstances(int64_t nowMs, int64_t silentMs) {
    auto dead = db_->Query("SELECT id FROM instances WHERE heartbeat_at < ?1 AND id <> ?2",
                           {nowMs - silentMs, instanceId_});
    int total = 0;
    for (const auto& instance : dead) {
        const std::string id = instance.Text(0);
        Transaction tx(*db_);
        if (!tx.Active()) return -1;
        // The instance's row is the claim: of several survivors one deletes it and voids its rooms;
        // the others find it gone (or alive again) and leave its entries alone.
        int claimed = 0;
        if (!db_->Execute("DELETE FROM instances WHERE id = ?1 AND heartbeat_at < ?2", {id, nowMs - silentMs},
                          &claimed))
            return -1;
        if (claimed != 1) continue;
        const int count = VoidEntriesOf(id, nowMs);
        // The deleted instance row commits together with the refunds. If a refund fails, the row
        // is therefore still there and a later call can claim it again.
        if (count < 0 || !RoomDirectory::CloseRoomsOf(*db_, id) || !tx.Commit()) return -1;
        if (count > 0)
            Log::Info("Store: instance " + id + " fell silent; " + std::to_string(count) +
                      " entries of its rooms refunded");
        total += count;
    }
    return total;
}

// Records a finished match, pays its prizes, updates the players' counts and closes the room's
// entries in one transaction. A database failure at any seat returns before Commit, so nobody is
// paid for a half-recorded match. A seat without a valid entry is no such failure: it is logged
// and gets no prize.
bool Store::SettleMatch(const Settlement& settlement, int64_t nowMs) {
    if (settlement.roomId.empty()) return false;
    Transaction tx(*db_);
    if (!tx.Active()) return {};
    // The unique room_code is the guard against paying twice: a second settlement of the same room
    // fails on this insert. It therefore has to stay ahead of the payments.
    if (!db_->Execute(
            "INSERT INTO history (room_code, game_id, battle_id, started_at, ended_at, dice_record) VALUES "
            "(?1, ?2, ?3, ?4, ?5, ?6)",
            {settlement.roomId, int64_t{settlement.gameId}, int64_t{settlement.battleId},
             settlement.startedAtMs, settlement.endedAtMs, settlement.diceRecord})) {
        Log::Warning("Store: room " + settlement.roomId + " was already settled");
        return false;
    }
    int64_t historyId = db_->LastInsertId();
    auto battle = FindBattle(settlement.battleId);
    for (const auto& seat : settlement.seats) {
        // The prize the result named for the rank, at most what the battle pays for it.
        int64_t prize = std::max<int64_t>(seat.winPaise, 0);
        if (battle) {
            // Ranks count from 1 and the list from 0. With amounts {5000, 2000}, rank 2 can get up
            // to 2000, while rank 3 and rank 0 have a cap of 0.
            int64_t cap = (seat.rank >= 1 && seat.rank <= static_cast<int>(battle->winAmountsPaise.size()))
                              ? battle->winAmountsPaise[seat.rank - 1]
                              : 0;
            if (prize > cap) {
                Log::Warning("Store: prize above the battle's amount for the rank, capped");
                prize = cap;
            }
        }
        // What the history records: a player's prize as paid, a bot's as the result named it.
        int64_t paid = 0;
        if (seat.userId > 0) {
            // The seat's own entry, not merely some entry of the same user.
            bool seated = !seat.entryHash.empty() &&
                          db_->QueryOne(
                                 "SELECT 1 FROM game_tokens WHERE token_hash = ?1 AND user_id = ?2 AND "
                                 "room_id = ?3 AND redeemed = 1 AND closed = 0 FOR UPDATE",
                                 {seat.entryHash, seat.userId, settlement.roomId})
                              .has_value();
            const std::string ref = "room:" + settlement.roomId + " " + EntryRef(seat.entryHash);
            if (!seated) {
                Log::Warning("Store: room " + settlement.roomId +
                             " names a user without a seat; no prize paid");
            } else {
                paid = prize;
                // A prize of 0 passes through Move without a ledger row, so seats that won nothing
                // take the same path.
                if (!Move(seat.userId, Bucket::Win, paid, "WINNINGS", ref, nowMs)) return false;
                // The notification belongs to the transaction, so a player is not told of a prize
                // that was not credited. Its reference names the room, and the table allows one
                // row per user and reference.
                if (paid > 0 && !NotificationStore(*db_).Add(
                                    seat.userId, "prize:" + settlement.roomId,
                                    "You won \xE2\x82\xB9" + Amount::WireText(paid),
                                    "Your prize" + (battle ? " from " + battle->name : std::string()) +
                                        " is in your winnings.",
                                    "GAMEHISTORY", "", nowMs))
                    return false;
                if (!db_->Execute(
                        "UPDATE users SET total_played = total_played + 1, total_won = total_won + ?2 WHERE "
                        "id = ?1",
                        {seat.userId, int64_t{seat.rank == 1 ? 1 : 0}}))
                    return false;
            }
        }
        // Each seat gets a history row, also a user without a matching entry, who is recorded with
        // a prize of 0.
        if (!db_->Execute(
                "INSERT INTO history_seats (history_id, user_id, name, rank, score, win_paise) VALUES (?1, "
                "?2, ?3, ?4, ?5, ?6)",
                {historyId, seat.userId, seat.name, int64_t{seat.rank}, int64_t{seat.score},
                 seat.userId > 0 ? paid : prize}))
            return false;
    }
    // This must follow the loop, because the seat check there looks for open entries; closing them
    // earlier would leave the players unpaid. Once closed, an entry can no longer be refunded or
    // used to rejoin.
    if (!db_->Execute("UPDATE game_tokens SET closed = 1 WHERE room_id = ?1 AND redeemed = 1",
                      {settlement.roomId}))
        return false;
    return tx.Commit();
}

// Lists a user's matches, newest first, each with its seats. Pages count from 0, a negative page
// is read as 0, and the page size is held between 1 and 100. `hasMore` may be null.
std::vector<HistoryRecord> Store::History(int64_t userId, int page, int pageSize, bool* hasMore) {
    page = std::max(page, 0);
    pageSize = std::clamp(pageSize, 1, 100);
    auto rows = db_->Query(
        // Battles only: a tournament's matches are shown with the tournament.
        "SELECT h.id, h.room_code, h.game_id, h.battle_id, h.started_at, h.ended_at, h.dice_record FROM "
        "history h WHERE EXISTS (SELECT 1 FROM history_seats s WHERE s.history_id = h.id AND s.user_id = "
        "?1) AND NOT EXISTS (SELECT 1 FROM tournaments t WHERE t.battle_id = h.battle_id) ORDER BY "
        "h.ended_at DESC, h.id DESC LIMIT ?2 OFFSET ?3",
        {userId, int64_t{pageSize + 1}, int64_t{page} * pageSize});
    // One row more than the page holds was asked for, just to learn whether another page follows.
    // With a page size of 20, 21 rows mean yes and the last is cut off, while 20 or fewer mean the
    // end.
    if (hasMore) *hasMore = static_cast<int>(rows.size()) > pageSize;
    if (static_cast<int>(rows.size()) > pageSize) rows.resize(pageSize);
    std::vector<HistoryRecord> out;
    for (const auto& r : rows) {
        HistoryRecord h;
        h.id = r.Int(0);
        h.roomCode = r.Text(1);
        h.gameId = static_cast<int>(r.Int(2));
        h.battleId = static_cast<int>(r.Int(3));
        h.startedAtMs = r.Int(4);
        h.endedAtMs = r.Int(5);
        h.diceRecord = r.Text(6);
        // Runs once per match, so up to 100 times for a page. The left join keeps seats without an
        // account, such as bots, and COALESCE gives them empty text. Rank 0 sorts as 99, which
        // puts unranked seats after the ranked ones.
        auto seats = db_->Query(
            "SELECT s.user_id, COALESCE(u.username, ''), s.name, COALESCE(u.profile_pic, ''), s.rank, "
            "s.score, "
            "s.win_paise FROM history_seats s LEFT JOIN users u ON u.id = s.user_id WHERE s.history_id = ?1 "
            "ORDER BY "
            "CASE WHEN s.rank = 0 THEN 99 ELSE s.rank END",
            {h.id});
        for (const auto& s : seats) {
            HistoryUser u;
            u.userId = s.Int(0);
            // The name of the match; rows settled before names were kept fall back to the account's.
            u.username = s.Text(2).empty() ? s.Text(1) : s.Text(2);
            u.profilePic = s.Text(3);
            u.rank = static_cast<int>(s.Int(4));
            u.score = static_cast<int>(s.Int(5));
            u.winPaise = s.Int(6);
            h.userIds.push_back(u.userId);
            if (u.rank == 1) h.winnerIds.push_back(u.userId);
            h.users.push_back(std::move(u));
        }
        out.push_back(std::move(h));
    }
    return out;
}

// A gameId of 0 asks for the battles of all games. Cheaper entries come first, and equal fees are
// ordered by id.
std::vector<BattleRecord> Store::Battles(int gameId) {
    std::vector<BattleRecord> out;
    for (const auto& r :
         db_->Query(std::string("SELECT ") + BattleColumns +
                        " FROM battles WHERE ?1 = 0 OR game_id = ?1 ORDER BY entry_fee_paise, id",
                    {int64_t{gameId}}))
        out.push_back(ReadBattle(r));
    return out;
}

std::optional<BattleRecord> Store::FindBattle(int id) {
    auto row =
        db_->QueryOne(std::string("SELECT ") + BattleColumns + " FROM battles WHERE id = ?1", {int64_t{id}});
    if (!row) return std::nullopt;
    return ReadBattle(*row);
}

// Adds the battle or overwrites the one with the same id. Tokens name a battle by id alone, so a
// new fee applies to tokens not yet redeemed, and new prizes to matches not yet settled.
bool Store::PutBattle(const BattleRecord& b) {
    return db_->Execute(
        "INSERT INTO battles (id, game_id, room_size, name, entry_fee_paise, allowed_bonus_paise, "
        "commission_paise, "
        "platform_fee_paise, win_amounts) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) ON CONFLICT(id) DO "
        "UPDATE SET "
        "game_id = ?2, room_size = ?3, name = ?4, entry_fee_paise = ?5, allowed_bonus_paise = ?6, "
        "commission_paise = "
        "?7, platform_fee_paise = ?8, win_amounts = ?9",
        {int64_t{b.id}, int64_t{b.gameId}, int64_t{b.roomSize}, b.name, b.entryFeePaise, b.allowedBonusPaise,
         b.commissionPaise, b.platformFeePaise, JoinPaise(b.winAmountsPaise)});
}

// Banners come in the order they were added. The record is filled by position, so the columns must
// stay in the order of its members.
std::vector<BannerRecord> Store::Banners() {
    std::vector<BannerRecord> out;
    for (const auto& r : db_->Query("SELECT title, image, action, action_data FROM banners ORDER BY id"))
        out.push_back({r.Text(0), r.Text(1), r.Text(2), r.Text(3)});
    return out;
}

// Nothing in the table makes a banner unique, so adding the same one twice lists it twice.
bool Store::AddBanner(const BannerRecord& b) {
    return db_->Execute("INSERT INTO banners (title, image, action, action_data) VALUES (?1, ?2, ?3, ?4)",
                        {b.title, b.image, b.action, b.actionData});
}

}  // namespace Kelmir::Server
