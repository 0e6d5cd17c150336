// The store's view of a database: prepared statements with bound parameters only, and a scoped
// transaction that rolls back unless committed. Nothing here knows the service's tables.
//
// SQL is written once, in SQLite's words (`?1` placeholders, `INTEGER PRIMARY KEY AUTOINCREMENT`,
// `BEGIN IMMEDIATE`), with `FOR UPDATE` after a SELECT whose rows the transaction goes on to change.
// Each implementation turns that into its own dialect: SqliteDatabase drops `FOR UPDATE` (its
// writers are serialised by BEGIN IMMEDIATE), PostgresDatabase numbers placeholders `$1` and takes
// the row locks.
// Thread safety: one Database is one connection and belongs to one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Kelmir::Server {

using DbValue = std::variant<std::nullptr_t, int64_t, double, std::string>;

// One result row; columns by index, converted leniently (NULL reads as 0 or empty).
class DbRow {
public:
    DbRow() = default;
    explicit DbRow(std::vector<DbValue> values) : values_(std::move(values)) {}
    int64_t Int(size_t column) const;
    double Real(size_t column) const;
    std::string Text(size_t column) const;
    bool IsNull(size_t column) const;
    size_t Size() const { return values_.size(); }

private:
    std::vector<DbValue> values_;
};

class Database {
public:
    enum class Kind { Sqlite, Postgres };

    // `target` is a SQLite file path (":memory:" for a private in-memory database) or a
    // PostgreSQL connection string ("postgresql://user@host:port/name").
    static std::unique_ptr<Database> Open(const std::string& target, std::string* error);
    static bool IsPostgres(const std::string& target);
    // The target as it may be logged: a password in it is masked.
    static std::string Masked(const std::string& target);

    virtual ~Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs one statement with parameters bound by position (?1, ?2 ...). Returns false and logs on
    // an error (constraint violations included); rowsChanged tells how many rows it touched.
    virtual bool Execute(std::string_view sql, const std::vector<DbValue>& params = {},
                         int* rowsChanged = nullptr) = 0;
    virtual std::vector<DbRow> Query(std::string_view sql, const std::vector<DbValue>& params = {}) = 0;
    std::optional<DbRow> QueryOne(std::string_view sql, const std::vector<DbValue>& params = {});
    // Plain SQL script without parameters (schema creation).
    virtual bool ExecuteScript(std::string_view sql) = 0;
    // The key the last INSERT into a table with an AUTOINCREMENT key gave its row.
    virtual int64_t LastInsertId() = 0;
    // Whether a transaction is open on this connection (work may join it instead of starting one).
    virtual bool InTransaction() const = 0;
    // Opens a transaction that may write: SQLite takes the write lock now, PostgreSQL locks rows
    // as statements reach them.
    virtual bool Begin() = 0;
    virtual Kind Dialect() const = 0;
    const std::string& LastError() const { return lastError_; }

protected:
    Database() = default;
    std::string lastError_;
};

// Begin() on construction; ROLLBACK on destruction unless Commit succeeded. Made while a
// transaction is already open, it joins that one: its Commit only reports success and the outer
// transaction decides, so a caller can bundle several store operations into one. A joined step
// that fails returns false, and the caller must then let its own transaction roll back.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool Commit();
    bool Active() const { return active_; }

private:
    Database& db_;
    bool active_ = false;
    bool joined_ = false;
};

}  // namespace Kelmir::Server
