// Layout groups, fitters and label preferred heights; toggles in a group.
#include <gtest/gtest.h>

#include "engine/ui/layout_group.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_fixture.h"

namespace Kelmir::Engine {
namespace {

using LayoutTest = UiTest;

TEST_F(LayoutTest, VerticalGroupStacksChildrenAndTheFitterTakesTheirHeight) {
    GameObject* column = UiFactory::CreateObject(canvas, "Column");
    PlaceAt(column, {40, 100}, {400, 10});
    auto* group = column->AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom, as the expected values show: rows start 10 in from
    // the left and 20 down, and 30 is left under the last one.
    group->padding = {10, 10, 20, 30};
    group->spacing = 5;
    group->childControlWidth = true;
    group->childForceExpandWidth = true;
    column->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<RectTransform*> rows;
    for (float h : {50.0f, 70.0f, 30.0f}) {
        auto* rt = UiFactory::Rect(UiFactory::CreateObject(column, "Row"));
        // The zero width does not matter, because the group controls the width and expands each
        // row to 400 - 10 - 10 = 380.
        rt->sizeDelta = {0, h};
        rows.push_back(rt);
    }
    rows[1]->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 90;  // overrides its height
    // With height control on, rows without a LayoutElement still keep the height from their
    // sizeDelta; only the second takes its preferred 90.
    group->childControlHeight = true;
    auto* ignored = UiFactory::Rect(UiFactory::CreateObject(column, "Badge"));
    ignored->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
    // Anchored by its top-right corner 5 in from the column's right edge at 440, the badge ends at
    // 435 and starts at 415. It adds nothing to the column's height.
    ignored->Place({1, 1}, {-5, -5}, {20, 20});

    LayoutRebuilder::ForceRebuildLayoutImmediate(column);
    auto* rt = UiFactory::Rect(column);
    // The sum is 230, replacing the initial height of 10. Row tops follow from it: 100 + 20 = 120,
    // then 120 + 50 + 5 = 175, then 175 + 90 + 5 = 270.
    EXPECT_NEAR(rt->Height(), 20 + 50 + 5 + 90 + 5 + 30 + 30, 0.01f);
    EXPECT_NEAR(rows[0]->WorldRect().y, 120, 0.01f);
    EXPECT_NEAR(rows[1]->WorldRect().y, 175, 0.01f);
    EXPECT_NEAR(rows[2]->WorldRect().y, 270, 0.01f);
    EXPECT_NEAR(rows[2]->WorldRect().x, 50, 0.01f);
    EXPECT_NEAR(rows[2]->WorldRect().w, 380, 0.01f);
    EXPECT_NEAR(ignored->WorldRect().x, 40 + 400 - 25, 0.01f);  // left where it was put

    rows[0]->gameObject()->SetActive(false);  // inactive children take no space
    Canvas::ForceUpdateCanvases();
    // The hidden row takes its gap with it: 230 - 50 - 5 = 175.
    EXPECT_NEAR(rt->Height(), 20 + 90 + 5 + 30 + 30, 0.01f);
}

TEST_F(LayoutTest, HorizontalGroupAlignsChildrenInTheMiddle) {
    GameObject* row = UiFactory::CreateObject(canvas, "Row");
    PlaceAt(row, {0, 0}, {600, 100});
    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    group->spacing = 10;
    group->childAlignment = TextAnchor::MiddleCenter;
    for (int i = 0; i < 2; ++i) UiFactory::Rect(UiFactory::CreateObject(row, "Cell"))->sizeDelta = {100, 40};
    LayoutRebuilder::ForceRebuildLayoutImmediate(row);
    Rect first = UiFactory::Rect(row->Child(0))->WorldRect();
    Rect second = UiFactory::Rect(row->Child(1))->WorldRect();
    // The two cells and the gap take 100 + 10 + 100 = 210, so the first starts at 195 and the
    // second at 305. Vertically (100 - 40) / 2 gives 30.
    EXPECT_NEAR(first.x, (600 - 210) / 2.0f, 0.01f);
    EXPECT_NEAR(second.x, first.x + 110, 0.01f);
    EXPECT_NEAR(first.y, 30, 0.01f);
}

TEST_F(LayoutTest, LabelPreferredHeightGrowsWithWrappedLinesAndFitsItsRect) {
    Text* label = UiFactory::CreateText(canvas, "Label", "short", 30);
    PlaceAt(label->gameObject(), {0, 0}, {300, 10});
    float one = label->PreferredHeight();
    EXPECT_GT(one, 20);
    label->text = "a much longer line of text that has to wrap over several lines at this width";
    float many = label->PreferredHeight();
    // Being over two and a half times the height of one line rules out a text that wrapped only
    // once.
    EXPECT_GT(many, one * 2.5f);
    // The same text measured at a width of 2000 wraps less, so the height must depend on the width
    // passed in and not on the label's own rect.
    EXPECT_LT(label->PreferredHeightFor(2000), many);
    label->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(label->rectTransform()->Height(), many, 0.01f);
    label->text.clear();
    // Empty text takes no height at all, not that of one blank line.
    EXPECT_EQ(label->PreferredHeight(), 0);
}

TEST_F(LayoutTest, ToggleGroupKeepsOneOn) {
    GameObject* holder = UiFactory::CreateObject(canvas, "Modes");
    auto* group = holder->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<int> changes(2, 0);
    for (int i = 0; i < 2; ++i) {
        Toggle* t = UiFactory::CreateToggle(holder, "Mode", "Mode", i == 0);
        PlaceAt(t->gameObject(), {i * 300.0f, 0}, {280, 60});
        t->SetGroup(group);
        // Listeners are added after the initial state and the group are set, so the counters see
        // only changes caused by the taps. The index is captured by value because it changes with
        // the loop.
        t->onValueChanged.AddListener([&changes, i](bool) { ++changes[i]; });
        toggles.push_back(t);
    }
    Gfx::Vec2 first = toggles[0]->GetComponent<RectTransform>()->WorldRect().Centre();
    Gfx::Vec2 second = toggles[1]->GetComponent<RectTransform>()->WorldRect().Centre();
    // Switching the second on makes the group switch the first off, so each toggle reports exactly
    // one change.
    events.Tap(second);
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_EQ(changes[0], 1);
    EXPECT_EQ(changes[1], 1);
    events.Tap(second);  // the only one on stays on
    EXPECT_TRUE(toggles[1]->isOn());
    // From here the group may have none on, so the same tap that did nothing before now switches
    // the second off.
    group->allowSwitchOff = true;
    events.Tap(second);
    EXPECT_FALSE(group->AnyTogglesOn());
    events.Tap(first);
    ASSERT_EQ(group->ActiveToggles().size(), 1u);
    EXPECT_EQ(group->ActiveToggles()[0], toggles[0]);
}

}  // namespace
}  // namespace Kelmir::Engine
