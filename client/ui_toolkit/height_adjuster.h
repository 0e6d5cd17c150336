// HeightAdjuster: grows a container to the vertical extent of chosen children. Containers inside
// containers are measured innermost first, so one UpdateHeights (or UpdateAllHeights) call settles
// a whole page; each measurement is repeated once 0.12 s later for content that lays itself out
// late (downloaded pictures, text that wraps after a rebuild).
// Thread safety: main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/rect_transform.h"

namespace Kelmir::UI::Utilities {

class HeightAdjuster : public Engine::Component {
    ENGINE_REFS(HeightAdjuster, rectTransforms, rectTransform)

public:
    float minHeight = 0;
    float extraMargin = 0;
    // The rectangles whose extent is measured (usually direct children).
    std::vector<Engine::Ref<Engine::RectTransform>> rectTransforms;
    Engine::Ref<Engine::RectTransform> rectTransform;
    // Number of ancestors; deeper adjusters are measured first.
    int depth = 0;
    float halfDelay = 0.12f;

    // This container and every active adjuster inside it, innermost first; then a layout rebuild.
    void UpdateHeights();
    // Every active adjuster under every canvas of the loaded scenes, innermost first.
    static void UpdateAllHeights();
    // Measures and applies; unless it is the re-check itself, schedules the re-check.
    void CalculateTotalHeight(bool fromRecheck);
    // Highest top minus lowest bottom of the measured rectangles that are active, plus the margin.
    float GetTotalHeightCovered() const;

protected:
    void Awake() override;

private:
    void ApplyNewHeight(float height);
    Engine::Routine Recheck();
    static void RunDeepestFirst(std::vector<HeightAdjuster*> adjusters);

    Engine::RoutineHandle pendingRecheck;
};

}  // namespace Kelmir::UI::Utilities
