// Rectangles from anchors, pivots, offsets and scales along the parent chain.
#include <gtest/gtest.h>

#include "engine/gfx/renderer.h"
#include "tests/engine/ui/ui_fixture.h"

namespace Kelmir::Engine {
namespace {

using RectTransformTest = UiTest;

// Compares each side on its own within 0.01, so a failure names the side that is off; callers
// looping over cases add the case name with SCOPED_TRACE.
void ExpectRect(const Rect& r, Rect expected) {
    EXPECT_NEAR(r.x, expected.x, 0.01f);
    EXPECT_NEAR(r.y, expected.y, 0.01f);
    EXPECT_NEAR(r.w, expected.w, 0.01f);
    EXPECT_NEAR(r.h, expected.h, 0.01f);
}

TEST_F(RectTransformTest, AnchorsAndPivotsPlaceRectanglesInTheCanvas) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect expected;  // canvas space, y down
    };
    // The canvas is 720 by 1280. Anchors and positions count y upwards from the bottom, the
    // expected rectangles downwards from the top. For the bottom-right case the pivot lies at x
    // 720 - 10 = 710 and 10 above the bottom, at 1270 from the top; taking off the size of 100 by
    // 50 gives 610, 1220. On stretched axes sizeDelta is added to the anchored span, so -40 leaves
    // 680.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {310, 615, 100, 50}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}, {20, 30, 100, 50}},
        {"bottom-right, pivot there", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50}, {610, 1220, 100, 50}},
        {"y up moves the rect up",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 100},
         {100, 50},
         {310, 515, 100, 50}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100}, {20, 50, 680, 1180}},
        {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}, {0, 0, 720, 120}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* rt = UiFactory::Rect(UiFactory::CreateObject(canvas, c.name));
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.position;
        rt->sizeDelta = c.sizeDelta;
        ExpectRect(rt->WorldRect(), c.expected);
    }
}

TEST_F(RectTransformTest, ChildRectFollowsParentAndScale) {
    auto* parent = UiFactory::Rect(UiFactory::CreateObject(canvas, "Panel"));
    parent->Place({0, 1}, {100, -200}, {400, 300});
    auto* child = UiFactory::Rect(UiFactory::CreateObject(parent->gameObject(), "Child"));
    child->Stretch(10, 20, 30, 40);  // left, bottom, right, top
    // The panel's top-left corner is at 100, 200. The insets give 100 + 10 = 110, 200 + 40 = 240,
    // a width of 400 - 10 - 30 = 360 and a height of 300 - 20 - 40 = 240.
    ExpectRect(child->WorldRect(), {110, 240, 360, 240});
    EXPECT_NEAR(child->Width(), 360, 0.01f);

    // Scaling the parent about its top-left pivot halves everything inside it.
    parent->localScale = {0.5f, 0.5f};
    // Distances from the panel's corner shrink as well as sizes: 10 and 40 become 5 and 20, so the
    // child starts at 105, 220.
    ExpectRect(child->WorldRect(), {105, 220, 180, 120});
}

TEST_F(RectTransformTest, OffsetsAndSizeSettersKeepTheOtherEdge) {
    auto* rt = UiFactory::Rect(UiFactory::CreateObject(canvas, "Container"));
    rt->Stretch(0, 100, 0, 50);
    EXPECT_NEAR(rt->OffsetMin().y, 100, 0.01f);
    // The upper offset is measured from the top anchor with y up, so an inset of 50 reads as -50.
    EXPECT_NEAR(rt->OffsetMax().y, -50, 0.01f);

    // Moving one edge has to change both size and position, or the top edge would shift. The
    // height becomes 1280 - 300 - 50 = 930 and the top stays at 50.
    rt->SetOffsetMin({rt->OffsetMin().x, 300});  // raise the bottom edge only
    ExpectRect(rt->WorldRect(), {0, 50, 720, 930});
    EXPECT_NEAR(rt->OffsetMax().y, -50, 0.01f);

    auto* fixed = UiFactory::Rect(UiFactory::CreateObject(canvas, "Fixed"));
    fixed->Place({0, 1}, {0, 0}, {200, 80});
    fixed->SetHeight(120);
    ExpectRect(fixed->WorldRect(), {0, 0, 200, 120});  // top-left pivot keeps the top edge
}

TEST_F(RectTransformTest, AnchoredPiecesFollowTheScreenWhenItsCanvasChanges) {
    auto* header = UiFactory::Rect(UiFactory::CreateObject(canvas, "Header"));
    header->Place({0.5f, 1}, {0, 0}, {720, 120});
    auto* bar = UiFactory::Rect(UiFactory::CreateObject(canvas, "BottomBar"));
    // The anchors span the whole bottom edge, so a sizeDelta width of 0 means the full canvas
    // width, whatever it is.
    bar->anchorMin = {0, 0};
    bar->anchorMax = {1, 0};
    bar->pivot = {0.5f, 0};
    bar->sizeDelta = {0, 100};
    auto* list = UiFactory::Rect(UiFactory::CreateObject(canvas, "List"));
    list->Stretch(0, 100, 0, 120);

    {
        // A headless renderer publishes its surface as the screen while it lives.
        auto tall = Gfx::Renderer::CreateHeadless(720, 1600);
        ASSERT_TRUE(tall);
        // The rectangles are read with no layout pass in between, so they must follow the current
        // screen by themselves. At 1600 high the bar starts at 1500 and the list gets 1600 - 100 -
        // 120 = 1380.
        ExpectRect(header->WorldRect(), {0, 0, 720, 120});
        ExpectRect(bar->WorldRect(), {0, 1500, 720, 100});
        ExpectRect(list->WorldRect(), {0, 120, 720, 1380});
    }
    {
        auto wide = Gfx::Renderer::CreateHeadless(960, 1280);
        ASSERT_TRUE(wide);
        // The header has a fixed width and is centred, so it moves to (960 - 720) / 2 = 120 and
        // does not widen, while the bar and the list stretch to 960.
        ExpectRect(header->WorldRect(), {120, 0, 720, 120});
        ExpectRect(bar->WorldRect(), {0, 1180, 960, 100});
        ExpectRect(list->WorldRect(), {0, 120, 960, 1060});
    }
    // Once it is gone, the reference screen again.
    EXPECT_EQ(Gfx::CanvasTransform::Current().CanvasSize(), (Vec2{720, 1280}));
    ExpectRect(bar->WorldRect(), {0, 1180, 720, 100});
}

}  // namespace
}  // namespace Kelmir::Engine
