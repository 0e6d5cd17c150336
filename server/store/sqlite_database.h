// The embedded database: one SQLite connection. Files are opened in WAL mode with a busy time-out,
// so connections of several threads or processes to one file wait for each other's writes.
// Thread safety: one SqliteDatabase belongs to one thread at a time.
#pragma once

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
    sqlite3_stmt* Prepare(std::string_view sql, const std::vector<DbValue>& params);

    sqlite3* db_ = nullptr;
};

}  // namespace Kelmir::Server
