// What every database shares: lenient row reading, opening by target, the scoped transaction.
#include "server/store/database.h"

#include "server/store/postgres_database.h"
#include "server/store/sqlite_database.h"

namespace Kelmir::Server {

int64_t DbRow::Int(size_t column) const {
    if (column >= values_.size()) return 0;
    const DbValue& v = values_[column];
    if (auto* i = std::get_if<int64_t>(&v)) return *i;
    if (auto* d = std::get_if<double>(&v)) return static_cast<int64_t>(*d);
    if (auto* s = std::get_if<std::string>(&v)) {
        try {
            return std::stoll(*s);
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

double DbRow::Real(size_t column) const {
    if (column >= values_.size()) return 0;
    const DbValue& v = values_[column];
    if (auto* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
    if (auto* d = std::get_if<double>(&v)) return *d;
    return 0;
}

std::string DbRow::Text(size_t column) const {
    if (column >= values_.size()) return {};
    const DbValue& v = values_[column];
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v)) return std::to_string(*d);
    return {};
}

bool DbRow::IsNull(size_t column) const {
    return column >= values_.size() || std::holds_alternative<std::nullptr_t>(values_[column]);
}

bool Database::IsPostgres(const std::string& target) {
    return target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0;
}

std::string Database::Masked(const std::string& target) {
    if (!IsPostgres(target)) return target;
    std::string out = target;
    // postgresql://user:secret@host/... : the part between the user's colon and the '@'.
    const size_t scheme = out.find("://") + 3;
    const size_t at = out.find('@', scheme);
    if (at != std::string::npos) {
        const size_t colon = out.find(':', scheme);
        if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
    }
    // ...?password=secret&... as a query parameter.
    for (size_t p = out.find("password="); p != std::string::npos; p = out.find("password=", p + 1)) {
        const size_t start = p + 9;
        const size_t end = out.find('&', start);
        out.replace(start, (end == std::string::npos ? out.size() : end) - start, "***");
    }
    return out;
}

std::unique_ptr<Database> Database::Open(const std::string& target, std::string* error) {
    if (IsPostgres(target)) return PostgresDatabase::Open(target, error);
    return SqliteDatabase::Open(target, error);
}

std::optional<DbRow> Database::QueryOne(std::string_view sql, const std::vector<DbValue>& params) {
    auto rows = Query(sql, params);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

Transaction::Transaction(Database& db) : db_(db) {
    if (db_.InTransaction()) {
        joined_ = active_ = true;
        return;
    }
    active_ = db_.Begin();
}

Transaction::~Transaction() {
    if (active_ && !joined_) db_.ExecuteScript("ROLLBACK;");
}

bool Transaction::Commit() {
    if (!active_) return false;
    active_ = false;
    // The outer transaction commits or rolls back the joined work with its own.
    if (joined_) return true;
    if (db_.ExecuteScript("COMMIT;")) return true;
    db_.ExecuteScript("ROLLBACK;");
    return false;
}

}  // namespace Kelmir::Server
