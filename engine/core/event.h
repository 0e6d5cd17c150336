// Event<Args...>: an ordered list of listeners, invoked in the order they were added. Listeners
// may add or remove listeners (themselves included) while the event runs; changes apply to the
// next invocation, except that a removed listener is never called again.
// Thread safety: main thread only.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace Kelmir::Engine {

using ListenerId = int;

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    ListenerId AddListener(Listener listener) {
        auto entry = std::make_shared<Entry>(Entry{nextId++, std::move(listener), true});
        entries.push_back(entry);
        return entry->id;
    }
    void RemoveListener(ListenerId id) {
        for (auto& e : entries)
            if (e->id == id) e->live = false;
        std::erase_if(entries, [id](const auto& e) { return e->id == id; });
    }
    void RemoveAllListeners() {
        for (auto& e : entries) e->live = false;
        entries.clear();
    }
    size_t ListenerCount() const { return entries.size(); }

    void Invoke(Args... args) {
        auto snapshot = entries;
        for (auto& e : snapshot)
            if (e->live && e->fn) e->fn(args...);
    }

private:
    struct Entry {
        ListenerId id;
        Listener fn;
        bool live;
    };
    std::vector<std::shared_ptr<Entry>> entries;
    ListenerId nextId = 1;
};

}  // namespace Kelmir::Engine
