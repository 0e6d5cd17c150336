// Scroll areas on the manual clock: inertia after a fling, elastic edges, normalised position.
#include <gtest/gtest.h>

#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_rect.h"
#include "tests/engine/ui/ui_fixture.h"

namespace Kelmir::Engine {
namespace {

class ScrollRectTest : public UiTest {
protected:
    ScrollRectTest() {
        scroll = UiFactory::CreateScrollView(canvas, "List");
        PlaceAt(scroll->gameObject(), {0, 100}, {720, 500});
        for (int i = 0; i < 30; ++i) {
            auto* row = UiFactory::CreateImage(scroll->content->gameObject(), "Row");
            UiFactory::Rect(row->gameObject())->sizeDelta = {0, 100};
        }
        Canvas::ForceUpdateCanvases();  // content: 3000 tall in a 500 viewport
    }

    // Drags by dy over `frames` frames of 1/60 s.
    void Drag(Gfx::Vec2 from, float dy, int frames) {
        events.PointerDown(from);
        for (int i = 1; i <= frames; ++i) {
            events.PointerMove({from.x, from.y + dy * i / frames});
            app.StepFrames(1);
        }
        events.PointerUp({from.x, from.y + dy});
    }

    ScrollRect* scroll = nullptr;
};

TEST_F(ScrollRectTest, FlingKeepsMovingAndSlowsDown) {
    Drag({360, 500}, -300, 10);  // 300 units up in 1/6 s
    float released = scroll->content->anchoredPosition.y;
    EXPECT_NEAR(released, 300, 0.5f);
    EXPECT_GT(scroll->velocity.y, 500);  // moving up, in units per second

    float v0 = scroll->velocity.y;
    app.StepFrames(30);
    float after = scroll->content->anchoredPosition.y;
    EXPECT_GT(after, released + 100);   // it coasted
    EXPECT_LT(scroll->velocity.y, v0);  // and slowed
    app.StepFrames(600);
    EXPECT_EQ(scroll->velocity.y, 0);  // at rest eventually
    float rest = scroll->content->anchoredPosition.y;
    app.StepFrames(10);
    EXPECT_EQ(scroll->content->anchoredPosition.y, rest);
}

TEST_F(ScrollRectTest, ElasticEdgeSpringsBack) {
    Drag({360, 200}, 300, 10);  // pulled down past the top
    float pulled = scroll->content->anchoredPosition.y;
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -300);  // rubber-banded: less than the pointer moved
    app.StepFrames(120);
    EXPECT_NEAR(scroll->content->anchoredPosition.y, 0, 0.5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 0.001f);
}

TEST_F(ScrollRectTest, NormalizedPositionMapsTopToOneAndBottomToZero) {
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 0.001f);
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(scroll->content->anchoredPosition.y, 2500, 0.5f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(scroll->content->anchoredPosition.y, 1250, 0.5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 0.001f);
    Rect view = scroll->ViewportWorldRect();
    EXPECT_NEAR(view.y, 100, 0.01f);
    EXPECT_NEAR(scroll->ContentWorldRect().y, 100 - 1250, 0.5f);
}

TEST_F(ScrollRectTest, ContentShorterThanTheViewStaysAtTheTop) {
    for (int i = scroll->content->gameObject()->ChildCount() - 1; i >= 2; --i)
        scroll->content->gameObject()->Child(i)->SetActive(false);
    Canvas::ForceUpdateCanvases();
    Drag({360, 300}, -200, 5);
    app.StepFrames(120);
    EXPECT_NEAR(scroll->content->anchoredPosition.y, 0, 0.5f);
}

}  // namespace
}  // namespace Kelmir::Engine
