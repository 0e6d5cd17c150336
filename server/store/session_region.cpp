// The region of each session over the sessions table.
#include "server/store/session_region.h"

#include "engine/core/log.h"

namespace Kelmir::Server {

using Engine::Log;

namespace {

// Drops blanks and line ends around the text, so " Goa " counts as "Goa" and a report of blanks
// alone counts as no region.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

// Writes the state to the session first and then to the account, where a later sign-in without a
// location looks for it. The second update is skipped when the first fails.
bool SessionRegion::Store(int64_t userId, const std::string& tokenHash, const RegionReport& report,
                          int64_t nowMs) {
    // The account keeps its last region for a sign-in that reports none.
    return db_.Execute(
               "UPDATE sessions SET state = ?2, state_at = ?3, latitude = ?4, longitude = ?5 WHERE "
               "token_hash = ?1",
               {tokenHash, report.state, nowMs, report.latitude, report.longitude}) &&
           db_.Execute("UPDATE users SET state = ?2 WHERE id = ?1", {userId, report.state});
}

// A reported state is taken whatever the account held before, restricted or not. Without one the
// account's last state is used, and when that is empty too, nothing is written and the result is
// empty.
std::string SessionRegion::SignedIn(int64_t userId, const std::string& tokenHash, const RegionReport& report,
                                    int64_t nowMs) {
    RegionReport taken = report;
    taken.state = Trim(report.state);
    if (taken.state.empty()) {
        auto last = db_.QueryOne("SELECT state FROM users WHERE id = ?1", {userId});
        taken.state = last ? Trim(last->Text(0)) : std::string();
        if (taken.state.empty()) return {};
        // Where the account last was, not where the device is now: no position, no time of its own.
        taken.latitude = taken.longitude = 0;
    }
    // A failed write does not stop the sign-in. The region is read back below, so the caller gets
    // what the session holds and not what was reported.
    if (!Store(userId, tokenHash, taken, nowMs))
        Log::Warning("Region: the region of a session of user " + std::to_string(userId) + " was not kept");
    return Region(tokenHash);
}

std::string SessionRegion::Renewed(int64_t userId, const std::string& oldHash, const std::string& newHash,
                                   const RegionReport& report, int64_t nowMs) {
    // The old session's row must still exist here: without it the subqueries give NULL, which the
    // NOT NULL columns refuse, and the update fails.
    if (!db_.Execute(
            "UPDATE sessions SET state = (SELECT o.state FROM sessions o WHERE o.token_hash = ?2), "
            "state_at = (SELECT o.state_at FROM sessions o WHERE o.token_hash = ?2), latitude = (SELECT "
            "o.latitude FROM sessions o WHERE o.token_hash = ?2), longitude = (SELECT o.longitude FROM "
            "sessions o WHERE o.token_hash = ?2) WHERE token_hash = ?1",
            {newHash, oldHash}))
        Log::Warning("Region: a renewed session of user " + std::to_string(userId) + " lost its region");
    // The copy has to come first, because Reported compares with the region stored under the new
    // hash, and an empty one would let any reported state in.
    return Reported(userId, newHash, report, nowMs);
}

std::string SessionRegion::Reported(int64_t userId, const std::string& tokenHash, const RegionReport& report,
                                    int64_t nowMs) {
    const std::string current = Region(tokenHash);
    RegionReport taken = report;
    taken.state = Trim(report.state);
    if (taken.state.empty()) return current;  // no location now: the region stays
    const bool same = taken.state == current;
    // With "A" stored, another report of "A" goes on to refresh position and time, a restricted
    // "B" replaces it, and an unrestricted "C" leaves the row untouched.
    if (!same && !current.empty() && !restricted_(taken.state)) {
        // Leaving a region by reporting another one is the cheapest thing a device can fake.
        Log::Warning("Region: user " + std::to_string(userId) + " reported \"" + taken.state +
                     "\" within a session in \"" + current + "\"; kept until the next sign-in");
        return current;
    }
    if (!same)
        Log::Info("Region: a session of user " + std::to_string(userId) + " now in \"" + taken.state + "\"" +
                  (current.empty() ? "" : " (was \"" + current + "\")"));
    if (!Store(userId, tokenHash, taken, nowMs))
        Log::Warning("Region: the region of a session of user " + std::to_string(userId) + " was not kept");
    return Region(tokenHash);
}

std::string SessionRegion::Region(const std::string& tokenHash) {
    auto row = db_.QueryOne("SELECT state FROM sessions WHERE token_hash = ?1", {tokenHash});
    return row ? row->Text(0) : std::string();
}

}  // namespace Kelmir::Server
