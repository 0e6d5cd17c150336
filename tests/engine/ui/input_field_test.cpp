// Text inputs: focus by tap, typing at the caret, limits, content types, keyboard flag.
#include <gtest/gtest.h>

#include "engine/ui/input_field.h"
#include "tests/engine/ui/ui_fixture.h"

namespace Kelmir::Engine {
namespace {

class InputFieldTest : public UiTest {
protected:
    InputFieldTest() {
        input = UiFactory::CreateInputField(canvas, "Input", "Type here");
        PlaceAt(input->gameObject(), {100, 100}, {400, 80});
        input->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
        input->onEndEdit.AddListener([this](const std::string& t) { ended.push_back(t); });
    }
    // The scene goes after this fixture's members; its last end-of-edit must not reach them.
    ~InputFieldTest() override {
        input->onValueChanged.RemoveAllListeners();
        input->onEndEdit.RemoveAllListeners();
    }
    // Taps the centre of the field: 100 + 400 / 2 = 300 across and 100 + 80 / 2 = 140 down.
    void Focus() { events.Tap({300, 140}); }

    InputField* input = nullptr;
    std::vector<std::string> changes, ended;
};

TEST_F(InputFieldTest, TypingNeedsFocusAndTheKeyboardFlagFollowsIt) {
    events.TextInput("ignored");
    EXPECT_EQ(input->text(), "");
    EXPECT_FALSE(TouchScreenKeyboard::IsVisible());

    Focus();
    EXPECT_TRUE(input->isFocused());
    EXPECT_TRUE(TouchScreenKeyboard::IsVisible());
    events.TextInput("Hello");
    // Backspace turns "Hello" into "Hell", and "p!" then lands at the caret to give "Hellp!".
    events.KeyDown(KeyCode::Backspace);
    events.TextInput("p!");
    EXPECT_EQ(input->text(), "Hellp!");
    EXPECT_EQ(input->textComponent->text, "Hellp!");
    // The shown text is current right after typing, while the placeholder is checked only once a
    // frame has run.
    app.StepFrames(1);
    EXPECT_FALSE(input->placeholder->gameObject()->ActiveSelf());

    events.Tap({700, 1200});  // elsewhere: focus leaves, the text stays
    EXPECT_FALSE(input->isFocused());
    EXPECT_FALSE(TouchScreenKeyboard::IsVisible());
    EXPECT_EQ(input->text(), "Hellp!");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], "Hellp!");
}

TEST_F(InputFieldTest, CaretEditsInTheMiddleAndPasteIsFiltered) {
    Focus();
    events.TextInput("acd");
    // The caret stands at 3 after "acd". Two steps left put it at 1, so "b" goes between "a" and
    // "c" and leaves the caret at 2, where Delete removes the "c" after it.
    events.KeyDown(KeyCode::LeftArrow);
    events.KeyDown(KeyCode::LeftArrow);
    events.TextInput("b");
    EXPECT_EQ(input->text(), "abcd");
    EXPECT_EQ(input->caretPosition(), 2);
    events.KeyDown(KeyCode::Delete);
    EXPECT_EQ(input->text(), "abd");
    events.KeyDown(KeyCode::Home);
    events.KeyDown(KeyCode::Backspace);  // nothing before the caret
    EXPECT_EQ(input->text(), "abd");

    input->contentType = InputField::ContentType::IntegerNumber;
    input->SetText("");
    // The space is dropped, and so is the minus because it is not at the start, which leaves
    // "987654".
    events.Paste("98 76-54\n");  // Return at the end of a one-line input ends the edit
    EXPECT_EQ(input->text(), "987654");
    EXPECT_FALSE(input->isFocused());
}

TEST_F(InputFieldTest, CharacterLimitCountsUtf16Units) {
    // The emoji takes four bytes in UTF-8, so counting bytes would make 6 of "ab" plus emoji and
    // refuse it; counting code points would make 3 and let the "c" in.
    input->characterLimit = 4;
    Focus();
    events.TextInput("ab\xF0\x9F\x98\x80");  // an emoji is two units: "ab" + emoji fills the limit
    events.TextInput("c");
    EXPECT_EQ(input->text(), "ab\xF0\x9F\x98\x80");
    events.KeyDown(KeyCode::Backspace);  // removes the whole emoji
    EXPECT_EQ(input->text(), "ab");
    input->SetText("123456");  // set text honours the limit too
    EXPECT_EQ(input->text(), "1234");
}

TEST_F(InputFieldTest, ContentTypesFilterTypedCharacters) {
    struct Case {
        InputField::ContentType type;
        const char* typed;
        const char* kept;
    };
    // Filtering depends on what is already in the field: an integer keeps a minus only in front,
    // so "-12-3a.4" becomes "-1234", and a decimal keeps only its first point, so "1.5.0x" becomes
    // "1.50".
    const Case cases[] = {
        {InputField::ContentType::IntegerNumber, "-12-3a.4", "-1234"},
        {InputField::ContentType::DecimalNumber, "1.5.0x", "1.50"},
        {InputField::ContentType::Pin, "12a34", "1234"},
        {InputField::ContentType::Alphanumeric, "ab_1 2", "ab12"},
        {InputField::ContentType::Standard, "any text!", "any text!"},
    };
    Focus();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        input->contentType = c.type;
        // Each case must start from an empty field, since a leftover point or minus would change
        // what the filter accepts. Focus is taken once and lasts through all cases.
        input->SetTextWithoutNotify("");
        events.TextInput(c.typed);
        EXPECT_EQ(input->text(), c.kept);
    }
    // Pins and passwords are shown masked.
    input->contentType = InputField::ContentType::Pin;
    input->SetText("1234");
    EXPECT_EQ(input->textComponent->text, "****");
}

TEST_F(InputFieldTest, NonInteractableInputTakesNoFocus) {
    input->interactable = false;
    Focus();
    EXPECT_FALSE(input->isFocused());
    events.TextInput("x");
    EXPECT_EQ(input->text(), "");
    // No change notification may fire either, so the refused tap and text leave no trace.
    EXPECT_TRUE(changes.empty());
}

TEST_F(InputFieldTest, HandOpenedKeyboardTakesTypingWhileActive) {
    Focus();
    // Opened with "12" and a limit of 3, the keyboard has room for one more character: "345" adds
    // just the "3". The field keeps its focus but receives nothing meanwhile.
    auto keyboard = TouchScreenKeyboard::Open("12", KeyboardType::NumberPad, false, 3);
    events.TextInput("345");
    EXPECT_EQ(keyboard->text, "123");
    EXPECT_EQ(input->text(), "");
    // Once the keyboard is inactive, typing goes back to the field that still has focus, without
    // another tap.
    keyboard->SetActive(false);
    events.TextInput("z");
    EXPECT_EQ(input->text(), "z");
}

}  // namespace
}  // namespace Kelmir::Engine
