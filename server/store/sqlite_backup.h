// A consistent copy of a live SQLite database, taken with SQLite's online backup while the service
// keeps writing: the copy is the database as of one moment, never half a transaction.
// Thread safety: a free function with its own connections; call it from any thread.
#pragma once

#include <filesystem>
#include <string>

namespace Kelmir::Server {

// Copies the database at `source` to `destination`. The copy is written beside the destination
// and renamed into place only once it is whole and passes SQLite's integrity check, so a
// destination file is always a usable database. False with a reason on any failure.
bool BackupSqliteDatabase(const std::filesystem::path& source, const std::filesystem::path& destination,
                          std::string* error);

}  // namespace Kelmir::Server
