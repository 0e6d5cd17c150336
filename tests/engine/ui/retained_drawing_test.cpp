// Retained drawing over a real scene: the UI demo (a board with animated pawns, an animated dice, a
// toast, input fields and a 200-row list) drawn through the painter into a headless renderer that
// redraws only changed areas. At sampled frames the kept pixels must equal the whole frame drawn
// again from its calls, while the list is flung both ways and pages change underneath.
#include <gtest/gtest.h>

#include "engine/core/scene_manager.h"
#include "engine/gfx/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input.h"
#include "engine/ui/ui_painter.h"
#include "samples/ui_demo/ui_demo_scene.h"
#include "tests/support/core/test_app.h"
#include "tests/support/gfx/full_redraw_check.h"

namespace {

using namespace Kelmir;
using namespace Kelmir::Engine;
using Testing::FullRedrawCheck;

class RetainedDrawingTest : public ::testing::Test {
protected:
    RetainedDrawingTest() {
        Input::Reset();
        renderer = Gfx::Renderer::CreateHeadless();
        painter = std::make_unique<UiPainter>(*renderer);
        app.onDraw = [this] { painter->DrawFrame(); };
        Samples::RegisterUiDemoScene({16, 200, true});
        SceneManager::LoadScene(Samples::UiDemoSceneName);
        app.StepFrames(2);
        page = SceneManager::GetSceneByName(Samples::UiDemoSceneName)
                   ->Find("Canvas")
                   ->GetComponent<Samples::DemoPage>();
    }

    // Runs a frame and, every `every` frames, checks the kept pixels against a full redraw.
    void Frame(int i, int every) {
        app.RunFrame(1.0 / 60.0);
        if (i % every != 0) return;
        auto d = FullRedrawCheck::Compare(*renderer);
        ASSERT_TRUE(d.Same()) << "frame " << i << ": " << d.Describe();
        ++checked;
    }

    Testing::TestApp app;
    EventSystem events;
    std::unique_ptr<Gfx::Renderer> renderer;
    std::unique_ptr<UiPainter> painter;
    Samples::DemoPage* page = nullptr;
    int checked = 0;
};

TEST_F(RetainedDrawingTest, AFlungListKeepsTheSamePixelsAsAWholeRedraw) {
    ASSERT_NE(page, nullptr);
    Gfx::Vec2 start = page->list->ViewportWorldRect().Centre();
    // Flings both ways with drags between, then the list coasting to rest.
    for (int i = 0; i < 240; ++i) {
        int phase = i % 40;
        float dir = (i / 40) % 2 == 0 ? -1.0f : 1.0f;
        if (i < 160) {
            if (phase == 0) events.PointerDown(start);
            if (phase > 0 && phase <= 6) events.PointerMove({start.x, start.y + dir * 30.0f * phase});
            if (phase == 7) events.PointerUp({start.x, start.y + dir * 180.0f});
        }
        if (i == 100) page->OnTapButtonClick();  // the counter's text and the toast change
        Frame(i, 3);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(checked, 80);
}

TEST_F(RetainedDrawingTest, AFrameWhereNothingChangesDrawsNothing) {
    // Still pawns, a resting list: once the dice and toast are idle, frames must cost no drawing.
    SceneManager::UnloadScene(Samples::UiDemoSceneName);
    Samples::RegisterUiDemoScene({16, 200, false});
    SceneManager::LoadScene(Samples::UiDemoSceneName);
    app.StepFrames(5);
    app.RunFrame(1.0 / 60.0);
    const auto& stats = renderer->LastFrameStats();
    EXPECT_GT(stats.calls, 100);
    EXPECT_EQ(stats.pixels, 0);
    EXPECT_EQ(stats.drawnCalls, 0);
    EXPECT_TRUE(FullRedrawCheck::Compare(*renderer).Same());
}

}  // namespace
