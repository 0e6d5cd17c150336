// PanReviewer: whoever checks that a PAN sent in is the player's own: the back office, or a
// verification provider. Its format alone proves nothing, so "verifications/pan-validate" only puts
// the PAN in review ("PENDING") and tells the reviewer; the outcome comes back later through
// PayoutStore::ReviewPan (the provider's report, or the back office's decision), and only then may
// the player withdraw.
// Thread safety: called on the service thread; a reviewer that works elsewhere posts back to it.
#pragma once

#include <cstdint>
#include <string>

namespace Kelmir::Server {

struct PanReviewRequest {
    int64_t userId = 0;
    std::string panNo;    // never to be logged
    std::string panName;  // the name on the player's profile
    int64_t heldBy = 0;   // another account that holds the same PAN, or 0
};

class PanReviewer {
public:
    virtual ~PanReviewer() = default;
    // A PAN was put in review.
    virtual void ReviewRequested(const PanReviewRequest& request) = 0;
};

}  // namespace Kelmir::Server
