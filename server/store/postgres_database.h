// The shared database of several service instances: one PostgreSQL connection through libpq.
// Statements are prepared once per connection and run with their values bound as parameters.
// Transactions run at READ COMMITTED: a SELECT ... FOR UPDATE locks the rows it returns until
// commit, and a guarded UPDATE (`... WHERE balance + ?2 >= 0`) re-checks its guard on the newest
// row, so concurrent instances never take a balance below zero or close an entry twice.
// Thread safety: one PostgresDatabase belongs to one thread at a time.
#pragma once

#include <unordered_map>

#include "server/store/database.h"

struct pg_conn;
struct pg_result;

namespace Kelmir::Server {

class PostgresDatabase final : public Database {
public:
    // `url` is a libpq connection URI. The error never repeats a password.
    static std::unique_ptr<Database> Open(const std::string& url, std::string* error);
    ~PostgresDatabase() override;

    bool Execute(std::string_view sql, const std::vector<DbValue>& params = {},
                 int* rowsChanged = nullptr) override;
    std::vector<DbRow> Query(std::string_view sql, const std::vector<DbValue>& params = {}) override;
    bool ExecuteScript(std::string_view sql) override;
    int64_t LastInsertId() override;
    bool InTransaction() const override;
    bool Begin() override;
    Kind Dialect() const override { return Kind::Postgres; }

    // The store's SQL in PostgreSQL's words: `?N` placeholders become `$N`, `BEGIN IMMEDIATE`
    // plain `BEGIN`, and the SQLite column types of the schema their 64-bit PostgreSQL ones.
    // Text inside quotes is left as it is.
    static std::string Translate(std::string_view sql);

private:
    explicit PostgresDatabase(pg_conn* conn) : conn_(conn) {}
    // Runs a statement; the result (owned by the caller, freed with PQclear) or null on failure.
    pg_result* Run(std::string_view sql, const std::vector<DbValue>& params);
    void Fail(const std::string& what, pg_result* result);
    // Whether a statement may be sent: reconnects between transactions, never inside one.
    bool Usable();

    pg_conn* conn_ = nullptr;
    bool transactionOpen_ = false;  // from Begin to the COMMIT or ROLLBACK that ends it
    // Translated statement text -> the name it was prepared under on this connection.
    std::unordered_map<std::string, std::string> prepared_;
};

}  // namespace Kelmir::Server
