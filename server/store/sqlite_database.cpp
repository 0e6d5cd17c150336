// SQLite connection: every value reaches SQL through a bound parameter.
#include "server/store/sqlite_database.h"

#include <sqlite3.h>

#include "engine/core/log.h"

namespace Kelmir::Server {

using Engine::Log;

// The connection is opened without SQLite's own mutex, which is why one thread at a time may use
// it. On failure the result is null and `error`, when given, holds the reason.
std::unique_ptr<Database> SqliteDatabase::Open(const std::string& path, std::string* error) {
    sqlite3* handle = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &handle, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still hands back a handle. Its message has to be read before the
        // close, and the close is needed to free it.
        if (error) *error = handle ? sqlite3_errmsg(handle) : "cannot open database";
        sqlite3_close(handle);
        return nullptr;
    }
    std::unique_ptr<SqliteDatabase> db(new SqliteDatabase(handle));
    sqlite3_busy_timeout(handle, 2000);
    // SQLite enforces foreign keys only on connections that ask for it; without this the
    // REFERENCES clauses of the schema would not be checked.
    db->ExecuteScript("PRAGMA foreign_keys = ON;");
    if (path != ":memory:") {
        // WAL keeps readers and the single writer apart and survives a crash mid-write.
        db->ExecuteScript("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
    }
    return db;
}

SqliteDatabase::~SqliteDatabase() {
    // sqlite3_close refuses to close a connection that still has prepared statements, so they are
    // finalized first.
    ForgetStatements();
    sqlite3_close(db_);
}

void SqliteDatabase::ForgetStatements() {
    for (auto& [text, stmt] : statements_) sqlite3_finalize(stmt);
    statements_.clear();
}

// SQLite has no such clause and would reject the statement: "... WHERE id = ?1 FOR UPDATE" becomes
// "... WHERE id = ?1".
std::string SqliteDatabase::Translate(std::string_view sql) {
    std::string text(sql);
    static constexpr std::string_view Lock = " FOR UPDATE";
    for (size_t p = text.find(Lock); p != std::string::npos; p = text.find(Lock, p))
        text.erase(p, Lock.size());
    return text;
}

// The returned statement stays owned by the cache: the caller steps it and hands it to Finish, but
// must not finalize it. Null means that the text did not compile, with the reason in lastError_.
sqlite3_stmt* SqliteDatabase::Prepare(std::string_view sql, const std::vector<DbValue>& params) {
    // A bound on the kept statements, for callers that build their text from varying parts.
    constexpr std::size_t MaxStatements = 512;
    sqlite3_stmt* stmt = nullptr;
    std::string key(sql);
    if (auto it = statements_.find(key); it != statements_.end()) {
        stmt = it->second;
    } else {
        const std::string text = Translate(sql);
        if (sqlite3_prepare_v2(db_, text.data(), static_cast<int>(text.size()), &stmt, nullptr) !=
            SQLITE_OK) {
            lastError_ = sqlite3_errmsg(db_);
            Log::Error("Database: prepare failed: " + lastError_);
            sqlite3_finalize(stmt);
            return nullptr;
        }
        // A full cache is emptied as a whole. That is possible because Execute and Query finish
        // their statement before they return, so no kept one is in mid-step here; the new one is
        // not in the map yet and survives.
        if (statements_.size() >= MaxStatements) ForgetStatements();
        statements_.emplace(std::move(key), stmt);
    }
    for (size_t i = 0; i < params.size(); ++i) {
        int index = static_cast<int>(i + 1);
        const DbValue& v = params[i];
        if (auto* n = std::get_if<int64_t>(&v)) {
            sqlite3_bind_int64(stmt, index, *n);
        } else if (auto* d = std::get_if<double>(&v)) {
            sqlite3_bind_double(stmt, index, *d);
        } else if (auto* s = std::get_if<std::string>(&v)) {
            // SQLITE_TRANSIENT makes SQLite copy the text, so the statement does not depend on how
            // long `params` lives.
            sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(stmt, index);
        }
    }
    return stmt;
}

bool SqliteDatabase::Execute(std::string_view sql, const std::vector<DbValue>& params, int* rowsChanged) {
    sqlite3_stmt* stmt = Prepare(sql, params);
    if (!stmt) return false;
    int rc = sqlite3_step(stmt);
    while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
    bool ok = rc == SQLITE_DONE;
    if (!ok) {
        lastError_ = sqlite3_errmsg(db_);
        Log::Warning("Database: statement failed: " + lastError_);
    }
    // sqlite3_changes still holds the count of an earlier statement after a failure, so a failed
    // one reports 0 instead.
    if (rowsChanged) *rowsChanged = ok ? sqlite3_changes(db_) : 0;
    Finish(stmt);
    return ok;
}

// A statement left unreset would keep its read of the database open. The reset does not touch the
// bound values, so they are cleared separately; a later run with fewer parameters then sees NULL,
// not old values.
void SqliteDatabase::Finish(sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

std::vector<DbRow> SqliteDatabase::Query(std::string_view sql, const std::vector<DbValue>& params) {
    std::vector<DbRow> rows;
    sqlite3_stmt* stmt = Prepare(sql, params);
    if (!stmt) return rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        int count = sqlite3_column_count(stmt);
        std::vector<DbValue> values;
        values.reserve(count);
        for (int c = 0; c < count; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    values.emplace_back(static_cast<int64_t>(sqlite3_column_int64(stmt, c)));
                    break;
                case SQLITE_FLOAT:
                    values.emplace_back(sqlite3_column_double(stmt, c));
                    break;
                case SQLITE_NULL:
                    values.emplace_back(nullptr);
                    break;
                default: {
                    // The text is fetched before its size, because the fetch may convert the value
                    // and the size has to be that of the converted form. Using the size also keeps
                    // NUL bytes inside the text.
                    const unsigned char* text = sqlite3_column_text(stmt, c);
                    int bytes = sqlite3_column_bytes(stmt, c);
                    values.emplace_back(std::string(reinterpret_cast<const char*>(text), bytes));
                }
            }
        }
        rows.emplace_back(std::move(values));
    }
    if (rc != SQLITE_DONE) {
        lastError_ = sqlite3_errmsg(db_);
        Log::Warning("Database: query failed: " + lastError_);
    }
    Finish(stmt);
    return rows;
}

bool SqliteDatabase::ExecuteScript(std::string_view sql) {
    char* message = nullptr;
    std::string text(sql);
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        lastError_ = message ? message : "unknown error";
        sqlite3_free(message);
        Log::Error("Database: script failed: " + lastError_);
        return false;
    }
    return true;
}

int64_t SqliteDatabase::LastInsertId() {
    return sqlite3_last_insert_rowid(db_);
}

bool SqliteDatabase::InTransaction() const {
    return sqlite3_get_autocommit(db_) == 0;
}

// Taking the write lock at the start means that a transaction which reads first and writes later
// is not refused at its first write because another connection wrote in between. Waiting for that
// lock happens here, under the busy time-out.
bool SqliteDatabase::Begin() {
    return ExecuteScript("BEGIN IMMEDIATE;");
}

}  // namespace Kelmir::Server
