/*
 * Turns changes of a component's enabled and active state into lifecycle hook calls. State changes
 * go through SyncLifecycle, which waits for an open ActivationBatch or runs SyncNow at once;
 * SyncNow compares the wanted state with the awoken and live flags and calls the hooks that are
 * due. The per-frame Dispatch functions test the same flags. Hooks are run through Call, which
 * logs exceptions instead of passing them on, and routines are stopped whenever their component
 * goes out of use.
 */
#include "engine/core/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <typeindex>

#include "engine/core/activation_batch.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"

namespace Kelmir::Engine {
namespace {

const char* HookName(int hook) {
    // Call indexes this table with the Hook value, so the order must match the enum in the header.
    static const char* names[] = {"Awake",      "OnEnable",    "Start",     "Update",
                                  "LateUpdate", "FixedUpdate", "OnDisable", "OnDestroy"};
    return names[hook];
}

std::string Describe(const Component& c) {
    std::string text(c.TypeName());
    if (auto* go = c.gameObject()) text += " on \"" + go->Path() + "\"";
    return text;
}

}  // namespace

Component::~Component() {
    // Leaves the scheduler no routine that refers to a freed owner.
    RoutineScheduler::StopAllOf(this);
}

std::string_view Component::TypeName() const {
    // Types without ENGINE_REFS: the class name without its namespaces.
    static std::map<std::type_index, std::string> names;
    // Keyed by the dynamic type, so each class is demangled once. Map nodes do not move, so the
    // returned view stays valid as more names are added.
    auto [it, inserted] = names.try_emplace(std::type_index(typeid(*this)));
    if (inserted) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
        std::string full = status == 0 && demangled ? demangled : typeid(*this).name();
        // The demangler allocates its result with malloc; freeing null after a failure is
        // harmless.
        std::free(demangled);
        auto colon = full.rfind("::");
        it->second = colon == std::string::npos ? full : full.substr(colon + 2);
    }
    return it->second;
}

std::unique_ptr<Component> Component::CloneComponent() const {
    return nullptr;
}

// The first match wins. The result points at the field itself, so for a vector element it holds
// only until that vector reallocates.
RefBase* Component::FindRef(std::string_view field, int index) {
    RefBase* found = nullptr;
    VisitRefs([&](const RefField& f) {
        if (!found && f.field == field && f.index == index) found = f.ref;
    });
    return found;
}

namespace Detail {
std::vector<std::string_view> SplitFieldNames(std::string_view names) {
    std::vector<std::string_view> out;
    size_t start = 0;
    // The parts are views into `names`, whose text must outlive them. For "a, b" the first pass
    // yields "a" and moves to index 2, the second trims " b" to "b" and ends the loop. An empty
    // input yields one empty name.
    while (start <= names.size()) {
        size_t comma = names.find(',', start);
        if (comma == std::string_view::npos) comma = names.size();
        auto part = names.substr(start, comma - start);
        while (!part.empty() && (part.front() == ' ' || part.front() == '\n')) part.remove_prefix(1);
        while (!part.empty() && (part.back() == ' ' || part.back() == '\n')) part.remove_suffix(1);
        out.push_back(part);
        start = comma + 1;
    }
    return out;
}
}  // namespace Detail

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    SyncLifecycle();
}

void Component::Call(Hook hook) {
    try {
        switch (hook) {
            case Hook::Awake:
                Awake();
                break;
            case Hook::OnEnable:
                OnEnable();
                break;
            case Hook::Start:
                Start();
                break;
            case Hook::Update:
                Update();
                break;
            case Hook::LateUpdate:
                LateUpdate();
                break;
            case Hook::FixedUpdate:
                FixedUpdate();
                break;
            case Hook::OnDisable:
                OnDisable();
                break;
            case Hook::OnDestroy:
                OnDestroy();
                break;
        }
    } catch (const std::exception& e) {
        Log::Error(Describe(*this) + "." + HookName(static_cast<int>(hook)) + " raised: " + e.what());
    } catch (...) {
        Log::Error(Describe(*this) + "." + HookName(static_cast<int>(hook)) + " raised an exception");
    }
}

void Component::SyncLifecycle() {
    if (ActivationBatch::Active()) {
        ActivationBatch::Queue(this);
        return;
    }
    SyncNow();
}

void Component::SyncNow() {
    // Cleared before any hook runs, so a hook that opens a batch can queue this component again.
    syncQueued = false;
    if (!owner) return;
    if (!destroying && !awoken && owner->ActiveInHierarchy()) {
        // Set before the hook, so an Awake that calls SetEnabled, and so re-enters here, does not
        // run twice. A throwing Awake is not retried either. The same holds for `live` below.
        awoken = true;
        Call(Hook::Awake);
    }
    // Hooks may change the state again; the checks below always see the latest.
    bool should = !destroying && enabled && awoken && owner->ActiveInHierarchy();
    if (should && !live) {
        live = true;
        Call(Hook::OnEnable);
    } else if (!should && live) {
        live = false;
        Call(Hook::OnDisable);
        RoutineScheduler::StopAllOf(this);
    }
}

void Component::RunDestroyHooks() {
    if (destroyHooksRan) return;
    destroyHooksRan = true;
    // Set before the hooks, so a SetEnabled call inside them cannot make the component live again.
    destroying = true;
    if (live) {
        live = false;
        Call(Hook::OnDisable);
    }
    RoutineScheduler::StopAllOf(this);
    // A component whose object was never active had no Awake and so gets no OnDestroy.
    if (awoken) Call(Hook::OnDestroy);
    RoutineScheduler::StopAllOf(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!live) {
        Log::Error("Cannot start a routine on " + Describe(*this) + ": it is not active and enabled");
        return {};
    }
    return RoutineScheduler::Start(std::move(routine), this);
}

void Component::StopRoutine(const RoutineHandle& handle) {
    // Empty handles and finished routines are ignored silently; only a running routine of another
    // owner is reported.
    if (!handle.IsRunning()) return;
    if (!RoutineScheduler::IsOwnedBy(handle.State(), this)) {
        Log::Error("StopRoutine on " + Describe(*this) + ": the routine belongs to another component");
        return;
    }
    RoutineScheduler::Stop(handle.State());
}

void Component::StopAllRoutines() {
    RoutineScheduler::StopAllOf(this);
}

void Component::DispatchStart() {
    if (!NeedsStart() || destroying) return;
    // Not reset on disabling, so enabling the component again does not repeat Start.
    started = true;
    Call(Hook::Start);
}

void Component::DispatchFixedUpdate() {
    // Checked at each call, so a component disabled by an earlier one in the same walk is skipped,
    // and one enabled after this frame's Start walk waits for the next frame.
    if (live && started && !destroying) Call(Hook::FixedUpdate);
}

void Component::DispatchUpdate() {
    if (live && started && !destroying) Call(Hook::Update);
}

void Component::DispatchLateUpdate() {
    if (live && started && !destroying) Call(Hook::LateUpdate);
}

}  // namespace Kelmir::Engine
