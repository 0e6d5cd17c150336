// The current host channel and the routing of host messages to their receivers.
#include "client/host/host_channel.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"

namespace Kelmir::Native {

using Engine::Log;

namespace {

// Atomic so that any thread can read or swap the pointer; it says nothing about the lifetime of
// the channel, which its owner must keep alive while it is set.
std::atomic<HostChannel*> currentChannel{nullptr};

struct Registration {
    std::string name;
    IHostMessageReceiver* receiver;
};

// A local static is built on first use, so a registration made during program start-up still finds
// a constructed list.
std::vector<Registration>& Receivers() {
    static std::vector<Registration> receivers;
    return receivers;
}

}  // namespace

std::string Describe(const HostArgument& argument) {
    // One overload per alternative of HostArgument: std::visit will not compile if a new
    // alternative is added without one here. The quotes keep the text "5" apart from the number 5.
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(std::int32_t v) const { return std::to_string(v); }
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(HostActivity) const { return "activity"; }
    };
    return std::visit(Visitor{}, argument);
}

HostChannel* HostChannel::Current() {
    return currentChannel.load();
}

void HostChannel::SetCurrent(HostChannel* channel) {
    currentChannel.store(channel);
}

void HostMessages::Send(std::string objectName, std::string method, std::string argument) {
    // The three strings are moved into the queued task, which owns them, so the sender's copies
    // may be gone by the time it runs.
    Engine::MainThreadQueue::Post(
        [objectName = std::move(objectName), method = std::move(method), argument = std::move(argument)] {
            if (!Deliver(objectName, method, argument))
                Log::Warning("Host message " + method + " for \"" + objectName + "\" has no receiver");
        });
}

bool HostMessages::Deliver(const std::string& objectName, const std::string& method,
                           const std::string& argument) {
    // A receiver may register or unregister others while it runs; work on a copy and re-check.
    auto snapshot = Receivers();
    for (const auto& entry : snapshot) {
        if (entry.name != objectName) continue;
        auto& live = Receivers();
        // Compares the pointer with the live list before it is used, so a receiver that an earlier
        // one unregistered, and perhaps destroyed, is not called. One registered during the loop
        // is not in the copy and misses this message.
        bool stillThere = std::any_of(live.begin(), live.end(), [&](const Registration& r) {
            return r.receiver == entry.receiver && r.name == objectName;
        });
        if (stillThere && entry.receiver->OnHostMessage(method, argument)) return true;
    }
    return false;
}

void HostMessages::Register(const std::string& objectName, IHostMessageReceiver* receiver) {
    if (!receiver) return;
    // Keeps one entry per receiver: registering again under another name drops the old name and
    // moves the receiver to the end of the order.
    Unregister(receiver);
    Receivers().push_back({objectName, receiver});
}

void HostMessages::Unregister(IHostMessageReceiver* receiver) {
    // Matches by pointer, whatever the name, and does nothing for a receiver that is not in the
    // list.
    std::erase_if(Receivers(), [receiver](const Registration& r) { return r.receiver == receiver; });
}

}  // namespace Kelmir::Native
