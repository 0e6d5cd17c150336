// Key states by frame number, and the desktop stand-in for the on-screen keyboard.
#include "engine/ui/input.h"

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/clock.h"
#include "engine/gfx/utf16.h"

namespace Kelmir::Engine {

namespace {
// Keeps key states as frame numbers and a list of keyboards opened by hand. A report stamps the
// key with the coming frame and the queries compare that stamp with the current one, so a state
// lapses by itself when the frame count moves on. Typing goes to the newest active keyboard, while
// focused inputs are merely counted for IsVisible.
constexpr size_t KeyCount = static_cast<size_t>(KeyCode::Count);
std::array<int64_t, KeyCount> downFrame{};
std::array<int64_t, KeyCount> upFrame{};
int focusCount = 0;
int reportedHeight = 0;
// Weak references: a keyboard lives only as long as its owner holds it, and Current drops the
// expired ones.
std::vector<std::weak_ptr<TouchScreenKeyboard>> keyboards;

// A key reported now belongs to the next frame to start.
int64_t NextFrame() {
    return Time::FrameCount() + 1;
}
}  // namespace

bool Input::GetKeyDown(KeyCode key) {
    return downFrame[static_cast<size_t>(key)] == Time::FrameCount();
}
bool Input::GetKeyUp(KeyCode key) {
    return upFrame[static_cast<size_t>(key)] == Time::FrameCount();
}
// Reported during frame 7, the key reads as down in frame 8 only. A repeated report overwrites the
// stamp.
void Input::ReportKeyDown(KeyCode key) {
    downFrame[static_cast<size_t>(key)] = NextFrame();
}
void Input::ReportKeyUp(KeyCode key) {
    upFrame[static_cast<size_t>(key)] = NextFrame();
}
void Input::Reset() {
    downFrame.fill(0);
    upFrame.fill(0);
}

std::shared_ptr<TouchScreenKeyboard> TouchScreenKeyboard::Open(std::string text, KeyboardType type,
                                                               bool multiline, int characterLimit) {
    auto k = std::make_shared<TouchScreenKeyboard>();
    k->text = std::move(text);
    k->type = type;
    k->multiline = multiline;
    k->characterLimit = characterLimit;
    keyboards.push_back(k);
    return k;
}

void TouchScreenKeyboard::SetActive(bool value) {
    active = value;
    status = value ? Status::Visible : Status::Done;
}

void TouchScreenKeyboard::Cancel() {
    active = false;
    status = Status::Canceled;
}

// Searches from the newest, so closing one keyboard hands typing back to an older active one. The
// raw pointer does not keep the keyboard alive.
TouchScreenKeyboard* TouchScreenKeyboard::Current() {
    std::erase_if(keyboards, [](const auto& w) { return w.expired(); });
    for (auto it = keyboards.rbegin(); it != keyboards.rend(); ++it)
        if (auto k = it->lock(); k && k->active) return k.get();
    return nullptr;
}

bool TouchScreenKeyboard::IsVisible() {
    return focusCount > 0 || Current() != nullptr;
}

int TouchScreenKeyboard::ReportedHeight() {
    return reportedHeight;
}

void TouchScreenKeyboard::ReportHeight(int pixels) {
    reportedHeight = pixels > 0 ? pixels : 0;
}

bool TouchScreenKeyboard::Type(const std::string& utf8) {
    auto* k = Current();
    if (!k) return false;
    for (size_t pos = 0; pos < utf8.size();) {
        size_t start = pos;
        Gfx::NextCodePoint(utf8, pos);
        std::string piece = utf8.substr(start, pos - start);
        // The limit counts UTF-16 units. With limit 5 and 4 units used, an emoji needing 2 ends
        // the loop, and the characters after it are dropped too.
        if (k->characterLimit > 0 &&
            Gfx::Utf16Length(k->text + piece) > static_cast<size_t>(k->characterLimit))
            break;
        k->text += piece;
    }
    // True even when the limit cut the text, so the caller does not pass it to an input as well.
    return true;
}

bool TouchScreenKeyboard::Backspace() {
    auto* k = Current();
    if (!k) return false;
    // Drop the last code point (continuation bytes first).
    while (!k->text.empty() && (static_cast<unsigned char>(k->text.back()) & 0xC0) == 0x80)
        k->text.pop_back();
    // Removes the lead byte, or a plain ASCII character. For "é" (C3 A9) the loop took A9 and this
    // takes C3.
    if (!k->text.empty()) k->text.pop_back();
    return true;
}

void TouchScreenKeyboard::NoteFocus(bool focused) {
    focusCount += focused ? 1 : -1;
    // Keeps a surplus unfocus from cancelling out a later focus.
    if (focusCount < 0) focusCount = 0;
}

}  // namespace Kelmir::Engine
