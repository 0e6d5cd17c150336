// ActivationBatch: while one is alive, components added or activated wait with Awake and
// OnEnable until the outermost batch ends, so that a tree can be wired completely first. Scene
// builders and Instantiate run inside one; code that builds objects at run time may use one too.
// Thread safety: main thread only.
#pragma once

namespace Kelmir::Engine {

class Component;

class ActivationBatch {
public:
    ActivationBatch();
    ~ActivationBatch();
    ActivationBatch(const ActivationBatch&) = delete;
    ActivationBatch& operator=(const ActivationBatch&) = delete;

    static bool Active();
    // Called by components whose lifecycle must be brought up to date once the batch ends.
    static void Queue(Component* component);
};

}  // namespace Kelmir::Engine
