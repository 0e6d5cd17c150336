// LoopbackPanReviewer: the PAN reviewer until a provider is connected. It decides nothing itself:
// the PAN waits for a person, who gives the outcome through the development review at this machine
// ("dev/payout-accounts/review" with kind "PAN", --dev only), as for payout accounts.
// Thread safety: service thread only.
#pragma once

#include "server/api/pan_reviewer.h"

namespace Kelmir::Server {

class LoopbackPanReviewer final : public PanReviewer {
public:
    void ReviewRequested(const PanReviewRequest& request) override;
};

}  // namespace Kelmir::Server
