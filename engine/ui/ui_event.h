// UiEvent<Args...>: the listener list of a widget (a button's onClick, a toggle's onValueChanged).
// Listeners may be registered under a handler name ("LoginPage.OnOTPSignInButtonClick") so that
// tools such as the automation driver can find a widget by what it is bound to. A copy of a
// widget (Instantiate of a template) starts with no listeners: the template's listeners belong
// to the template. Thread safety: main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"

namespace Kelmir::Engine {

template <class... Args>
class UiEvent {
public:
    using Listener = typename Event<Args...>::Listener;

    UiEvent() = default;
    UiEvent(const UiEvent&) {}
    UiEvent& operator=(const UiEvent&) { return *this; }

    ListenerId AddListener(Listener listener, std::string handlerName = {}) {
        ListenerId id = event.AddListener(std::move(listener));
        names.push_back({id, std::move(handlerName)});
        return id;
    }
    void RemoveListener(ListenerId id) {
        event.RemoveListener(id);
        std::erase_if(names, [id](const auto& n) { return n.id == id; });
    }
    void RemoveAllListeners() {
        event.RemoveAllListeners();
        names.clear();
    }
    size_t ListenerCount() const { return event.ListenerCount(); }
    void Invoke(Args... args) { event.Invoke(args...); }

    // The names given to AddListener (unnamed listeners left out), in registration order.
    std::vector<std::string> HandlerNames() const {
        std::vector<std::string> out;
        for (const auto& n : names)
            if (!n.name.empty()) out.push_back(n.name);
        return out;
    }
    bool HasHandler(std::string_view name) const {
        for (const auto& n : names)
            if (n.name == name) return true;
        return false;
    }

private:
    struct Named {
        ListenerId id;
        std::string name;
    };
    Event<Args...> event;
    std::vector<Named> names;
};

}  // namespace Kelmir::Engine
