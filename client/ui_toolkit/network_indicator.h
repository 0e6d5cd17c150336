// NetworkIndicator: the match screen's signal bars. Each physics step it maps the last ping time
// (`Latency`, milliseconds, written by the match controller; -1 = no connection) to a level
// through `latencySteps`, shows the image of that level (or `noInternet`) and the time in ms (empty while it
// is -1). Thread safety: main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Kelmir::GamePlay::Utilities {

struct LatencyStep {
    int maxlatency = 0;
    int index = 0;
};

class NetworkIndicator : public Engine::Component {
    ENGINE_REFS(NetworkIndicator, images, noInternet, ms)

public:
    inline static double Latency = 0;

    std::vector<Engine::Ref<Engine::Image>> images;
    Engine::Ref<Engine::Image> noInternet;
    Engine::Ref<Engine::Text> ms;
    std::vector<LatencyStep> latencySteps;
    int lastIndex = -2;

    // The level for a latency: the index of the last step passed (0 when none), -1 for exactly -1.
    static int LevelFor(double latency, const std::vector<LatencyStep>& steps);

protected:
    void FixedUpdate() override;
};

}  // namespace Kelmir::GamePlay::Utilities
