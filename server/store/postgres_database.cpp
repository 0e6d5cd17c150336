// PostgreSQL connection over libpq. Values travel as text parameters of prepared statements and
// the server infers their types from where they stand, as SQLite's loose typing did.
#include "server/store/postgres_database.h"

#include <libpq-fe.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"

namespace Kelmir::Server {

using Engine::Log;

namespace {

// Type identifiers from PostgreSQL's catalogue (pg_type.dat); stable across versions.
constexpr Oid BoolOid = 16;
constexpr Oid Int8Oid = 20;
constexpr Oid Int2Oid = 21;
constexpr Oid Int4Oid = 23;
constexpr Oid Float4Oid = 700;
constexpr Oid Float8Oid = 701;
constexpr Oid NumericOid = 1700;

// Ignores case in the SQL, but `word` itself must be in capitals. The characters on either side
// must not belong to a name: INTEGER is found in "id INTEGER," but not in "INTEGERS" or
// "my_integer". `at` must not pass the end of `sql`, or the unsigned subtraction wraps.
bool WordAt(std::string_view sql, size_t at, std::string_view word) {
    if (sql.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(sql[at + i])) != word[i]) return false;
    auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    if (at > 0 && isName(sql[at - 1])) return false;
    return at + word.size() >= sql.size() || !isName(sql[at + word.size()]);
}

std::string Trimmed(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// Run asks for results as text, so each value is parsed by its column's type. NULL becomes the
// null DbValue, and a type not listed here comes back as a string.
DbValue ReadValue(PGresult* result, int row, int column) {
    if (PQgetisnull(result, row, column)) return nullptr;
    const char* text = PQgetvalue(result, row, column);
    switch (PQftype(result, column)) {
        case BoolOid:
            return int64_t{text[0] == 't' ? 1 : 0};
        case Int2Oid:
        case Int4Oid:
        case Int8Oid:
            return static_cast<int64_t>(std::strtoll(text, nullptr, 10));
        case Float4Oid:
        case Float8Oid:
            return std::strtod(text, nullptr);
        // "1500" becomes an integer here, and "12.50" a double.
        case NumericOid:
            // SUM over BIGINT columns answers NUMERIC; a whole number reads back as one.
            if (std::strpbrk(text, ".eE") == nullptr)
                return static_cast<int64_t>(std::strtoll(text, nullptr, 10));
            return std::strtod(text, nullptr);
        default:
            return std::string(text, static_cast<size_t>(PQgetlength(result, row, column)));
    }
}

}  // namespace

// Rewrites SQLite wording for PostgreSQL and copies quoted text as it is. A doubled quote closes
// and reopens the string, so 'it''s ?1' passes unchanged.
std::string PostgresDatabase::Translate(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    char quote = 0;
    for (size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            out += c;
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?' && i + 1 < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i + 1]))) {
            // Only the mark is replaced; the digits follow as ordinary characters, so ?12 becomes
            // $12.
            out += '$';
        } else if (WordAt(sql, i, "INTEGER PRIMARY KEY AUTOINCREMENT")) {
            // Tested before plain INTEGER, which matches at the same place and would leave
            // AUTOINCREMENT behind.
            out += "BIGSERIAL PRIMARY KEY";
            // One less than the length, because the loop adds one itself.
            i += std::strlen("INTEGER PRIMARY KEY AUTOINCREMENT") - 1;
        } else if (WordAt(sql, i, "INTEGER")) {
            // PostgreSQL's INTEGER has 32 bits while SQLite's holds up to 64, and millisecond
            // times need the wider type.
            out += "BIGINT";
            i += std::strlen("INTEGER") - 1;
        } else if (WordAt(sql, i, "BEGIN IMMEDIATE")) {
            out += "BEGIN";
            i += std::strlen("BEGIN IMMEDIATE") - 1;
        } else {
            out += c;
        }
    }
    return out;
}

std::unique_ptr<Database> PostgresDatabase::Open(const std::string& url, std::string* error) {
    PGconn* conn = PQconnectdb(url.c_str());
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        // libpq's message names host and port, never the password.
        if (error)
            *error = "cannot connect to " + Database::Masked(url) + ": " + Trimmed(PQerrorMessage(conn));
        // A connection that failed must still be finished. This comes after the message is copied,
        // because PQfinish frees the text along with the connection.
        PQfinish(conn);
        return nullptr;
    }
    // Notices ("relation already exists, skipping") are not the service's news.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    std::unique_ptr<PostgresDatabase> db(new PostgresDatabase(conn));
    return db;
}

PostgresDatabase::~PostgresDatabase() {
    PQfinish(conn_);
}

// Takes over `result` and clears it, so callers must not use it afterwards. A null result, or one
// without a message, falls back on the connection's own message.
void PostgresDatabase::Fail(const std::string& what, PGresult* result) {
    lastError_ = Trimmed(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_));
    if (lastError_.empty()) lastError_ = Trimmed(PQerrorMessage(conn_));
    Log::Warning("Database: " + what + " failed: " + lastError_);
    if (result) PQclear(result);
}

bool PostgresDatabase::Usable() {
    // PQstatus reports what libpq last saw and does not ask the server, so the statement that
    // meets a lost connection fails and a later call reconnects.
    if (PQstatus(conn_) == CONNECTION_OK) return true;
    // The work of an open transaction went with the old connection: every further statement of it
    // fails, so its caller rolls back instead of carrying on in autocommit on a new connection.
    if (transactionOpen_) {
        lastError_ = "the connection to the database was lost mid-transaction";
        return false;
    }
    // Between transactions: a fresh connection, and its statements are prepared again.
    PQreset(conn_);
    // Prepared statements live in the server's session and end with it; a name kept here would
    // point at nothing.
    prepared_.clear();
    if (PQstatus(conn_) != CONNECTION_OK) {
        Fail("reconnect", nullptr);
        return false;
    }
    return true;
}

// Returns a result the caller must PQclear, or null once the error is recorded.
PGresult* PostgresDatabase::Run(std::string_view sql, const std::vector<DbValue>& params) {
    if (!Usable()) return nullptr;
    std::string text = Translate(sql);
    auto it = prepared_.find(text);
    if (it == prepared_.end()) {
        // Entries are added one by one and cleared together, so the size yields an unused name:
        // with two cached, the next is "s3".
        std::string name = "s" + std::to_string(prepared_.size() + 1);
        PGresult* made = PQprepare(conn_, name.c_str(), text.c_str(), 0, nullptr);
        if (!made || PQresultStatus(made) != PGRES_COMMAND_OK) {
            Fail("prepare", made);
            return nullptr;
        }
        PQclear(made);
        it = prepared_.emplace(std::move(text), std::move(name)).first;
    }
    // `values` points into these strings, so they are sized once and must outlive PQexecPrepared.
    // A pointer left null means SQL NULL, while an empty string keeps a valid pointer and stays an
    // empty string.
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (size_t i = 0; i < params.size(); ++i) {
        const DbValue& v = params[i];
        if (auto* n = std::get_if<int64_t>(&v)) {
            texts[i] = std::to_string(*n);
        } else if (auto* d = std::get_if<double>(&v)) {
            char buffer[32];
            // Seventeen significant digits are enough for a double to read back unchanged.
            std::snprintf(buffer, sizeof buffer, "%.17g", *d);
            texts[i] = buffer;
        } else if (auto* s = std::get_if<std::string>(&v)) {
            texts[i] = *s;
        } else {
            continue;  // NULL
        }
        values[i] = texts[i].c_str();
    }
    PGresult* result = PQexecPrepared(conn_, it->second.c_str(), static_cast<int>(params.size()),
                                      values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        Fail("statement", result);
        return nullptr;
    }
    return result;
}

bool PostgresDatabase::Execute(std::string_view sql, const std::vector<DbValue>& params, int* rowsChanged) {
    if (rowsChanged) *rowsChanged = 0;
    PGresult* result = Run(sql, params);
    if (!result) return false;
    // PQcmdTuples answers an empty string for commands without a count, which atoi reads as 0. An
    // insert skipped by ON CONFLICT DO NOTHING also counts 0, yet Execute returns true.
    if (rowsChanged) *rowsChanged = std::atoi(PQcmdTuples(result));
    PQclear(result);
    return true;
}

std::vector<DbRow> PostgresDatabase::Query(std::string_view sql, const std::vector<DbValue>& params) {
    // A failed statement and one that finds no rows both give an empty vector.
    std::vector<DbRow> rows;
    PGresult* result = Run(sql, params);
    if (!result) return rows;
    const int count = PQntuples(result);
    const int columns = PQnfields(result);
    rows.reserve(static_cast<size_t>(count));
    for (int r = 0; r < count; ++r) {
        std::vector<DbValue> values;
        values.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) values.push_back(ReadValue(result, r, c));
        rows.emplace_back(std::move(values));
    }
    PQclear(result);
    return rows;
}

bool PostgresDatabase::ExecuteScript(std::string_view sql) {
    const bool committing = WordAt(sql, 0, "COMMIT");
    const bool ending = committing || WordAt(sql, 0, "ROLLBACK");
    if (ending) {
        // Cleared whatever comes of the statement, so a later call may reconnect after a loss.
        // Usable is not asked on this path: it would open a new session that has no transaction to
        // end.
        transactionOpen_ = false;
        // COMMIT with no transaction on the server (it was lost with its connection) only warns;
        // nothing of the work was kept.
        if (committing && (PQstatus(conn_) != CONNECTION_OK || PQtransactionStatus(conn_) == PQTRANS_IDLE)) {
            lastError_ = "no transaction to commit";
            return false;
        }
        if (PQstatus(conn_) != CONNECTION_OK) return false;
    } else if (!Usable()) {
        return false;
    }
    const std::string text = Translate(sql);
    PGresult* result = PQexec(conn_, text.c_str());
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        Fail("script", result);
        return false;
    }
    // COMMIT of a transaction a failed statement spoiled answers "ROLLBACK": nothing was kept.
    if (committing && std::strcmp(PQcmdStatus(result), "ROLLBACK") == 0) {
        lastError_ = "the transaction was rolled back";
        PQclear(result);
        return false;
    }
    PQclear(result);
    return true;
}

int64_t PostgresDatabase::LastInsertId() {
    // lastval() is the session's latest sequence value, whichever table drew it, so it must be
    // read before another insert draws one.
    auto row = QueryOne("SELECT lastval()");
    return row ? row->Int(0) : 0;
}

// The flag covers a connection lost mid-transaction, when libpq no longer reports one. libpq's
// status covers a BEGIN sent straight through ExecuteScript, which does not set the flag.
bool PostgresDatabase::InTransaction() const {
    if (transactionOpen_) return true;
    const PGTransactionStatusType status = PQtransactionStatus(conn_);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

bool PostgresDatabase::Begin() {
    if (!ExecuteScript("BEGIN;")) return false;
    // Set only once BEGIN has succeeded. From here Usable refuses to reconnect until ExecuteScript
    // is given a COMMIT or ROLLBACK.
    transactionOpen_ = true;
    return true;
}

}  // namespace Kelmir::Server
