// Measuring and applying container heights, innermost first.
#include "client/ui_toolkit/height_adjuster.h"

#include <algorithm>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_group.h"

namespace Kelmir::UI::Utilities {

namespace {

// Sizes containers to the span of the rectangles assigned to them. An outer height depends on the
// inner ones, so a pass sorts the adjusters by their number of ancestors and handles the deepest
// first. Each applies its height at once and schedules one later recheck.
int CountAncestors(const Engine::GameObject* object) {
    int count = 0;
    for (auto* o = object->Parent(); o; o = o->Parent()) ++count;
    return count;
}

}  // namespace

void HeightAdjuster::Awake() {
    if (!rectTransform) rectTransform = GetComponent<Engine::RectTransform>();
    depth = CountAncestors(gameObject());
}

float HeightAdjuster::GetTotalHeightCovered() const {
    if (rectTransforms.empty()) {
        Engine::Log::Warning("No RectTransforms assigned to the list.");
        return 0;
    }
    float lowest = std::numeric_limits<float>::max();
    float highest = std::numeric_limits<float>::lowest();
    bool any = false;
    // Spans from the lowest bottom to the highest top, so the rectangles should share a parent and
    // vertical anchor. With top pivots, one 100 high at y 0 and one 50 high at y -120 cover 0 to
    // -170: 170 plus extraMargin.
    for (const auto& ref : rectTransforms) {
        auto* rect = ref.get();
        // Hidden rectangles take no room.
        if (!rect || !rect->gameObject()->ActiveInHierarchy()) continue;
        float height = rect->Height();
        float bottom = rect->anchoredPosition.y - height * rect->pivot.y;
        float top = rect->anchoredPosition.y + height * (1 - rect->pivot.y);
        lowest = std::min(lowest, bottom);
        highest = std::max(highest, top);
        any = true;
    }
    // Nothing visible to measure: the container falls back to its minimum.
    if (!any) return 0;
    return highest - lowest + extraMargin;
}

void HeightAdjuster::ApplyNewHeight(float height) {
    if (!rectTransform || !gameObject()->ActiveInHierarchy()) return;
    // An empty or wholly hidden list measures 0 and so ends at minHeight.
    rectTransform->SetHeight(std::max(height, minHeight));
}

void HeightAdjuster::CalculateTotalHeight(bool fromRecheck) {
    ApplyNewHeight(GetTotalHeightCovered());
    // The recheck stops here; otherwise it would schedule the next one without end.
    if (fromRecheck) return;
    // Repeated calls replace the waiting recheck, so a burst of them leaves just one.
    if (pendingRecheck) StopRoutine(pendingRecheck);
    pendingRecheck = {};
    if (IsActiveAndEnabled()) pendingRecheck = StartRoutine(Recheck());
}

Engine::Routine HeightAdjuster::Recheck() {
    co_await Engine::WaitForSeconds(halfDelay);
    CalculateTotalHeight(true);
}

void HeightAdjuster::RunDeepestFirst(std::vector<HeightAdjuster*> adjusters) {
    // Depths are counted afresh, since an object may have been moved to another parent since
    // Awake.
    for (auto* adjuster : adjusters) adjuster->depth = CountAncestors(adjuster->gameObject());
    std::erase_if(adjusters, [](HeightAdjuster* a) { return !a->gameObject()->ActiveInHierarchy(); });
    // Ties keep hierarchy order (the collection order).
    std::stable_sort(adjusters.begin(), adjusters.end(),
                     [](const HeightAdjuster* a, const HeightAdjuster* b) { return a->depth > b->depth; });
    for (auto* adjuster : adjusters) adjuster->CalculateTotalHeight(false);
}

void HeightAdjuster::UpdateHeights() {
    RunDeepestFirst(gameObject()->GetComponentsInChildren<HeightAdjuster>(true));
    CalculateTotalHeight(false);
    // The layout is rebuilt only after the heights below and its own are set, so it works with the
    // new values.
    if (rectTransform) Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rectTransform.get());
    Engine::Canvas::ForceUpdateCanvases();
}

void HeightAdjuster::UpdateAllHeights() {
    // Each canvas is a pass of its own, so depths are compared only within one canvas.
    for (auto* canvas : Engine::Canvas::AllInDrawOrder())
        RunDeepestFirst(canvas->gameObject()->GetComponentsInChildren<HeightAdjuster>(true));
}

}  // namespace Kelmir::UI::Utilities
