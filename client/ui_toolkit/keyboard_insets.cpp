// KeyboardInsets: the host's keyboard heights.
#include "client/ui_toolkit/keyboard_insets.h"

#include <charconv>

#include "engine/core/log.h"

namespace Kelmir::UI {

namespace {

// Built on first use and kept until the program exits, so the pointer given to HostMessages stays
// valid.
KeyboardInsets& Receiver() {
    static KeyboardInsets receiver;
    return receiver;
}

}  // namespace

void KeyboardInsets::Observe() {
    if (observing) return;
    auto* host = Native::HostChannel::Current();
    // Leaves observing false, so a later call tries again once a host exists.
    if (!host) return;
    observing = true;
    // Registered before the call, so an answer sent during it already finds its receiver.
    Native::HostMessages::Register(ReceiverName, &Receiver());
    host->Call(HostMethod, {});
}

std::optional<int> KeyboardInsets::Parse(std::string_view text) {
    int value = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first non-digit: "300px" yields 300 with end at "p", hence the end
    // check.
    if (error != std::errc() || text.empty() || end != text.data() + text.size()) return std::nullopt;
    if (value < 0 || value > MaxHeight) return std::nullopt;
    return value;
}

void KeyboardInsets::Reset() {
    latest.reset();
    if (observing) Native::HostMessages::Unregister(&Receiver());
    observing = false;
}

bool KeyboardInsets::OnHostMessage(std::string_view method, const std::string& argument) {
    if (method != AnswerMethod) return false;
    if (auto height = Parse(argument)) {
        latest = height;
    } else {
        // The previous height stays in latest, and the message still counts as handled.
        Engine::Log::Warning("KeyboardHeightChanged : unreadable height \"" + argument + "\"");
    }
    return true;
}

}  // namespace Kelmir::UI
