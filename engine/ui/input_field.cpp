// InputField: focus, filtered typing at the caret, limit, shown text and caret.
#include "engine/ui/input_field.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/gfx/utf16.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_painter.h"

namespace Kelmir::Engine {

namespace {
// Edits a UTF-8 string by decoding it to code points, changing those and encoding the result back.
// The caret is an index into the code points, while the character limit counts UTF-16 units.
// Typing, deleting and SetText all end in Replace, which stores the value, refreshes the label and
// notifies listeners. Focus is separate from selection: ActivateInputField and
// DeactivateInputField own it and keep the shared keyboard focus count in step.
std::u32string Decode(const std::string& s) {
    std::u32string out;
    for (size_t pos = 0; pos < s.size();) out.push_back(Gfx::NextCodePoint(s, pos));
    return out;
}
std::string Encode(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) Gfx::AppendUtf8(out, c);
    return out;
}
size_t Utf16Units(const std::u32string& s) {
    size_t n = 0;
    // Code points above 0xFFFF take a surrogate pair, so an emoji such as U+1F600 counts as 2.
    for (char32_t c : s) n += c > 0xFFFF ? 2 : 1;
    return n;
}
bool IsDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}
bool IsLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}
}  // namespace

std::u32string InputField::Codepoints() const {
    return Decode(value);
}

// Judges one character against the text as it stands before the insertion, where position is the
// index it would take.
bool InputField::Accepts(char32_t c, int position, const std::u32string& current) const {
    if (c == U'\n' || c == U'\r') return multiLine() && c == U'\n';
    if (c < 0x20) return false;
    switch (contentType) {
        case ContentType::IntegerNumber:
            // A minus is taken only at the start and only once: typed at the front of "12" it
            // gives "-12", after the 1 it is refused.
            return IsDigit(c) || (c == U'-' && position == 0 && current.find(U'-') == std::u32string::npos);
        case ContentType::DecimalNumber:
            if (IsDigit(c)) return true;
            if (c == U'-') return position == 0 && current.find(U'-') == std::u32string::npos;
            return c == U'.' && current.find(U'.') == std::u32string::npos;
        case ContentType::Pin:
            return IsDigit(c);
        case ContentType::Alphanumeric:
            return IsDigit(c) || IsLetter(c);
        case ContentType::Name:
            // Everything beyond ASCII passes, so accented and non-Latin names can be typed.
            return IsLetter(c) || c == U' ' || c == U'.' || c == U'\'' || c == U'-' || c > 0x7F;
        case ContentType::EmailAddress:
            return IsDigit(c) || IsLetter(c) ||
                   std::u32string_view(U"@._-+!#$%&'*/=?^`{|}~").find(c) != std::u32string_view::npos;
        default:
            return true;
    }
}

void InputField::Replace(std::u32string newText, int newCaret, bool notify) {
    std::string encoded = Encode(newText);
    // Set before the equality test, so the caret moves even when the text stays the same.
    caret = std::clamp(newCaret, 0, static_cast<int>(newText.size()));
    if (encoded == value) return;
    value = std::move(encoded);
    // The label is refreshed before listeners run, so they find value, caret and label in
    // agreement.
    SyncLabel();
    if (notify) onValueChanged.Invoke(value);
}

void InputField::SetText(const std::string& text) {
    // Filtered as if typed, so a limit or content type holds for set text too.
    std::u32string out;
    for (char32_t c : Decode(text)) {
        // Refused characters are skipped, but reaching the limit stops the loop. For
        // IntegerNumber, "1-2a" becomes "12": the minus is not at index 0 and the letter is no
        // digit.
        if (!Accepts(c, static_cast<int>(out.size()), out)) continue;
        if (characterLimit > 0 &&
            Utf16Units(out) + (c > 0xFFFF ? 2 : 1) > static_cast<size_t>(characterLimit))
            break;
        out.push_back(c);
    }
    Replace(out, static_cast<int>(out.size()), true);
}

// Takes the text as given: neither the content type nor the limit is applied.
void InputField::SetTextWithoutNotify(const std::string& text) {
    value = text;
    caret = static_cast<int>(Decode(value).size());
    SyncLabel();
}

void InputField::SetCaretPosition(int position) {
    caret = std::clamp(position, 0, static_cast<int>(Codepoints().size()));
}
void InputField::MoveTextEnd() {
    caret = static_cast<int>(Codepoints().size());
}

void InputField::InsertText(const std::string& utf8) {
    if (readOnly || !IsInteractable()) return;
    std::u32string cur = Codepoints();
    int at = std::clamp(caret, 0, static_cast<int>(cur.size()));
    for (char32_t c : Decode(utf8)) {
        // Accepts refuses a carriage return, so it is turned into a newline first.
        if (c == U'\r') c = U'\n';
        if (c == U'\n' && !multiLine()) {
            // Return ends a one-line edit; what came before it is kept.
            Replace(cur, at, true);
            // Comes after Replace, so onValueChanged precedes onEndEdit and both carry the
            // finished text. Anything behind the newline is dropped.
            DeactivateInputField();
            return;
        }
        if (!Accepts(c, at, cur)) continue;
        // With limit 4, inserting "xyz" into "abc" after the b gives "abxc" with the caret at 3; y
        // no longer fits and ends the loop.
        if (characterLimit > 0 &&
            Utf16Units(cur) + (c > 0xFFFF ? 2 : 1) > static_cast<size_t>(characterLimit))
            break;
        cur.insert(cur.begin() + at, c);
        ++at;
    }
    // One call for the whole insertion, so a paste raises onValueChanged at most once.
    Replace(cur, at, true);
}

void InputField::Backspace() {
    if (readOnly || caret <= 0) return;
    std::u32string cur = Codepoints();
    int at = std::min(caret, static_cast<int>(cur.size()));
    if (at <= 0) return;
    // Erases a whole code point, however many bytes it takes in value.
    cur.erase(cur.begin() + at - 1);
    Replace(cur, at - 1, true);
}

void InputField::DeleteForward() {
    if (readOnly) return;
    std::u32string cur = Codepoints();
    if (caret >= static_cast<int>(cur.size())) return;
    cur.erase(cur.begin() + caret);
    Replace(cur, caret, true);
}

void InputField::ProcessKey(KeyCode key) {
    switch (key) {
        case KeyCode::Backspace:
            Backspace();
            break;
        case KeyCode::Delete:
            DeleteForward();
            break;
        case KeyCode::LeftArrow:
            // SetCaretPosition clamps, so the arrows do nothing at either end.
            SetCaretPosition(caret - 1);
            break;
        case KeyCode::RightArrow:
            SetCaretPosition(caret + 1);
            break;
        case KeyCode::Home:
            caret = 0;
            break;
        case KeyCode::End:
            MoveTextEnd();
            break;
        case KeyCode::Return:
            if (multiLine())
                InsertText("\n");
            else
                DeactivateInputField();
            break;
        default:
            break;
    }
}

void InputField::ActivateInputField() {
    if (focused || !IsInteractable() || !IsActiveAndEnabled()) return;
    // Set before the selection changes below, so a listener that activates this field again
    // returns at once.
    focused = true;
    TouchScreenKeyboard::NoteFocus(true);
    MoveTextEnd();
    // A tap has already selected the field in PointerDown; this covers activation from code.
    // Selecting it deselects the previous input, whose onEndEdit therefore comes before this
    // field's onSelect.
    if (auto* es = EventSystem::Current(); es && es->CurrentSelectedGameObject() != gameObject())
        es->SetSelectedGameObject(gameObject());
    onSelect.Invoke(value);
}

void InputField::DeactivateInputField() {
    if (!focused) return;
    // Cleared before the event, so a listener that deactivates again cannot raise onEndEdit twice.
    // The object may stay selected, but typing no longer reaches it.
    focused = false;
    TouchScreenKeyboard::NoteFocus(false);
    onEndEdit.Invoke(value);
}

// Selection alone does not focus the field; OnActivated does.
void InputField::OnSelect() {}

void InputField::OnDeselect() {
    // Ends the edit first, so onEndEdit comes before onDeselect.
    DeactivateInputField();
    onDeselect.Invoke(value);
}

void InputField::OnActivated(PointerEventData&) {
    ActivateInputField();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // Without this a field disabled while focused would stay in the focus count, and the keyboard
    // would go on counting as visible.
    DeactivateInputField();
}

void InputField::SyncLabel() {
    if (textComponent) {
        std::string shown = value;
        // One asterisk per code point, not per byte, so "é" shows as a single one.
        if (contentType == ContentType::Password || contentType == ContentType::Pin)
            shown = std::string(Decode(value).size(), '*');
        textComponent->richText = false;
        textComponent->text = shown;
    }
    if (placeholder) placeholder->gameObject()->SetActive(value.empty());
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    // Picks up changes that bypass Replace, such as a new textComponent or contentType.
    SyncLabel();
}

void InputField::DrawUi(UiPainter& painter, const Gfx::Rect& rect, float alpha) {
    if (!focused || !textComponent) return;
    // A caret blinking twice a second after the text's last line.
    if (std::fmod(Time::UnscaledTime(), 1.0) >= 0.5) return;
    auto* trt = textComponent->GetComponent<RectTransform>();
    Gfx::Rect tr = trt ? trt->WorldRect() : rect;
    std::string before = Encode(Codepoints().substr(0, caret));
    // A copy does the measuring, so the visible label keeps its text.
    Text probe(*textComponent);
    probe.text = before.empty() ? " " : before;
    float width = before.empty() ? 0 : probe.PreferredWidth();
    float h = textComponent->fontSize * 1.2f;
    // Centres the caret vertically: font size 20 gives height 24, which in a 60 high rectangle
    // starts 18 below its top.
    float y = tr.y + (tr.h - h) * 0.5f;
    // Text wider than its rectangle leaves the caret at the right edge: with x 10, width 200 and
    // 250 of text, it is drawn at 210.
    painter.Renderer().FillRect({tr.x + std::min(width, tr.w), y, 3, h},
                                caretColor.WithAlpha(caretColor.a * alpha));
}

}  // namespace Kelmir::Engine
