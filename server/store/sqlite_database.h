// The embedded database: one SQLite connection. Files are opened in WAL mode with a busy time-out,
// so connections of several threads or processes to one file wait for each other's writes.
// Thread safety: one SqliteDatabase belongs to one thread at a time.
#pragma once

#include <string>
#include <unordered_map>

#include "server/store/database.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Kelmir::Server {

class SqliteDatabase final : public Database {
public:
    // path ":memory:" opens a private in-memory database.
    static std::unique_ptr<Database> Open(const std::string& path, std::string* error);
    ~SqliteDatabase() override;

    bool Execute(std::string_view sql, const std::vector<DbValue>& params = {},
                 int* rowsChanged = nullptr) override;
    std::vector<DbRow> Query(std::string_view sql, const std::vector<DbValue>& params = {}) override;
    bool ExecuteScript(std::string_view sql) override;
    int64_t LastInsertId() override;
    bool InTransaction() const override;
    bool Begin() override;
    Kind Dialect() const override { return Kind::Sqlite; }

    // The statement as SQLite reads it: the row-lock clause dropped (BEGIN IMMEDIATE already
    // holds the one write lock).
    static std::string Translate(std::string_view sql);

private:
    explicit SqliteDatabase(sqlite3* handle) : db_(handle) {}
    // The statement for `sql` with `params` bound: prepared on first use, then kept (the store
    // runs the same few statements over and over); Finish makes it ready for its next use.
    sqlite3_stmt* Prepare(std::string_view sql, const std::vector<DbValue>& params);
    void Finish(sqlite3_stmt* stmt);
    void ForgetStatements();

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;  // by the text as the caller wrote it
};

}  // namespace Kelmir::Server
