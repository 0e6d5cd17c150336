// KeyboardInsets: the on-screen keyboard's height as the host measures it (on a phone, the IME
// inset of the window: from the bottom of the screen to the top of the keyboard, 0 while it is
// down). The first keyboard listener asks the host once ("ObserveKeyboardHeight"); the host answers
// "KeyboardHeightChanged" with the height in screen pixels whenever it changes, addressed to the
// bridge's scene object, where this receiver takes it after the bridge has passed on it. A host
// that never answers (the desktop) leaves the client's own stand-in in use.
// Thread safety: main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "client/host/host_channel.h"

namespace Kelmir::UI {

class KeyboardInsets : public Native::IHostMessageReceiver {
public:
    static constexpr const char* HostMethod = "ObserveKeyboardHeight";
    static constexpr const char* AnswerMethod = "KeyboardHeightChanged";
    // The bridge's scene object (NativePlatformCommunicator::ObjectName), which the host addresses.
    static constexpr const char* ReceiverName = "NativePlatformCommunicator";
    // Taller than any screen: a larger height is not a keyboard's.
    static constexpr int MaxHeight = 10000;

    // Registers the receiver and asks the host, once per run (again after Reset).
    static void Observe();
    // The host's last height, or nothing before its first answer.
    static std::optional<int> Latest() { return latest; }
    // Whole decimal pixels from 0 to MaxHeight; nothing for anything else.
    static std::optional<int> Parse(std::string_view text);
    // Forgets the height and the registration (a fresh run, tests).
    static void Reset();

    bool OnHostMessage(std::string_view method, const std::string& argument) override;

private:
    inline static std::optional<int> latest;
    inline static bool observing = false;
};

}  // namespace Kelmir::UI
