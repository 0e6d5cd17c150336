// The stand-in PAN reviewer: the request is logged (without the PAN) for the person who reviews it.
#include "server/api/loopback_pan_reviewer.h"

#include <string>

#include "engine/core/log.h"

namespace Kelmir::Server {

void LoopbackPanReviewer::ReviewRequested(const PanReviewRequest& request) {
    std::string line = "Payouts: the PAN of user " + std::to_string(request.userId) + " waits for review";
    if (request.heldBy != 0)
        line += "; account " + std::to_string(request.heldBy) + " sent the same PAN before";
    Engine::Log::Info(line);
}

}  // namespace Kelmir::Server
