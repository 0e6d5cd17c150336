// Keyboard and status-bar helpers on the manual clock with a real event system.
#include <gtest/gtest.h>

#include <vector>

#include "client/ui_toolkit/input_field_extra_ui.h"
#include "client/ui_toolkit/input_field_scroll_fixer.h"
#include "client/ui_toolkit/kelmir_input_field.h"
#include "client/ui_toolkit/keyboard_input_field_manager.h"
#include "client/ui_toolkit/keyboard_listener.h"
#include "client/ui_toolkit/system_status_bar.h"
#include "tests/engine/ui/ui_fixture.h"

namespace Kelmir::Engine {
namespace {

using UI::Utilities::KelmirInputField;
using UI::Utilities::KeyboardInputFieldManager;
using UI::Utilities::KeyboardListener;

// The tests put input fields and their helpers on the fixture's canvas, drive them with pointer,
// key and text events or direct calls, and step frames where a component has to notice the change.
// They then check the field's text and focus, or what the helper did with them. The keyboard
// height, its listener and the status bar's sources are static, so the tests that set them also
// clear them at the end.
class KeyboardComponentsTest : public UiTest {};

TEST_F(KeyboardComponentsTest, CancelRestoresTheTextBeforeTheLastChange) {
    auto* object = UiFactory::CreateObject(canvas, "Name");
    PlaceAt(object, {0, 0}, {400, 100});
    object->AddComponent<Image>();
    auto* input = object->AddComponent<KelmirInputField>();
    app.StepFrames(1);
    events.Tap({200, 50});
    ASSERT_TRUE(input->isFocused());
    events.TextInput("ab");
    // Each TextInput call is one change, so the text goes from empty to "ab" to "abc", and the
    // cancel steps back one change, not to the start of the edit.
    events.TextInput("c");
    Input::ReportKeyDown(KeyCode::Escape);
    app.StepFrames(1);
    EXPECT_FALSE(input->isFocused());
    EXPECT_EQ(input->text(), "ab");

    // With nothing before the last change there is nothing to restore.
    auto* other = UiFactory::CreateObject(canvas, "Other")->AddComponent<KelmirInputField>();
    app.StepFrames(1);
    other->ActivateInputField();
    other->InsertText("x");
    other->OnKeyboardStatusChanged(TouchScreenKeyboard::Status::Canceled);
    other->DeactivateInputField();
    EXPECT_EQ(other->text(), "x");
}

TEST_F(KeyboardComponentsTest, ACancelAffectsOnlyTheEditItEnds) {
    auto* object = UiFactory::CreateObject(canvas, "Amount");
    PlaceAt(object, {0, 0}, {400, 100});
    object->AddComponent<Image>();
    auto* input = object->AddComponent<KelmirInputField>();
    app.StepFrames(1);
    // The key is released and another frame run so that each of the three cancels in this test is
    // a fresh press.
    auto cancel = [&] {
        Input::ReportKeyDown(KeyCode::Escape);
        app.StepFrames(1);
        Input::ReportKeyUp(KeyCode::Escape);
        app.StepFrames(1);
    };

    // A cancel on the empty field restores nothing, and the next edit ends as typed.
    events.Tap({200, 50});
    cancel();
    EXPECT_EQ(input->text(), "");
    events.Tap({200, 50});
    // The digits arrive as three changes, so a cancel still remembered from the edit before would
    // leave "50" or nothing instead of "500".
    for (const char* digit : {"5", "0", "0"}) events.TextInput(digit);
    events.KeyDown(KeyCode::Return);
    app.StepFrames(1);
    EXPECT_FALSE(input->isFocused());
    EXPECT_EQ(input->text(), "500");

    // A text emptied by the page (a message sent) stays empty when the next edit is cancelled.
    input->SetText("hello");
    input->SetText("");
    events.Tap({200, 50});
    ASSERT_TRUE(input->isFocused());
    cancel();
    EXPECT_EQ(input->text(), "");
    // Typing after such a cancel still restores within its own edit.
    events.Tap({200, 50});
    events.TextInput("ab");
    events.TextInput("c");
    cancel();
    EXPECT_EQ(input->text(), "ab");
}

TEST_F(KeyboardComponentsTest, DragOnAnInputScrollsTheAreaAndATapFocusesIt) {
    auto* scroll = UiFactory::CreateScrollView(canvas, "List");
    PlaceAt(scroll->gameObject(), {0, 0}, {720, 400});
    InputField* input = nullptr;
    // Ten rows of 100 in a view 400 high leave plenty to scroll. Row 1 spans 100 to 200, so the
    // pointer at y 150 lands on it, and that is the field kept for the checks.
    for (int i = 0; i < 10; ++i) {
        auto* field = UiFactory::CreateObject(scroll->content->gameObject(), "Row" + std::to_string(i));
        UiFactory::Rect(field)->sizeDelta = {0, 100};
        field->AddComponent<Image>();
        field->AddComponent<UI::Utilities::InputFieldScrollFixer>();
        auto* f = field->AddComponent<InputField>();
        if (i == 1) input = f;
    }
    // Row positions have to be worked out before the first pointer event, or the press could miss
    // the row.
    Canvas::ForceUpdateCanvases();
    app.StepFrames(1);

    events.PointerDown({360, 150});
    // The pointer goes from y 150 to 50 in steps of 20, one per frame. The check below asks for
    // more than 50 of those 100, so it does not depend on how far the pointer travels before a
    // drag begins.
    for (int i = 1; i <= 5; ++i) {
        events.PointerMove({360, 150.0f - 20.0f * i});
        app.StepFrames(1);
    }
    events.PointerUp({360, 50});
    EXPECT_GT(scroll->content->anchoredPosition.y, 50);
    EXPECT_FALSE(input->isFocused());

    // Leftover scroll speed could carry the rows on after the release, so it is stopped and the
    // content put back, which brings row 1 under y 150 again for the tap.
    scroll->StopMovement();
    scroll->content->anchoredPosition = {0, 0};
    app.StepFrames(1);
    events.Tap({360, 150});
    EXPECT_TRUE(input->isFocused());
}

TEST_F(KeyboardComponentsTest, HandDrivenKeyboardIsReusedForTheNextInput) {
    auto* manager = UiFactory::CreateObject(canvas, "Keyboard")->AddComponent<KeyboardInputFieldManager>();
    auto* first = UiFactory::CreateObject(canvas, "First")->AddComponent<InputField>();
    auto* second = UiFactory::CreateObject(canvas, "Second")->AddComponent<InputField>();
    app.StepFrames(1);
    EXPECT_EQ(KeyboardInputFieldManager::Instance, manager);
    first->SetText("one");
    first->characterLimit = 5;
    second->SetText("two");
    second->characterLimit = 3;

    manager->OpenKeyboard(first);
    // This copy of the handle serves to prove that the second OpenKeyboard reuses the object, and
    // to check it after CloseKeyboard.
    auto keyboard = manager->keyboard;
    ASSERT_TRUE(keyboard);
    EXPECT_EQ(keyboard->text, "one");
    manager->OpenKeyboard(second);
    EXPECT_EQ(manager->keyboard, keyboard);
    EXPECT_EQ(keyboard->text, "two");
    EXPECT_EQ(keyboard->characterLimit, 3);

    // Changing the keyboard's text stands in for typing; the next frame copies it to the current
    // field, which is now the second, and the first must keep its own.
    keyboard->text = "tw";
    app.StepFrames(1);
    EXPECT_EQ(second->text(), "tw");
    EXPECT_EQ(first->text(), "one");
    manager->CloseKeyboard();
    EXPECT_FALSE(keyboard->Active());
    EXPECT_FALSE(manager->currentInputField);
}

TEST_F(KeyboardComponentsTest, KeyboardHeightFollowsFocusAndTheSettings) {
    KeyboardListener::NavigationBarHeight = 48;
    TouchScreenKeyboard::ReportHeight(600);
    auto* input = UiFactory::CreateObject(canvas, "Field")->AddComponent<InputField>();
    app.StepFrames(1);
    std::vector<int> heights;
    // Setting a listener calls it at once with the current height, so there is an entry before any
    // field has focus.
    KeyboardListener::SetListener([&](int h) { heights.push_back(h); });
    EXPECT_EQ(heights, std::vector<int>{48});  // hidden: only the navigation bar
    input->ActivateInputField();
    app.StepFrames(1);
    input->DeactivateInputField();
    app.StepFrames(2);
    // With focus the height is 600 for the keyboard plus 48 for the bar, 648. Two frames run after
    // focus is lost but add a single 48, as only changes are reported.
    EXPECT_EQ(heights, (std::vector<int>{48, 648, 48}));
    KeyboardListener::RemoveListener();
    input->ActivateInputField();
    app.StepFrames(1);
    EXPECT_EQ(heights.size(), 3u);
    // Both values outlive this test and would add to the heights seen by a later one.
    KeyboardListener::NavigationBarHeight = 0;
    TouchScreenKeyboard::ReportHeight(0);
}

TEST_F(KeyboardComponentsTest, DecorationsShowWhileTheInputIsInUse) {
    auto* object = UiFactory::CreateInputField(canvas, "Field", "Type here")->gameObject();
    auto* clear = UiFactory::CreateObject(canvas, "ClearButton");
    auto* extra = object->AddComponent<UI::Utilities::InputFieldExtraUI>();
    extra->extraElements.push_back(clear);
    app.StepFrames(1);
    auto* input = object->GetComponent<InputField>();
    EXPECT_FALSE(clear->ActiveSelf());
    // From here on no frame is run, so the decorations have to change within the calls themselves.
    input->ActivateInputField();
    events.SetSelectedGameObject(object);
    EXPECT_TRUE(clear->ActiveSelf());
    EXPECT_FALSE(input->placeholder->IsEnabled());
    events.SetSelectedGameObject(nullptr);  // left empty: hidden again
    EXPECT_FALSE(clear->ActiveSelf());
    EXPECT_TRUE(input->placeholder->IsEnabled());
    input->SetText("kept");  // text set while not focused shows them
    EXPECT_TRUE(clear->ActiveSelf());
}

TEST_F(KeyboardComponentsTest, StatusBarStartsAfterOneSecondAndKeepsItsPace) {
    // The hooks below capture these counters by reference, so they must be cleared before the test
    // returns.
    int clockReads = 0, batteryReads = 0;
    UI::SystemStatusBar::localTime = [&] {
        ++clockReads;
        return std::string("09:41");
    };
    UI::SystemStatusBar::batteryLevel = [&] {
        ++batteryReads;
        return 0.5f;
    };
    auto* object = UiFactory::CreateObject(canvas, "StatusBar");
    auto* bar = object->AddComponent<UI::SystemStatusBar>();
    bar->timeText = UiFactory::CreateText(object, "Time", "", 24);
    bar->batteryImage = UiFactory::CreateImage(object, "Battery");
    // Starting from 0 shows that the 0.5 checked later came from the battery hook.
    bar->batteryImage->fillAmount = 0;
    app.StepSeconds(0.9);
    EXPECT_EQ(clockReads, 0);
    // This brings the total to 1.1 seconds, just past the one-second start.
    app.StepSeconds(0.2);
    EXPECT_EQ(bar->timeText->text, "09:41");
    EXPECT_FLOAT_EQ(bar->batteryImage->fillAmount, 0.5f);
    app.StepSeconds(10);
    // One read at the start and one each half second for ten seconds make 1 + 20 = 21, with one
    // either way for frame rounding. The battery is read only twice in the same span.
    EXPECT_NEAR(clockReads, 21, 1);
    EXPECT_EQ(batteryReads, 2);
    UI::SystemStatusBar::localTime = nullptr;
    UI::SystemStatusBar::batteryLevel = nullptr;
}

}  // namespace
}  // namespace Kelmir::Engine
