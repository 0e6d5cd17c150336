// Layout helpers on the manual clock: nested height adjusters, the growing input's clamp, the
// auto-scroller's wrap rule and timing, the collapsible panel and nested drags.
#include <gtest/gtest.h>

#include <string>

#include "client/ui_toolkit/collapsible_panel.h"
#include "client/ui_toolkit/height_adjuster.h"
#include "client/ui_toolkit/layout_height_constraint.h"
#include "client/ui_toolkit/nested_child_scroll_rect.h"
#include "client/ui_toolkit/nested_vertical_child_scroll_rect.h"
#include "client/ui_toolkit/paginated_auto_scroll.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_factory.h"
#include "tests/support/core/test_app.h"

namespace {

using namespace Kelmir::UI::Utilities;
using Kelmir::Engine::GameObject;
using Kelmir::Engine::RectTransform;
using Kelmir::Engine::UiFactory;
using Kelmir::Testing::TestApp;

// A child rectangle with its top at `top` and the given height (pivot at the top).
RectTransform* Block(GameObject* parent, const char* name, float top, float height) {
    auto* rect = UiFactory::Rect(UiFactory::CreateObject(parent, name));
    // Both anchors on one point make sizeDelta the block's absolute size, and the top pivot keeps
    // the upper edge still, so a later change of height moves only the bottom edge.
    rect->anchorMin = rect->anchorMax = {0.5f, 1};
    rect->pivot = {0.5f, 1};
    rect->anchoredPosition = {0, -top};
    rect->sizeDelta = {600, height};
    return rect;
}

HeightAdjuster* Adjust(GameObject* container, std::initializer_list<RectTransform*> measured,
                       float minHeight = 0) {
    auto* adjuster = container->AddComponent<HeightAdjuster>();
    adjuster->minHeight = minHeight;
    for (auto* rect : measured) adjuster->rectTransforms.emplace_back(rect);
    return adjuster;
}

// Row2 ends at 160 + 150 = 310, so Inner becomes 310 and Outer 100 + 310 = 410. An outer box
// measured while Inner still had its starting height of 10 would end at 110.
TEST(HeightAdjuster, NestedContainersSettleInOnePassAndHiddenChildrenFallBackToTheMinimum) {
    TestApp app;
    auto* canvas = UiFactory::CreateCanvas("Canvas");
    auto* outer = Block(canvas, "Outer", 0, 10);
    auto* header = Block(outer->gameObject(), "Header", 0, 100);
    auto* inner = Block(outer->gameObject(), "Inner", 100, 10);
    auto* row1 = Block(inner->gameObject(), "Row1", 0, 150);
    auto* row2 = Block(inner->gameObject(), "Row2", 160, 150);
    // The outer adjuster is added before the inner one, so updating them simply in order of
    // creation would measure a stale Inner.
    auto* outerAdjuster = Adjust(outer->gameObject(), {header, inner});
    auto* innerAdjuster = Adjust(inner->gameObject(), {row1, row2}, 40);
    app.StepFrames(1);

    outerAdjuster->UpdateHeights();
    EXPECT_FLOAT_EQ(inner->Height(), 310);
    EXPECT_FLOAT_EQ(outer->Height(), 410) << "the outer container was measured before the inner one";

    // With both rows hidden, Inner has nothing to measure and takes its minimum of 40; Outer
    // follows with 100 + 40 = 140.
    row1->gameObject()->SetActive(false);
    row2->gameObject()->SetActive(false);
    HeightAdjuster::UpdateAllHeights();
    EXPECT_FLOAT_EQ(inner->Height(), 40);
    EXPECT_FLOAT_EQ(outer->Height(), 140);

    // The scheduled re-check measures again 0.12 s later.
    row2->gameObject()->SetActive(true);
    // Row2 still starts at 160, yet 60 is expected and not 220: the height is the span from the
    // highest visible top to the lowest visible bottom, here 160 to 220.
    row2->sizeDelta.y = 60;
    app.StepSeconds(0.2);
    EXPECT_FLOAT_EQ(inner->Height(), 60);
    (void)innerAdjuster;
}

// The field starts 60 high, so with no text it must also shrink to reach the lower limit of 50.
// SetTextWithoutNotify raises no change event, so the constraint has to pick up the new text as a
// frame runs.
TEST(LayoutHeightConstraint, GrowsWithTheTextBetweenFiftyAndTwoHundred) {
    TestApp app;
    auto* canvas = UiFactory::CreateCanvas("Canvas");
    auto* input = UiFactory::CreateInputField(canvas, "MessageInput", "Type a message");
    UiFactory::Rect(input->gameObject())->Place({0.5f, 0.5f}, {0, 0}, {500, 60});
    input->textComponent->rectTransform()->Stretch();
    auto* constraint = input->gameObject()->AddComponent<LayoutHeightConstraint>();
    app.StepFrames(1);
    EXPECT_FLOAT_EQ(UiFactory::Rect(input->gameObject())->Height(), 50);

    std::string tenLines = "line";
    for (int i = 0; i < 9; ++i) tenLines += "\nline";
    input->SetTextWithoutNotify(tenLines);
    app.StepFrames(1);
    EXPECT_FLOAT_EQ(UiFactory::Rect(input->gameObject())->Height(), 200);

    input->SetTextWithoutNotify("two\nlines");
    app.StepFrames(1);
    float two = UiFactory::Rect(input->gameObject())->Height();
    // Two lines must land strictly inside the limits, which also shows that the field comes back
    // down from 200.
    EXPECT_GT(two, 50);
    EXPECT_LT(two, 200);
    (void)constraint;
}

struct Strip {
    PaginatedAutoScroll* scroller;
    RectTransform* content;
};

Strip MakeStrip(float contentWidth) {
    auto* canvas = UiFactory::CreateCanvas("Canvas");
    auto* area = UiFactory::CreateObject(canvas, "BannerStrip");
    auto* content = Block(area, "Content", 0, 300);
    // Replaces Block's centred anchors with the top left corner, so x = 0 shows the first page and
    // sliding to later pages makes x negative.
    content->anchorMin = content->anchorMax = content->pivot = {0, 1};
    content->sizeDelta.x = contentWidth;
    auto* scroller = area->AddComponent<PaginatedAutoScroll>();
    scroller->contentRectTransform = content;
    auto* dot = UiFactory::CreateImage(area, "Dot");
    scroller->indicatorTemplate = dot;
    return {scroller, content};
}

// Pages start 895 apart and the last one is 850 wide, so a step needs the next start to be below
// the content width minus 850. For 3490 the limit is 2640: 895 and 1790 pass, 2685 does not and
// the result is 0. For 2640 the start 1790 equals the limit, and equality already wraps.
TEST(PaginatedAutoScroll, StepsOnlyWhileTheNextPageStartsBeforeTheLastPageWidth) {
    TestApp app;
    auto strip = MakeStrip(0);
    struct Case {
        float contentWidth;
        int from;
        int expected;
    } cases[] = {
        // Three pages with one page of padding (3490): all three are shown, then back to 0.
        {3490, 0, 1},
        {3490, 1, 2},
        {3490, 2, 0},
        // Three pages without padding (2640): 895 * 2 = 1790 >= 2640 - 850, the last is skipped.
        {2640, 0, 1},
        {2640, 1, 0},
        // A single page never moves.
        {850, 0, 0},
    };
    for (const auto& c : cases) {
        strip.content->sizeDelta.x = c.contentWidth;
        EXPECT_EQ(strip.scroller->NextPage(c.from), c.expected) << c.contentWidth << " from " << c.from;
    }
}

// One page step as a timeline: at rest at 1.9 s, sliding at 2.5 s, at rest again at 3.5 s with the
// content at -895. The last check has to fall before the next slide starts.
TEST(PaginatedAutoScroll, WaitsThenSlidesOnePageAndColoursTheDots) {
    TestApp app;
    auto strip = MakeStrip(3590);
    strip.scroller->SetIndicators(3);
    ASSERT_EQ(strip.scroller->Indicators.size(), 3u);
    EXPECT_FALSE(strip.scroller->indicatorTemplate->gameObject()->ActiveSelf());
    EXPECT_EQ(strip.scroller->Indicators[0]->color, strip.scroller->activeIndicatorColor);

    app.StepSeconds(1.9);
    EXPECT_FLOAT_EQ(strip.content->anchoredPosition.x, 0);
    app.StepSeconds(0.6);  // the slide has begun, half-way or so
    EXPECT_TRUE(strip.scroller->isScrolling);
    EXPECT_LT(strip.content->anchoredPosition.x, 0);
    EXPECT_GT(strip.content->anchoredPosition.x, -895);
    app.StepSeconds(1.0);
    EXPECT_FALSE(strip.scroller->isScrolling);
    EXPECT_FLOAT_EQ(strip.content->anchoredPosition.x, -895);
    EXPECT_EQ(strip.scroller->Indicators[1]->color, strip.scroller->activeIndicatorColor);
    EXPECT_EQ(strip.scroller->Indicators[0]->color, strip.scroller->inactiveIndicatorColor);

    // Re-seeding the dots replaces them instead of adding more.
    strip.scroller->SetIndicators(2);
    app.StepFrames(1);
    EXPECT_EQ(strip.scroller->Indicators.size(), 2u);
}

TEST(CollapsiblePanel, OpensAnimatedClosesAndComesBackClosed) {
    TestApp app;
    auto* canvas = UiFactory::CreateCanvas("Canvas");
    auto* holder = UiFactory::CreateObject(canvas, "Holder");
    auto* content = Block(holder, "Content", 0, 400);
    auto* button = UiFactory::CreateButton(holder, "Toggle", "?");
    auto* panel = holder->AddComponent<CollapsiblePanel>();
    panel->contentPanel = content->gameObject();
    panel->toggleButton = button;
    // The first frame folds the content from 400 to the closed height of 100. The panel has to
    // keep the 400, since opening returns to it.
    app.StepFrames(1);
    auto* label = button->gameObject()->Find("Text")->GetComponent<Kelmir::Engine::Text>();
    EXPECT_FLOAT_EQ(content->Height(), 100);
    EXPECT_EQ(label->text, "+");

    // The label changes within the click, while the height needs frames: between the two ends
    // after 0.1 s and fully open by 0.4 s.
    button->onClick.Invoke();
    EXPECT_EQ(label->text, "-");
    app.StepSeconds(0.1);
    EXPECT_GT(content->Height(), 100);
    EXPECT_LT(content->Height(), 400);
    app.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(content->Height(), 400);

    // No frame runs between these calls and the checks, so the panel has to close at once, without
    // an animation.
    holder->SetActive(false);
    holder->SetActive(true);
    EXPECT_FLOAT_EQ(content->Height(), 100);
    EXPECT_EQ(label->text, "+");
}

TEST(NestedScrollRects, DragsGoToTheParentByDirectionAndEdge) {
    TestApp app;
    auto* canvas = UiFactory::CreateCanvas("Canvas");
    auto* page = UiFactory::CreateScrollView(canvas, "Page");
    page->vertical = true;
    page->horizontal = false;
    auto* listObject = UiFactory::CreateObject(page->content->gameObject(), "List");
    UiFactory::Rect(listObject)->sizeDelta = {600, 300};
    auto* list = listObject->AddComponent<NestedVerticalChildScrollRect>();
    auto* listContent = Block(listObject, "Content", 0, 1000);
    list->content = listContent;
    auto* stripObject = UiFactory::CreateObject(page->content->gameObject(), "Strip");
    auto* strip = stripObject->AddComponent<NestedChildScrollRect>();
    auto* lonely = UiFactory::CreateObject(canvas, "Lonely")->AddComponent<NestedChildScrollRect>();
    app.StepFrames(1);

    // Canvas y grows downwards.
    const Kelmir::Engine::Gfx::Vec2 down{0, 40}, up{0, -40}, sideways{40, 5};
    // The strip gives vertical drags to the page and keeps mostly horizontal ones; the small y
    // part of `sideways` must not change that. Lonely has no scroll view above it, so it keeps
    // even a vertical drag.
    EXPECT_TRUE(strip->DragBelongsToParent(down));
    EXPECT_FALSE(strip->DragBelongsToParent(sideways));
    EXPECT_FALSE(lonely->DragBelongsToParent(down));

    // Position 1 is the top and 0 the bottom. The asserts confirm that the edge was reached,
    // because the drag checks after them depend on it.
    list->SetVerticalNormalizedPosition(1);
    ASSERT_GE(list->verticalNormalizedPosition(), 1);
    EXPECT_TRUE(list->DragBelongsToParent(down)) << "a list at its top passes a downward drag on";
    EXPECT_FALSE(list->DragBelongsToParent(up));
    list->SetVerticalNormalizedPosition(0);
    ASSERT_LE(list->verticalNormalizedPosition(), 0);
    EXPECT_TRUE(list->DragBelongsToParent(up));
    EXPECT_FALSE(list->DragBelongsToParent(down));
    EXPECT_FALSE(list->DragBelongsToParent(sideways));
}

}  // namespace
