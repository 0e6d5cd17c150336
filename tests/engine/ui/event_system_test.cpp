// Pointer routing: top-most target, inactive and blocked widgets, drags that start on buttons.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/scroll_rect.h"
#include "tests/engine/ui/ui_fixture.h"

namespace Kelmir::Engine {
namespace {

class EventRoutingTest : public UiTest {
protected:
    Button* MakeButton(GameObject* parent, const char* name, Gfx::Vec2 topLeft, int& clicks) {
        Button* b = UiFactory::CreateButton(parent, name, name);
        PlaceAt(b->gameObject(), topLeft, {200, 80});
        b->onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }
};

TEST_F(EventRoutingTest, TapReachesTheTopMostButtonOnly) {
    int below = 0, above = 0;
    MakeButton(canvas, "Below", {100, 100}, below);
    MakeButton(canvas, "Above", {150, 100}, above);  // later sibling: drawn over the first
    events.Tap({200, 140});                          // where both overlap
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    events.Tap({120, 140});  // only the lower one there
    EXPECT_EQ(below, 1);
}

TEST_F(EventRoutingTest, InactiveBlockedOrNonInteractableButtonsDoNothing) {
    int backClicks = 0, clicks = 0;
    Button* back = MakeButton(canvas, "Back", {100, 100}, backClicks);
    Button* front = MakeButton(canvas, "Front", {100, 100}, clicks);

    front->gameObject()->SetActive(false);  // inactive: the tap falls through to the one below
    events.Tap({200, 140});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(backClicks, 1);

    front->gameObject()->SetActive(true);
    front->interactable = false;  // still hit, so it swallows the tap, but does not click
    events.Tap({200, 140});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(backClicks, 1);

    front->interactable = true;
    front->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    events.Tap({200, 140});
    EXPECT_EQ(clicks, 0);

    // A graphic that is not a raycast target lets the press through.
    front->gameObject()->GetComponent<CanvasGroup>()->interactable = true;
    front->GetComponent<Image>()->raycastTarget = false;
    events.Tap({200, 140});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(backClicks, 2);
    (void)back;
}

TEST_F(EventRoutingTest, ReleaseOutsideThePressedButtonDoesNotClick) {
    int clicks = 0;
    MakeButton(canvas, "B", {100, 100}, clicks);
    events.PointerDown({120, 120});
    events.PointerUp({600, 600});  // no drag handler: no drag, but the release is elsewhere
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventRoutingTest, DragStartingOnAButtonScrollsItsAreaAndDoesNotClick) {
    ScrollRect* scroll = UiFactory::CreateScrollView(canvas, "List");
    PlaceAt(scroll->gameObject(), {0, 100}, {720, 400});
    int clicks = 0;
    for (int i = 0; i < 20; ++i) {
        Button* row = UiFactory::CreateButton(scroll->content->gameObject(), "Row", "Row");
        UiFactory::Rect(row->gameObject())->sizeDelta = {0, 100};
        row->onClick.AddListener([&clicks] { ++clicks; });
    }
    Canvas::ForceUpdateCanvases();
    ASSERT_NEAR(scroll->content->Height(), 2000, 0.5f);

    Button* first = scroll->content->gameObject()->Child(0)->GetComponent<Button>();
    events.PointerDown({360, 150});
    app.StepFrames(1);
    EXPECT_TRUE(first->IsPressed());
    for (int i = 1; i <= 10; ++i) {
        events.PointerMove({360, 150 - 20.0f * i});
        app.StepFrames(1);
    }
    EXPECT_FALSE(first->IsPressed());  // the press went to the drag
    events.PointerUp({360, -50});
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(scroll->content->anchoredPosition.y, 200, 0.5f);

    // A small wobble under the threshold is still a tap.
    events.PointerDown({360, 300});
    events.PointerMove({364, 303});
    events.PointerUp({364, 303});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventRoutingTest, BackKeyCountsInTheNextFrameOnlyAndTellsListeners) {
    int told = 0;
    events.onBackKey.AddListener([&] { ++told; });
    events.KeyUp(KeyCode::Escape);
    EXPECT_EQ(told, 1);
    bool seen = false;
    int frames = 0;
    struct Probe : Component {
        bool* seen;
        int* frames;
        void Update() override {
            if (Input::GetKeyUp(KeyCode::Escape)) *seen = true, ++*frames;
        }
    };
    auto* probe = canvas->AddComponent<Probe>();
    probe->seen = &seen;
    probe->frames = &frames;
    app.StepFrames(3);
    EXPECT_TRUE(seen);
    EXPECT_EQ(frames, 1);
}

}  // namespace
}  // namespace Kelmir::Engine
