// Signal bars from the ping time.
#include "client/ui_toolkit/network_indicator.h"

#include <string>

#include "engine/core/game_object.h"

namespace Kelmir::GamePlay::Utilities {

int NetworkIndicator::LevelFor(double latency, const std::vector<LatencyStep>& steps) {
    if (latency == -1) return -1;
    int level = 0;
    for (const auto& step : steps) {
        if (step.maxlatency > latency) break;
        level = step.index;
    }
    return level;
}

void NetworkIndicator::FixedUpdate() {
    int level = LevelFor(Latency, latencySteps);
    if (level != lastIndex) {
        lastIndex = level;
        for (size_t i = 0; i < images.size(); ++i)
            if (images[i]) images[i]->gameObject()->SetActive(static_cast<int>(i) == level);
        if (noInternet) noInternet->gameObject()->SetActive(level == -1);
    }
    // -1 means no reply is known yet (or the link is gone): no number rather than "-1ms".
    if (ms) ms->text = Latency == -1 ? std::string() : std::to_string(static_cast<long long>(Latency)) + "ms";
}

}  // namespace Kelmir::GamePlay::Utilities
