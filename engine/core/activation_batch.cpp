#include "engine/core/activation_batch.h"

#include <vector>

#include "engine/core/component.h"

namespace Kelmir::Engine {
namespace {

struct BatchState {
    int depth = 0;
    std::vector<std::pair<Component*, std::weak_ptr<void>>> queued;
};

BatchState& State() {
    static BatchState state;
    return state;
}

}  // namespace

ActivationBatch::ActivationBatch() {
    ++State().depth;
}

ActivationBatch::~ActivationBatch() {
    auto& st = State();
    if (--st.depth > 0) return;
    // Hooks run now may queue more (they run outside the batch, so they sync at once).
    auto queued = std::move(st.queued);
    st.queued.clear();
    for (auto& [component, alive] : queued)
        if (!alive.expired()) component->SyncNow();
}

bool ActivationBatch::Active() {
    return State().depth > 0;
}

void ActivationBatch::Queue(Component* component) {
    if (component->syncQueued) return;
    component->syncQueued = true;
    State().queued.emplace_back(component, component->AliveToken());
}

}  // namespace Kelmir::Engine
