// HostChannel: the client's line to the program that hosts it (the Android activity on a phone,
// the desktop host on a computer). The client calls host methods by name with a few plain
// arguments; the host answers later with messages addressed by method name to a named scene
// object, each carrying one text argument. Nothing else crosses the line, so another host (JNI on
// Android) can implement the same interface without the client changing.
// Thread safety: Call/GetSystemService/OpenURL/CreateWebView on the main thread only.
// HostMessages::Send may be called from any thread; delivery happens on the main thread, between
// frames (through MainThreadQueue), never inside the call that caused the answer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Kelmir::Native {

// Stands for the host's own activity object passed as an argument ("InstallApk" takes it first).
struct HostActivity {
    bool operator==(const HostActivity&) const = default;
};

// One argument of a host call: none (null), text, a boxed 32-bit integer, a 64-bit integer
// (durations), or the activity object itself.
using HostArgument = std::variant<std::monostate, std::string, std::int32_t, std::int64_t, HostActivity>;
using HostArguments = std::vector<HostArgument>;

// "null", the text in quotes, the number, or "activity": for logs and test failure messages.
std::string Describe(const HostArgument& argument);

// A device service reached through the host ("vibrator").
class HostService {
public:
    virtual ~HostService() = default;
    virtual void Call(std::string_view method, const HostArguments& args) = 0;
};

// An embedded web view. Its events are reported on the main thread.
class HostWebView {
public:
    virtual ~HostWebView() = default;
    std::function<void(const std::string& message)> onMessage;
    std::function<void(const std::string& message)> onError;
    std::function<void(const std::string& url)> onStarted;
    std::function<void(const std::string& url)> onFinished;

    virtual void SetMargins(int left, int top, int right, int bottom) = 0;
    virtual void SetVisibility(bool visible) = 0;
    virtual void LoadURL(const std::string& url) = 0;
};

class HostChannel {
public:
    virtual ~HostChannel() = default;

    // Calls `method` on the host's activity; nothing is returned (answers come as messages).
    virtual void Call(std::string_view method, const HostArguments& args) = 0;
    // The named system service of the device, or null when it has none. The channel keeps it.
    virtual HostService* GetSystemService(std::string_view name) = 0;
    // Opens an address in the device's browser.
    virtual void OpenURL(const std::string& url) = 0;
    // A new embedded web view, or null when the host has none.
    virtual std::unique_ptr<HostWebView> CreateWebView() = 0;

    // The channel in use, or null (calls are then logged and dropped). The caller keeps ownership.
    static HostChannel* Current();
    static void SetCurrent(HostChannel* channel);
};

// Implemented by components that take host messages. A receiver registers under the name of its
// scene object while it lives; the host addresses that name.
class IHostMessageReceiver {
public:
    virtual ~IHostMessageReceiver() = default;
    // True when the method is one this receiver handles.
    virtual bool OnHostMessage(std::string_view method, const std::string& argument) = 0;
};

class HostMessages {
public:
    // Queues `method(argument)` for the receivers registered under `objectName`. A message that
    // no receiver takes is logged as a warning (with the method name only: arguments may hold
    // credentials).
    static void Send(std::string objectName, std::string method, std::string argument);
    // Delivers at once to the receivers of `objectName`, in registration order, until one takes
    // it; main thread only. False when none took it.
    static bool Deliver(const std::string& objectName, const std::string& method,
                        const std::string& argument);

    // Main thread only. A receiver registered twice is called once.
    static void Register(const std::string& objectName, IHostMessageReceiver* receiver);
    static void Unregister(IHostMessageReceiver* receiver);
};

}  // namespace Kelmir::Native
