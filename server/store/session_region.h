// SessionRegion: the region a session plays in, kept with the session (state, position and when
// they were reported). The service has nothing stronger than what the device reports, so the
// region is fixed where the player proves who they are, at the sign-in with a one-time code:
// - at a sign-in the reported state is taken; none reported (location missing or denied) keeps
//   the account's last region;
// - within the session (a stored login renewed, the profile completed) a report that moves the
//   region to a restricted state is taken at once, and so is the first state of a session that had
//   none; any other change is logged and not taken until the next sign-in, where a restricted
//   region would otherwise be left by reporting another state;
// - a renewed login's new session carries the region of the one it replaces.
// A session without a region is treated as restricted by the caller. docs/REGION.md has the rules
// and what client-reported location cannot prove.
// Thread safety: service thread only, like the database.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "server/store/database.h"

namespace Kelmir::Server {

struct RegionReport {
    std::string state;  // as the device names it; empty when it has no location
    double latitude = 0;
    double longitude = 0;
};

class SessionRegion {
public:
    using IsRestricted = std::function<bool(const std::string& state)>;
    SessionRegion(Database& db, IsRestricted restricted) : db_(db), restricted_(std::move(restricted)) {}

    // A sign-in with a one-time code made the session `tokenHash`. Returns the session's region.
    std::string SignedIn(int64_t userId, const std::string& tokenHash, const RegionReport& report,
                         int64_t nowMs);
    // A stored login was renewed: `newHash` replaces `oldHash` and carries its region, then `report`
    // counts as a report within the session. Returns the new session's region.
    std::string Renewed(int64_t userId, const std::string& oldHash, const std::string& newHash,
                        const RegionReport& report, int64_t nowMs);
    // A report within the session. Returns the session's region.
    std::string Reported(int64_t userId, const std::string& tokenHash, const RegionReport& report,
                         int64_t nowMs);
    // The region of the session, or empty when it has none.
    std::string Region(const std::string& tokenHash);

private:
    bool Store(int64_t userId, const std::string& tokenHash, const RegionReport& report, int64_t nowMs);

    Database& db_;
    IsRestricted restricted_;
};

}  // namespace Kelmir::Server
