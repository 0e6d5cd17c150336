// A thin layer over one SQLite connection: prepared statements with bound parameters only, and a
// scoped transaction that rolls back unless committed. Nothing here knows the service's tables.
// Thread safety: one Database belongs to one thread (the service thread).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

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
    // path ":memory:" opens a private in-memory database. Files are opened in WAL mode.
    static std::unique_ptr<Database> Open(const std::string& path, std::string* error);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs one statement with parameters bound by position (?1, ?2 ...). Returns false and logs on
    // an error (constraint violations included); rowsChanged tells how many rows it touched.
    bool Execute(std::string_view sql, const std::vector<DbValue>& params = {}, int* rowsChanged = nullptr);
    std::vector<DbRow> Query(std::string_view sql, const std::vector<DbValue>& params = {});
    std::optional<DbRow> QueryOne(std::string_view sql, const std::vector<DbValue>& params = {});
    // Plain SQL script without parameters (schema creation).
    bool ExecuteScript(std::string_view sql);
    int64_t LastInsertId() const;
    // Whether a transaction is open on this connection (work may join it instead of starting one).
    bool InTransaction() const;
    const std::string& LastError() const { return lastError_; }

private:
    explicit Database(sqlite3* handle) : db_(handle) {}
    sqlite3_stmt* Prepare(std::string_view sql, const std::vector<DbValue>& params);

    sqlite3* db_ = nullptr;
    std::string lastError_;
};

// BEGIN IMMEDIATE on construction; ROLLBACK on destruction unless Commit succeeded. Made while a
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
