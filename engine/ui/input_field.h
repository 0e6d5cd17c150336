// InputField: a one-line (or multi-line) text input. A tap focuses it (the on-screen keyboard
// counts as visible while it has focus); typed text is filtered by the content type and cut at
// the character limit (counted in UTF-16 units, 0 = none); Backspace/Delete/arrows/Home/End edit
// at the caret; Return ends a single-line edit (onEndEdit) and unfocuses it. The shown text goes
// to `textComponent` (dots for passwords and pins); `placeholder` shows while the text is empty.
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/input.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace Kelmir::Engine {

class InputField : public Selectable, public UiDrawable {
    ENGINE_REFS_EXTENDS(InputField, Selectable, textComponent, placeholder)

public:
    enum class ContentType {
        Standard,
        IntegerNumber,
        DecimalNumber,
        Alphanumeric,
        Name,
        EmailAddress,
        Password,
        Pin
    };
    enum class LineType { SingleLine, MultiLineNewline };

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    KeyboardType keyboardType = KeyboardType::Default;
    bool readOnly = false;
    Gfx::Color caretColor = Gfx::Color::White();

    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;
    UiEvent<const std::string&> onSelect;
    UiEvent<const std::string&> onDeselect;

    const std::string& text() const { return value; }
    // Sets the text (filtered and limited) and tells onValueChanged when it changed.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    bool isFocused() const { return focused; }
    bool multiLine() const { return lineType != LineType::SingleLine; }
    // Caret as a count of code points from the start.
    int caretPosition() const { return caret; }
    void SetCaretPosition(int position);
    void MoveTextEnd();

    void ActivateInputField();
    void DeactivateInputField();

    // Editing at the caret (the event system routes keys here while focused).
    void InsertText(const std::string& utf8);
    void Backspace();
    void DeleteForward();
    void ProcessKey(KeyCode key);

    void DrawUi(UiPainter& painter, const Gfx::Rect& rect, float alpha) override;
    void OnSelect() override;
    void OnDeselect() override;

protected:
    void OnActivated(PointerEventData&) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    bool Accepts(char32_t c, int position, const std::u32string& current) const;
    void Replace(std::u32string newText, int newCaret, bool notify);
    void SyncLabel();
    std::u32string Codepoints() const;

    std::string value;
    int caret = 0;
    bool focused = false;
};

}  // namespace Kelmir::Engine
