// ludo-server: the reference service (REST, lobby socket, game socket) on one loopback port.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "server/api/dev_seed.h"
#include "server/api/ops_endpoints.h"
#include "server/api/rest_service.h"
#include "server/api/tax_year_service.h"
#include "server/api/tournament_service.h"
#include "server/backend/lobby_counts.h"
#include "server/backend/metered_game_backend.h"
#include "server/backend/service_metrics.h"
#include "server/backend/store_game_backend.h"
#include "server/net/http_listener.h"
#include "server/net/listen_address.h"
#include "server/store/room_directory.h"
#include "server/store/sqlite_backup.h"
#include "server/store/store.h"

#include "server/game/game_server.h"
#include "server/lobby/lobby_server.h"

namespace {

using namespace Kelmir::Server;
using Kelmir::Engine::Log;

struct Options {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string db;
    std::filesystem::path dataDir;
    std::filesystem::path staticDir;
    bool dev = false;
    std::optional<int64_t> botWaitMs;
    std::optional<int64_t> botDelayMs;
    std::optional<int64_t> startDelayMs;
    std::optional<int64_t> diceSeed;
    std::optional<int64_t> threads;
    std::string instance = "default";
    int64_t instanceSilenceMs = 15000;
    int64_t seatHoldMs = 20000;
    std::optional<int64_t> maxConnections;
    std::optional<int64_t> maxConnectionsPerAddress;
    std::optional<int64_t> headerTimeoutMs;
    std::optional<int64_t> writeTimeoutMs;
    std::optional<int64_t> socketQueueBytes;
    int64_t sprintTournamentMs = 60 * 1000;
    std::optional<int64_t> otpPerAddress;
    std::optional<int64_t> otpPerMinute;
    std::optional<int64_t> otpGuesses;
    std::optional<int64_t> otpAttempts;
    std::optional<int64_t> otpPerNumber;
    std::optional<int64_t> otpLockoutMinutes;
    std::optional<int64_t> otpLockoutMaxHours;
    std::optional<int64_t> sessionDays;
    std::optional<int64_t> ticketPictures, ticketPictureBytes, dailyPictures, dailyPictureBytes;
    std::optional<int64_t> uploadReserveBytes;
    std::string publicUrl;
    std::string operatorUrl;
    std::filesystem::path backupTo;  // --backup: copy the database there and exit
    bool jsonLog = false;            // --log-format json
    std::vector<std::string> trustedProxies;
    std::optional<std::string> currentVersion;
    std::optional<std::vector<std::string>> supportedVersions;
    std::optional<std::vector<std::string>> restrictedStates;
    PaymentConfig payments;
    WithdrawalConfig withdrawals;
    ReferralTerms referral;
};

// The banners and information pages shipped with the service: beside an installed program
// (<prefix>/share/kelmir-ludo/static), else the source tree's copy.
std::filesystem::path DefaultStaticDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto installed = exe.parent_path().parent_path() / "share" / "kelmir-ludo" / "static";
        if (std::filesystem::is_directory(installed, ec)) return installed;
    }
    return LUDO_SERVER_STATIC_DIR;
}

void Usage() {
    std::cout
        << "usage: ludo-server [options]\n"
           "  --port N          port to listen on (0 = any free port; default 8080)\n"
           "  --host ADDR       address to listen on (default 127.0.0.1)\n"
           "  --db PATH|URL     SQLite database (default: ludo.db in the data dir; :memory: for tests),\n"
           "                    or a PostgreSQL one: postgresql://user[:password]@host[:port]/name\n"
           "  --instance ID     this instance's name among several on one database (default\n"
           "                    \"default\"); give each its own\n"
           "  --instance-silence-ms N  another instance silent this long is dead: its matches\n"
           "                    are voided and refunded (default 15000)\n"
           "  --seat-hold-ms N  on PostgreSQL, where instances match players through the database:\n"
           "                    how long a game token nobody played holds its seat (default 20000)\n"
           "  --threads N       threads serving the sockets and the game rooms, each room on a\n"
           "                    strand of its own (default: the cores); lobby, REST and the books\n"
           "                    stay on one service strand among them\n"
           "  --data-dir DIR    where the database and uploaded pictures live\n"
           "  --static-dir DIR  files served under /static/ (default: the banners and pages shipped\n"
           "                    with the service)\n"
           "  --dev             development mode: code outbox on GET /dev/otp, seed accounts and battles\n"
           "                    (loopback hosts only)\n"
           "  --bot-wait-ms N   wait before empty seats get bots (0 = no bots)\n"
           "  --bot-delay-ms N  bots act after N ms (default: 700..1600, like a person)\n"
           "  --start-delay-ms N  from a full room to the first turn (default 3000)\n"
           "  --dice-seed N     repeatable dice and bots (with --dev only: tests and load runs)\n"
           "  --sprint-tournament-ms N  with --dev: the seeded sprint tournament lasts N ms (default 60000)\n"
           "  --max-connections N              open connections in all (default 10000, and always\n"
           "                                   below the descriptor limit)\n"
           "  --max-connections-per-address N  open connections from one address (default 256)\n"
           "  --header-timeout-ms N            a request header must arrive within N ms (default 10000)\n"
           "  --write-timeout-ms N             a peer that takes no data for N ms is dropped (default "
           "15000)\n"
           "  --socket-queue-bytes N           bytes queued for one socket before it is dropped\n"
           "                                   (default 262144)\n"
           "  --session-days N     a session unused for N days ends (default 30; 0 = never)\n"
           "  --support-ticket-pictures N, --support-ticket-picture-bytes N  pictures (and their\n"
           "                       bytes) one support ticket may hold (default 10 and 10 MiB)\n"
           "  --support-daily-pictures N, --support-daily-picture-bytes N  pictures (and bytes) one\n"
           "                       account may send support in 24 hours (default 20 and 20 MiB)\n"
           "  --upload-reserve-bytes N  free disk below which the data dir takes no upload, so the\n"
           "                       database keeps room (default 256 MiB)\n"
           "  --otp-per-address N  sign-in codes one address may ask for in 10 minutes (default 20;\n"
           "                       with --dev 100000: every caller is this machine)\n"
           "  --otp-per-minute N   sign-in codes the service sends a minute (default 600, numbers without\n"
           "                       an account half of it; --dev 100000)\n"
           "  --otp-guesses N      code guesses the service may have to check in a day: wrong ones so far\n"
           "                       and the tries left on live codes (default 200, numbers without an\n"
           "                       account half of it; --dev 100000); a number mid-sign-in is never held\n"
           "  --otp-attempts N     wrong codes for one number before it is locked out (default 3)\n"
           "  --otp-per-number N   sign-in codes one number may ask for in an hour (default 5)\n"
           "  --otp-lockout-minutes N    the first lock-out of a number (default 15); each further one\n"
           "                       before a sign-in lasts twice as long\n"
           "  --otp-lockout-max-hours N  the longest lock-out (default 168, a week)\n"
           "  --backup FILE     copy the SQLite database (--db, or the data dir's) to FILE while a\n"
           "                    service may be using it, and exit; PostgreSQL: scripts/backup-postgres\n"
           "  --trust-proxy ADDR  a proxy at ADDR (e.g. 127.0.0.1) names the real caller in\n"
           "                    X-Forwarded-For; repeat for several; nobody else is believed\n"
           "  --log-format text|json  json: one JSON object a log line on stderr (default text)\n"
           "  The metrics (GET /metrics) answer callers on this machine, or any caller presenting\n"
           "  \"Authorization: Bearer $LUDO_METRICS_TOKEN\" when that variable is set.\n"
           "  --public-url URL  base of the addresses handed to clients (default http://HOST:PORT;\n"
           "                    needed when HOST is 0.0.0.0 or ::)\n"
           "  --operator-url URL  where the operator opens the support desk on this machine\n"
           "                    (default: the public URL); the desk answers that Host only\n"
           "  --current-version V        the app version clients should run (default 1.0.0)\n"
           "  --supported-versions A,B   older versions that may keep playing (default none)\n"
           "  --restricted-states A,B    regions without paid games (\"\" for none)\n"
           "  --stand-in-checkout        take payments on the service's own test checkout, which moves no\n"
           "                             real money (on with --dev; loopback hosts only)\n"
           "  --deposit-min R, --deposit-max R   rupees one order may add (default 100 and 10000)\n"
           "  --deposit-daily-limit R    rupees a user may add in 24 hours (default 50000)\n"
           "  --order-ttl-s N            seconds an order stays open for payment (default 1800)\n"
           "  --tds-rate P               percent of the year's net winnings taken as tax (default 30)\n"
           "  --tax-year-start MM-DD     first day of the financial year, India time (default 04-01)\n"
           "  --withdraw-charges R       rupees charged on each withdrawal (default 0)\n"
           "  --withdraw-min R, --withdraw-max R  rupees one withdrawal may take (default 1 and 25000)\n"
           "  --referral-max-per-day N   referral rewards one player may earn in 24 hours (default 5)\n"
           "  --referral-max-per-month N ... and in 30 days (default 20)\n"
           "  The update package is <static dir>/ludo.apk; its SHA-256 is published with the versions.\n";
}

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "kelmir-ludo-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "kelmir-ludo-server";
    return "ludo-server-data";
}

// "A, B,C" -> {"A", "B", "C"}; blanks are dropped, so "" is the empty list.
std::vector<std::string> ParseList(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ',')) {
        auto first = part.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        out.push_back(part.substr(first, part.find_last_not_of(" \t") - first + 1));
    }
    return out;
}

bool ParseInt(const std::string& text, int64_t min, int64_t max, int64_t* out) {
    try {
        size_t used = 0;
        long long value = std::stoll(text, &used);
        if (used != text.size() || value < min || value > max) return false;
        *out = value;
        return true;
    } catch (...) {
        return false;
    }
}

std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        int64_t number = 0;
        if (arg == "--help" || arg == "-h") {
            Usage();
            std::exit(0);
        } else if (arg == "--dev") {
            o.dev = true;
        } else if (arg == "--trust-proxy") {
            auto v = value();
            std::string address = v ? CanonicalAddress(*v) : std::string();
            if (address.empty()) return std::nullopt;
            o.trustedProxies.push_back(address);
        } else if (arg == "--log-format") {
            auto v = value();
            if (!v || (*v != "text" && *v != "json")) return std::nullopt;
            o.jsonLog = *v == "json";
        } else if (arg == "--stand-in-checkout") {
            o.payments.standInCheckout = true;
        } else if (arg == "--deposit-min" || arg == "--deposit-max" || arg == "--deposit-daily-limit") {
            auto v = value();
            if (!v || !ParseInt(*v, 1, 100'000'000, &number)) return std::nullopt;
            (arg == "--deposit-min"   ? o.payments.minPaise
             : arg == "--deposit-max" ? o.payments.maxPaise
                                      : o.payments.dailyLimitPaise) = number * 100;
        } else if (arg == "--tds-rate") {
            auto v = value();
            if (!v || !ParseInt(*v, 0, 100, &number)) return std::nullopt;
            o.withdrawals.tax.rateBasisPoints = static_cast<int>(number * 100);
        } else if (arg == "--tax-year-start") {
            auto v = value();
            int64_t month = 0, day = 0;
            if (!v || v->size() != 5 || (*v)[2] != '-' || !ParseInt(v->substr(0, 2), 1, 12, &month) ||
                !ParseInt(v->substr(3), 1, 28, &day))
                return std::nullopt;
            o.withdrawals.tax.yearStartMonth = static_cast<int>(month);
            o.withdrawals.tax.yearStartDay = static_cast<int>(day);
        } else if (arg == "--withdraw-charges") {
            auto v = value();
            if (!v || !ParseInt(*v, 0, 100'000, &number)) return std::nullopt;
            o.withdrawals.chargesPaise = number * 100;
        } else if (arg == "--withdraw-min" || arg == "--withdraw-max") {
            auto v = value();
            if (!v || !ParseInt(*v, 1, 100'000'000, &number)) return std::nullopt;
            (arg == "--withdraw-min" ? o.withdrawals.minPaise : o.withdrawals.maxPaise) = number * 100;
        } else if (arg == "--referral-max-per-day" || arg == "--referral-max-per-month") {
            auto v = value();
            if (!v || !ParseInt(*v, 0, 100'000, &number)) return std::nullopt;
            (arg == "--referral-max-per-day" ? o.referral.maxPerDay : o.referral.maxPerMonth) =
                static_cast<int>(number);
        } else if (arg == "--order-ttl-s") {
            auto v = value();
            if (!v || !ParseInt(*v, 1, 7 * 24 * 3600, &number)) return std::nullopt;
            o.payments.orderTtlMs = number * 1000;
        } else if (arg == "--port") {
            auto v = value();
            if (!v || !ParseInt(*v, 0, 65535, &number)) return std::nullopt;
            o.port = static_cast<int>(number);
        } else if (arg == "--instance") {
            auto v = value();
            if (!v || v->empty() || v->size() > 64) return std::nullopt;
            o.instance = *v;
        } else if (arg == "--instance-silence-ms") {
            auto v = value();
            if (!v || !ParseInt(*v, 1000, 3'600'000, &number)) return std::nullopt;
            o.instanceSilenceMs = number;
        } else if (arg == "--seat-hold-ms") {
            auto v = value();
            if (!v || !ParseInt(*v, 1000, 3'600'000, &number)) return std::nullopt;
            o.seatHoldMs = number;
        } else if (arg == "--threads") {
            auto v = value();
            if (!v || !ParseInt(*v, 1, 256, &number)) return std::nullopt;
            o.threads = number;
        } else if (arg == "--bot-wait-ms") {
            auto v = value();
            if (!v || !ParseInt(*v, 0, 3'600'000, &number)) return std::nullopt;
            o.botWaitMs = number;
        } else if (arg == "--bot-delay-ms" || arg == "--start-delay-ms") {
            auto v = value();
            if (!v || !ParseInt(*v, 0, 3'600'000, &number)) return std::nullopt;
            (arg == "--bot-delay-ms" ? o.botDelayMs : o.startDelayMs) = number;
        } else if (arg == "--max-connections" || arg == "--max-connections-per-address" ||
                   arg == "--header-timeout-ms" || arg == "--write-timeout-ms" ||
                   arg == "--socket-queue-bytes") {
            auto v = value();
            if (!v || !ParseInt(*v, 1, 1'000'000'000, &number)) return std::nullopt;
            if (arg == "--max-connections") o.maxConnections = number;
            if (arg == "--max-connections-per-address") o.maxConnectionsPerAddress = number;
            if (arg == "--header-timeout-ms") o.headerTimeoutMs = number;
            if (arg == "--write-timeout-ms") o.writeTimeoutMs = number;
            if (arg == "--socket-queue-bytes") o.socketQueueBytes = number;
        } else if (arg == "--sprint-tournament-ms") {
            auto v = value();
            if (!v || !ParseInt(*v, 1000, 7LL * 24 * 3600 * 1000, &number)) return std::nullopt;
            o.sprintTournamentMs = number;
        } else if (arg == "--session-days") {
            auto v = value();
            if (!v || !ParseInt(*v, 0, 3650, &number)) return std::nullopt;
            o.sessionDays = number;
        } else if (arg == "--support-ticket-pictures" || arg == "--support-daily-pictures") {
            auto v = value();
            if (!v || !ParseInt(*v, 0, 1'000'000, &number)) return std::nullopt;
            (arg == "--support-ticket-pictures" ? o.ticketPictures : o.dailyPictures) = number;
        } else if (arg == "--support-ticket-picture-bytes" || arg == "--support-daily-picture-bytes" ||
                   arg == "--upload-reserve-bytes") {
            auto v = value();
            if (!v || !ParseInt(*v, 0, INT64_MAX / 2, &number)) return std::nullopt;
            if (arg == "--support-ticket-picture-bytes") o.ticketPictureBytes = number;
            if (arg == "--support-daily-picture-bytes") o.dailyPictureBytes = number;
            if (arg == "--upload-reserve-bytes") o.uploadReserveBytes = number;
        } else if (arg == "--otp-per-address" || arg == "--otp-per-minute" || arg == "--otp-guesses") {
            auto v = value();
            if (!v || !ParseInt(*v, 0, 1'000'000'000, &number)) return std::nullopt;
            (arg == "--otp-per-address"  ? o.otpPerAddress
             : arg == "--otp-per-minute" ? o.otpPerMinute
                                         : o.otpGuesses) = number;
        } else if (arg == "--otp-attempts" || arg == "--otp-per-number") {
            auto v = value();
            if (!v || !ParseInt(*v, 1, 100, &number)) return std::nullopt;
            (arg == "--otp-attempts" ? o.otpAttempts : o.otpPerNumber) = number;
        } else if (arg == "--otp-lockout-minutes" || arg == "--otp-lockout-max-hours") {
            auto v = value();
            if (!v || !ParseInt(*v, 1, 24 * 365, &number)) return std::nullopt;
            (arg == "--otp-lockout-minutes" ? o.otpLockoutMinutes : o.otpLockoutMaxHours) = number;
        } else if (arg == "--dice-seed") {
            auto v = value();
            if (!v || !ParseInt(*v, 0, INT64_MAX, &number)) return std::nullopt;
            o.diceSeed = number;
        } else if (arg == "--current-version" || arg == "--supported-versions" ||
                   arg == "--restricted-states") {
            auto v = value();
            if (!v) return std::nullopt;
            if (arg == "--current-version") o.currentVersion = *v;
            if (arg == "--supported-versions") o.supportedVersions = ParseList(*v);
            if (arg == "--restricted-states") o.restrictedStates = ParseList(*v);
        } else if (arg == "--host" || arg == "--db" || arg == "--data-dir" || arg == "--static-dir" ||
                   arg == "--public-url" || arg == "--operator-url" || arg == "--backup") {
            auto v = value();
            if (!v) return std::nullopt;
            if (arg == "--host") o.host = *v;
            if (arg == "--db") o.db = *v;
            if (arg == "--data-dir") o.dataDir = *v;
            if (arg == "--static-dir") o.staticDir = *v;
            if (arg == "--public-url") o.publicUrl = *v;
            if (arg == "--operator-url") o.operatorUrl = *v;
            if (arg == "--backup") o.backupTo = *v;
        } else {
            std::cerr << "ludo-server: unknown option " << arg << "\n";
            return std::nullopt;
        }
    }
    return o;
}

// --log-format json: each log line as one JSON object on stderr, for a log collector.
void UseJsonLog() {
    Log::SetConsole(false);
    Log::AddSink([](Kelmir::Engine::LogLevel level, std::string_view text) {
        static std::mutex mutex;
        const auto now = std::chrono::system_clock::now();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
        const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
        std::tm utc{};
        gmtime_r(&seconds, &utc);
        char stamp[96];
        std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                      utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                      static_cast<int>(ms % 1000));
        const char* name = level == Kelmir::Engine::LogLevel::Error     ? "error"
                           : level == Kelmir::Engine::LogLevel::Warning ? "warning"
                                                                        : "info";
        const std::string line =
            nlohmann::json{{"time", stamp}, {"level", name}, {"msg", std::string(text)}}.dump(
                -1, ' ', false, nlohmann::json::error_handler_t::replace) +
            "\n";
        std::lock_guard lock(mutex);
        std::fwrite(line.data(), 1, line.size(), stderr);
    });
}

// --backup: one consistent copy of the live database, then exit. Nothing is migrated or refunded:
// the copy is the database exactly as the running service left it at that moment.
int Backup(const Options& o) {
    if (Database::IsPostgres(o.db)) {
        std::cerr << "ludo-server: --backup copies a SQLite database; for PostgreSQL use "
                     "scripts/backup-postgres (pg_dump)\n";
        return 2;
    }
    if (o.db == ":memory:") {
        std::cerr << "ludo-server: an in-memory database has nothing to back up\n";
        return 2;
    }
    std::string error;
    if (!BackupSqliteDatabase(o.db, o.backupTo, &error)) {
        std::cerr << "ludo-server: backup failed: " << error << "\n";
        return 1;
    }
    std::error_code ec;
    std::printf("backup: %s (%llu bytes)\n", o.backupTo.c_str(),
                static_cast<unsigned long long>(std::filesystem::file_size(o.backupTo, ec)));
    return 0;
}

int64_t WallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

int main(int argc, char** argv) {
    auto options = Parse(argc, argv);
    if (!options) {
        Usage();
        return 2;
    }
    Options& o = *options;
    if (o.jsonLog) UseJsonLog();
    if (o.diceSeed && !o.dev) {
        // Dice anyone can foresee have no place where money is at stake.
        std::cerr << "ludo-server: --dice-seed needs --dev\n";
        return 2;
    }
    if (o.dev && !IsLoopbackHost(o.host)) {
        // Known accounts with money, the code outbox and foreseeable dice must not be reachable.
        std::cerr << "ludo-server: --dev serves on a loopback address only (--host 127.0.0.1 or ::1)\n";
        return 2;
    }
    if (o.payments.standInCheckout && !IsLoopbackHost(o.host)) {
        // Its "Pay" credits deposits without any money arriving: anyone who reaches it mints them.
        std::cerr << "ludo-server: --stand-in-checkout serves on a loopback address only (--host "
                     "127.0.0.1 or ::1)\n";
        return 2;
    }
    while (!o.publicUrl.empty() && o.publicUrl.back() == '/') o.publicUrl.pop_back();
    if (o.publicUrl.empty() && IsWildcardHost(o.host)) {
        std::cerr << "ludo-server: --host " << o.host
                  << " listens on every address; give --public-url with the address clients reach\n";
        return 2;
    }
    if (!o.publicUrl.empty() && IsWildcardHost(UrlHost(o.publicUrl))) {
        std::cerr << "ludo-server: --public-url must name an address clients can reach, not "
                  << UrlHost(o.publicUrl) << "\n";
        return 2;
    }
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    if (ec) {
        std::cerr << "ludo-server: cannot create the data dir " << o.dataDir << ": " << ec.message() << "\n";
        return 1;
    }
    if (o.db.empty()) o.db = (o.dataDir / "ludo.db").string();
    if (!o.backupTo.empty()) return Backup(o);

    std::string error;
    auto store = Store::Open(o.db, &error);
    if (!store) {
        std::cerr << "ludo-server: cannot open the database: " << error << "\n";
        return 1;
    }
    Log::Info("ludo-server: database " + Database::Masked(o.db));

    // Rooms live in memory only: matches that were running when the service last ended (a crash
    // or kill included) cannot go on, so they are void and every entry fee taken for them comes back.
    store->SetInstance(o.instance);
    int voided = store->VoidOpenEntries(WallClockMs());
    if (voided < 0) {
        std::cerr << "ludo-server: cannot refund the entries of unfinished matches\n";
        return 1;
    }
    if (voided > 0)
        Log::Info("ludo-server: " + std::to_string(voided) + " entries of unfinished matches refunded");

    ListenerConfig listenerConfig;
    listenerConfig.host = o.host;
    listenerConfig.port = static_cast<uint16_t>(o.port);
    listenerConfig.threads =
        static_cast<int>(o.threads.value_or(std::max<unsigned>(1, std::thread::hardware_concurrency())));
    if (o.maxConnections) listenerConfig.maxConnections = static_cast<int>(*o.maxConnections);
    if (o.maxConnectionsPerAddress)
        listenerConfig.maxConnectionsPerAddress = static_cast<int>(*o.maxConnectionsPerAddress);
    if (o.headerTimeoutMs) listenerConfig.headerTimeoutMs = *o.headerTimeoutMs;
    if (o.writeTimeoutMs) listenerConfig.writeTimeoutMs = *o.writeTimeoutMs;
    if (o.socketQueueBytes) listenerConfig.maxQueuedBytes = static_cast<size_t>(*o.socketQueueBytes);
    listenerConfig.trustedProxies = o.trustedProxies;
    HttpListener listener(listenerConfig);
    if (!listener.Start(&error)) {
        std::cerr << "ludo-server: cannot listen on " << o.host << ":" << o.port << ": " << error << "\n";
        return 1;
    }
    const bool v6 = o.host.find(':') != std::string::npos;
    std::string bound = (v6 ? "[" + o.host + "]" : o.host) + ":" + std::to_string(listener.Port());
    if (o.publicUrl.empty()) o.publicUrl = "http://" + bound;

    SeedBattles(*store);
    if (o.dev) {
        SeedDevelopmentData(*store, o.publicUrl, WallClockMs());
        SeedTournaments(*store, WallClockMs(), o.sprintTournamentMs);
        SeedTransactionHistory(*store, WallClockMs());
    }

    RestConfig restConfig;
    restConfig.dev = o.dev;
    restConfig.payments = o.payments;
    restConfig.withdrawals = o.withdrawals;
    restConfig.referral = o.referral;
    restConfig.publicUrl = o.publicUrl;
    while (!o.operatorUrl.empty() && o.operatorUrl.back() == '/') o.operatorUrl.pop_back();
    restConfig.operatorUrl = o.operatorUrl;
    restConfig.dataDir = o.dataDir;
    restConfig.staticDir = o.staticDir.empty() ? DefaultStaticDir() : o.staticDir;
    if (o.currentVersion) restConfig.currentVersion = *o.currentVersion;
    if (o.supportedVersions) restConfig.supportedVersions = *o.supportedVersions;
    if (o.restrictedStates) restConfig.restrictedStates = *o.restrictedStates;
    // A development service serves this machine only, where tools sign in many numbers at once.
    constexpr int64_t DevOtpLimit = 100000;
    restConfig.otp.maxSendsPerAddress = static_cast<int>(o.otpPerAddress.value_or(o.dev ? DevOtpLimit : 20));
    restConfig.otp.maxSendsPerMinute = static_cast<int>(o.otpPerMinute.value_or(o.dev ? DevOtpLimit : 600));
    restConfig.otp.maxGuesses = static_cast<int>(o.otpGuesses.value_or(o.dev ? DevOtpLimit : 200));
    if (o.otpAttempts) restConfig.otp.maxAttempts = static_cast<int>(*o.otpAttempts);
    if (o.otpPerNumber) restConfig.otp.maxSendsPerWindow = static_cast<int>(*o.otpPerNumber);
    if (o.otpLockoutMinutes) restConfig.otp.lockoutMs = *o.otpLockoutMinutes * 60 * 1000;
    if (o.otpLockoutMaxHours) restConfig.otp.maxLockoutMs = *o.otpLockoutMaxHours * 60 * 60 * 1000;
    if (o.ticketPictures) restConfig.maxSupportPicturesPerTicket = static_cast<int>(*o.ticketPictures);
    if (o.ticketPictureBytes) restConfig.maxSupportPictureBytesPerTicket = *o.ticketPictureBytes;
    if (o.dailyPictures) restConfig.maxSupportPicturesPerDay = static_cast<int>(*o.dailyPictures);
    if (o.dailyPictureBytes) restConfig.maxSupportPictureBytesPerDay = *o.dailyPictureBytes;
    if (o.uploadReserveBytes) restConfig.uploadReserveBytes = *o.uploadReserveBytes;
    if (o.sessionDays) restConfig.sessionLifetimeMs = *o.sessionDays * 24 * 60 * 60 * 1000;
    // Instances on one PostgreSQL match their players through it: a battle's players meet in one
    // room whichever instance they ask. On SQLite one instance matches those it sees.
    std::optional<RoomDirectoryOptions> sharedRooms;
    if (Database::IsPostgres(o.db)) {
        sharedRooms.emplace();
        sharedRooms->instanceId = o.instance;
        sharedRooms->address = o.publicUrl;
        sharedRooms->silenceMs = o.instanceSilenceMs;
        sharedRooms->holdMs = o.seatHoldMs;
    }
    restConfig.sharedRooms = sharedRooms;
    restConfig.computerPlayers = !o.botWaitMs || *o.botWaitMs > 0;
    RestService rest(*store, restConfig, WallClockMs);
    StoreGameBackend backend(*store, WallClockMs, restConfig.sessionLifetimeMs);
    if (sharedRooms) backend.ShareRooms(*sharedRooms);
    backend.SetReferrals(&rest.Referrals());
    Scheduler& scheduler = listener.ServiceScheduler();
    GameServerConfig gameConfig;
    if (o.botWaitMs) gameConfig.botWaitMs = *o.botWaitMs;
    if (o.botDelayMs) gameConfig.botDelayMinMs = gameConfig.botDelayMaxMs = *o.botDelayMs;
    if (o.startDelayMs) gameConfig.startDelayMs = *o.startDelayMs;
    if (o.diceSeed) gameConfig.diceSeed = static_cast<uint64_t>(*o.diceSeed);
    ServiceMetrics metrics;
    MeteredGameBackend meteredBackend(backend, metrics);
    GameServer game(scheduler, meteredBackend, gameConfig);
    // The lobby shows every instance's players: this one's live, the others' as they last wrote.
    LobbyCounts otherInstances;
    auto allCounts = [&game, &otherInstances] {
        LobbyCounts counts = game.Counts();
        counts.Add(otherInstances);
        return counts;
    };
    LobbyServer lobby(scheduler, meteredBackend, allCounts);
    game.SetCountsChangedListener([&lobby] { lobby.Refresh(); });
    rest.SetOnlinePlayers([&allCounts](int battleId) {
        auto counts = allCounts();
        auto it = counts.waitingByBattle.find(battleId);
        return it == counts.waitingByBattle.end() ? 0 : it->second;
    });
    const char* metricsToken = std::getenv("LUDO_METRICS_TOKEN");
    OpsEndpoints ops(*store, metrics,
                     {[&listener] { return listener.OpenConnections(); },
                      [&game] { return game.RoomCount(); }, [&lobby] { return lobby.OnlineUsers(); }},
                     metricsToken ? metricsToken : "");
    listener.SetHandler([&rest, &ops, &metrics](const HttpRequest& request) {
        if (auto answer = ops.Handle(request)) return *answer;
        const auto start = std::chrono::steady_clock::now();
        HttpResponse response = rest.Handle(request);
        metrics.ObserveRest(request.path, response.status,
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        return response;
    });
    listener.AddEndpoint("/game", game);
    listener.AddEndpoint("/lobby", lobby);

    // Tournaments open, close and pay out on the service's clock.
    TournamentService tournaments(*store, WallClockMs);
    tournaments.Run(scheduler);
    // Each player's tax year closes on the service's clock: what is left of its net winnings is taxed.
    TaxYearService taxYears(*store, restConfig.withdrawals.tax, WallClockMs);
    taxYears.Run(scheduler);

    // Game tokens that were never used are closed.
    std::function<void()> sweep = [&] {
        int closed = store->CloseExpiredTokens(WallClockMs());
        if (closed > 0) Log::Info("ludo-server: closed " + std::to_string(closed) + " unused game tokens");
        int lapsed = rest.Payments().ExpireOrders();
        if (lapsed > 0) Log::Info("ludo-server: " + std::to_string(lapsed) + " unpaid orders expired");
        scheduler.After(60 * 1000, sweep);
    };
    scheduler.After(60 * 1000, sweep);

    // Instances on one database watch each other: each says it is alive, and the matches of one
    // that fell silent are voided and refunded by whichever survivor sees it first.
    store->Heartbeat(o.publicUrl, WallClockMs(), game.Counts().Encode());
    const int64_t watchEveryMs = std::max<int64_t>(500, o.instanceSilenceMs / 5);
    std::function<void()> watch = [&] {
        const int64_t now = WallClockMs();
        // This instance's players: in its rooms, and in its lobby for the other instances' counts.
        LobbyCounts mine = game.Counts();
        mine.lobbyUserCount = lobby.OnlineUsers();
        if (!store->Heartbeat(o.publicUrl, now, mine.Encode()))
            Log::Warning("ludo-server: cannot record that this instance is alive");
        LobbyCounts others;
        for (const auto& text : store->OtherInstanceCounts(now, o.instanceSilenceMs))
            others.Add(LobbyCounts::Decode(text));
        otherInstances = others;
        lobby.Refresh();
        if (store->VoidDeadInstances(WallClockMs(), o.instanceSilenceMs) < 0)
            Log::Warning("ludo-server: cannot void the matches of a silent instance");
        // Entries handed out but never played stop holding their seats.
        if (sharedRooms && RoomDirectory(store->Db(), *sharedRooms).Recount(WallClockMs()) < 0)
            Log::Warning("ludo-server: cannot count the seats of this instance's rooms");
        scheduler.After(watchEveryMs, watch);
    };
    scheduler.After(watchEveryMs, watch);

    if (!o.dev) Log::Warning("ludo-server: no SMS gateway is configured; one-time codes cannot be delivered");
    if (!o.dev && !o.payments.standInCheckout)
        Log::Warning("ludo-server: no payment gateway is configured; adding money is refused");
    listener.StopOnTerminationSignals();
    std::printf("listening on %s\n", bound.c_str());
    std::fflush(stdout);
    listener.Run();
    Log::Info("ludo-server: stopped");
    return 0;
}
