// An ordered list of non-owning listener pointers that stays sound while it is being walked.
// Removing a listener during a walk takes it out at once (it is never called again) without
// shifting the others, so no remaining listener is skipped. Adding during a walk by position
// appends, and the walk reaches the newcomer; adding during a plain walk (whose callers promise
// not to change the list) waits until the walk ends and is logged as an error.
// Thread safety: main thread only. The list never owns its listeners.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace Kelmir::Networking::Utilities {

template <class T>
class ListenerList {
public:
    // `owner` names the list in its log lines ("LudoDataManager").
    explicit ListenerList(std::string owner) : owner(std::move(owner)) {}

    // Appends without a duplicate check.
    void Add(T* listener) {
        if (listener == nullptr) return;
        if (plainWalks > 0) {
            Engine::Log::Error(owner +
                               ": a listener was added during a notification pass; it joins after the pass");
            pending.push_back(listener);
            return;
        }
        items.push_back(listener);
    }

    // Removes the first entry of this listener, if any.
    void Remove(T* listener) {
        auto pendingIt = std::find(pending.begin(), pending.end(), listener);
        if (pendingIt != pending.end()) {
            pending.erase(pendingIt);
            return;
        }
        auto it = std::find(items.begin(), items.end(), listener);
        if (it == items.end()) return;
        if (walks > 0) {
            if (plainWalks > 0)
                Engine::Log::Error(owner + ": a listener was removed during a notification pass");
            *it = nullptr;
            holes = true;
        } else {
            items.erase(it);
        }
    }

    void Clear() {
        pending.clear();
        if (walks > 0) {
            std::fill(items.begin(), items.end(), nullptr);
            holes = true;
        } else {
            items.clear();
        }
    }

    std::size_t Count() const {
        return static_cast<std::size_t>(
                   std::count_if(items.begin(), items.end(), [](T* l) { return l != nullptr; })) +
               pending.size();
    }
    bool Contains(T* listener) const {
        return listener != nullptr && (std::find(items.begin(), items.end(), listener) != items.end() ||
                                       std::find(pending.begin(), pending.end(), listener) != pending.end());
    }

    // Calls fn on every listener in order, re-reading the length at each step: listeners may add
    // or remove listeners (themselves included) during the pass.
    template <class Fn>
    void ForEachByPosition(Fn&& fn) {
        Walk walk(*this, false);
        for (std::size_t i = 0; i < items.size(); ++i)
            if (T* listener = items[i]) fn(*listener);
    }

    // Calls fn on every listener present when the pass began, in order. Callers promise that
    // listeners leave the list alone meanwhile; a change is still applied safely (see above).
    template <class Fn>
    void ForEach(Fn&& fn) {
        Walk walk(*this, true);
        const std::size_t count = items.size();
        for (std::size_t i = 0; i < count && i < items.size(); ++i)
            if (T* listener = items[i]) fn(*listener);
    }

private:
    struct Walk {
        Walk(ListenerList& list, bool plain) : list(list), plain(plain) {
            ++list.walks;
            if (plain) ++list.plainWalks;
        }
        ~Walk() {
            if (plain) --list.plainWalks;
            if (--list.walks == 0) list.Settle();
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        ListenerList& list;
        bool plain;
    };

    // Once no walk runs: closes the holes left by removals and lets waiting listeners in.
    void Settle() {
        if (holes) std::erase(items, nullptr);
        holes = false;
        items.insert(items.end(), pending.begin(), pending.end());
        pending.clear();
    }

    std::string owner;
    std::vector<T*> items;
    std::vector<T*> pending;
    int walks = 0;
    int plainWalks = 0;
    bool holes = false;
};

}  // namespace Kelmir::Networking::Utilities
