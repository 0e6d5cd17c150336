// Input: keys as the frame loop sees them. A key reported between frames (or during one) counts
// as pressed or released in the NEXT frame, so every component asks GetKeyUp in Update and sees
// it exactly once. The host feeds it from SDL; the automation driver and tests call Report*.
// TouchScreenKeyboard: the on-screen keyboard. On the desktop it is "visible" while a text input
// has focus or a keyboard opened by hand is active; typed text then goes to that keyboard.
// Thread safety: main thread only.
#pragma once

#include <memory>
#include <string>

namespace Kelmir::Engine {

enum class KeyCode { Escape, Backspace, Delete, Return, LeftArrow, RightArrow, Home, End, Count };

class Input {
public:
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static void ReportKeyDown(KeyCode key);
    static void ReportKeyUp(KeyCode key);
    // Forgets every reported key (tests).
    static void Reset();
};

enum class KeyboardType { Default, NumberPad, PhonePad, EmailAddress, DecimalPad };

class TouchScreenKeyboard {
public:
    enum class Status { Visible, Done, Canceled, LostFocus };

    // A keyboard opened by hand, bound to nothing; its owner copies `text` where it wants it.
    static std::shared_ptr<TouchScreenKeyboard> Open(std::string text,
                                                     KeyboardType type = KeyboardType::Default,
                                                     bool multiline = false, int characterLimit = 0);
    // True while an input has focus or a hand-opened keyboard is active.
    static bool IsVisible();
    // How much of the screen's bottom the keyboard covers while visible, in screen pixels, as
    // the host reports it. The desktop has no keyboard of its own: 0 unless a setting or the
    // automation driver gives a phone's height to try pages with.
    static int ReportedHeight();
    static void ReportHeight(int pixels);
    // Hides the keyboard's own edit line (phones); remembered, no effect on the desktop.
    inline static bool hideInput = false;

    std::string text;
    int characterLimit = 0;
    KeyboardType type = KeyboardType::Default;
    bool multiline = false;
    Status status = Status::Visible;

    bool Active() const { return active; }
    void SetActive(bool value);
    // Closes it as the user's cancel would (status Canceled).
    void Cancel();

    // The hand-opened keyboard that receives typing now, or nullptr.
    static TouchScreenKeyboard* Current();
    // Typing from the host when a hand-opened keyboard is active; false when none is.
    static bool Type(const std::string& utf8);
    static bool Backspace();

    // Focus count of text inputs (InputField keeps it).
    static void NoteFocus(bool focused);

private:
    bool active = true;
};

}  // namespace Kelmir::Engine
