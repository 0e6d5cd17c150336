// A component that writes each lifecycle hook it receives to a shared journal as "tag:Hook".
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace Kelmir::Testing {

using Journal = std::vector<std::string>;

// The journal is borrowed and must outlive the probe, since OnDisable and OnDestroy still write to
// it during teardown. Subclasses can add their own lines through Note.
class Probe : public Engine::Component {
    ENGINE_REFS(Probe)

public:
    Probe(std::string tag, Journal* journal) : tag(std::move(tag)), journal(journal) {}
    std::string tag;
    Journal* journal;
    // Silences Update, LateUpdate and FixedUpdate, while Start and the enable and destroy hooks
    // are still noted. Set after AddComponent, it comes too late to affect Awake, which does not
    // depend on it.
    bool logFrameHooks = true;

protected:
    void Note(const char* hook) { journal->push_back(tag + ":" + hook); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        if (logFrameHooks) Note("Update");
    }
    void LateUpdate() override {
        if (logFrameHooks) Note("LateUpdate");
    }
    void FixedUpdate() override {
        if (logFrameHooks) Note("FixedUpdate");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

}  // namespace Kelmir::Testing
