// BatteryStatus: the host's battery readings.
#include "client/ui_toolkit/battery_status.h"

#include <charconv>

#include "engine/core/log.h"

namespace Kelmir::UI {

namespace {

// Asks the host for battery readings and keeps the latest one that parses. Observe registers this
// single receiver, which lives until the program ends; the host's answers reach OnHostMessage,
// which hands the text to Parse. The reading and the observing flag are static, so all callers
// share them.
BatteryStatus& Receiver() {
    static BatteryStatus receiver;
    return receiver;
}

// One decimal number from `text` at `at`, which moves past it.
std::optional<int> Number(std::string_view text, size_t& at) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    // A number too large for int fails like a missing one, and `at` then stays put.
    if (error != std::errc() || end == text.data() + at) return std::nullopt;
    at = static_cast<size_t>(end - text.data());
    return value;
}

}  // namespace

void BatteryStatus::Observe() {
    if (observing) return;
    auto* host = Native::HostChannel::Current();
    // Nothing is marked yet, so a later call can try again.
    if (!host) return;
    observing = true;
    // Registered before the call, because the host may answer at once.
    Native::HostMessages::Register(ReceiverName, &Receiver());
    host->Call(HostMethod, {});
}

std::optional<BatteryStatus::Reading> BatteryStatus::Parse(std::string_view text) {
    size_t at = 0;
    auto level = Number(text, at);
    if (!level || at >= text.size() || text[at++] != ',') return std::nullopt;
    auto scale = Number(text, at);
    if (!scale || at >= text.size() || text[at++] != ',') return std::nullopt;
    auto charging = Number(text, at);
    if (!charging || at != text.size()) return std::nullopt;
    // Checked before the division; "45,50,0" passes and gives 0.9, not charging.
    if (*scale <= 0 || *level < 0 || *level > *scale || (*charging != 0 && *charging != 1))
        return std::nullopt;
    return Reading{static_cast<float>(*level) / static_cast<float>(*scale), *charging == 1};
}

void BatteryStatus::Reset() {
    latest.reset();
    if (observing) Native::HostMessages::Unregister(&Receiver());
    observing = false;
}

bool BatteryStatus::OnHostMessage(std::string_view method, const std::string& argument) {
    if (method != AnswerMethod) return false;
    if (auto reading = Parse(argument)) {
        latest = reading;
    } else {
        // The previous reading stays in place.
        Engine::Log::Warning("BatteryChanged : unreadable reading \"" + argument + "\"");
    }
    return true;
}

}  // namespace Kelmir::UI
