/*
 * Copies a live database through two connections of its own into a ".partial" file beside the
 * destination, checks that file and renames it over the destination. One flag carries success and
 * turns true only after the integrity check. Once copying has begun, failures keep their reason in
 * a string and meet at the end, where the partial file is deleted. The error pointer must not be
 * null.
 */
#include "server/store/sqlite_backup.h"

#include <sqlite3.h>

#include <memory>
#include <system_error>

namespace Kelmir::Server {

namespace {

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

Connection OpenFile(const std::filesystem::path& path, int flags, std::string* error) {
    // SQLite can hand back a handle even when opening fails, so it gets its owner before the
    // result is checked; its message can then be read and it is still closed.
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &handle, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(handle);
    if (rc != SQLITE_OK) {
        *error = path.string() + ": " + (handle ? sqlite3_errmsg(handle) : "cannot open");
        return nullptr;
    }
    sqlite3_busy_timeout(handle, 5000);
    return db;
}

bool IntegrityOk(sqlite3* db, std::string* error) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) != SQLITE_OK) {
        *error = sqlite3_errmsg(db);
        return false;
    }
    // A sound database answers with a single row reading "ok", and a damaged one with descriptions
    // of the damage, so the first row decides.
    bool ok = sqlite3_step(stmt) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "ok";
    if (!ok) *error = "the copy failed its integrity check";
    sqlite3_finalize(stmt);
    return ok;
}

}  // namespace

bool BackupSqliteDatabase(const std::filesystem::path& source, const std::filesystem::path& destination,
                          std::string* error) {
    std::string reason;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(source, ec)) {
        *error = source.string() + ": no such database file";
        return false;
    }
    const std::filesystem::path partial = destination.string() + ".partial";
    std::filesystem::remove(partial, ec);
    bool ok = false;
    {
        // Read-write, so the copy sees the write-ahead log's committed pages as the service does.
        Connection from = OpenFile(source, SQLITE_OPEN_READWRITE, &reason);
        Connection to =
            from ? OpenFile(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &reason) : nullptr;
        if (to) {
            sqlite3_backup* backup = sqlite3_backup_init(to.get(), "main", from.get(), "main");
            if (!backup) {
                reason = sqlite3_errmsg(to.get());
            } else {
                // All pages in one step: one read transaction, so the copy is one snapshot. The
                // service's database is in WAL mode, where a reader never holds up its writers.
                int rc = SQLITE_OK;
                // A busy or locked step is tried up to 250 times with 20 ms between, about 5 s of
                // sleeping in all. Any other result ends the loop, and only SQLITE_DONE counts as
                // a whole copy.
                for (int attempt = 0; attempt < 250; ++attempt) {
                    rc = sqlite3_backup_step(backup, -1);
                    if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
                    sqlite3_sleep(20);
                }
                sqlite3_backup_finish(backup);
                if (rc != SQLITE_DONE)
                    reason = sqlite3_errstr(rc);
                else
                    ok = IntegrityOk(to.get(), &reason);
            }
        }
    }
    // Both connections are closed by now, so SQLite has finished with the partial file before its
    // name changes.
    if (ok) {
        std::filesystem::rename(partial, destination, ec);
        if (ec) {
            reason = "cannot move the copy to " + destination.string() + ": " + ec.message();
            ok = false;
        }
    }
    if (!ok) {
        std::filesystem::remove(partial, ec);
        *error = reason;
    }
    return ok;
}

}  // namespace Kelmir::Server
