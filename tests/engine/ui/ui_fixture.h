// Shared set-up for interface tests: a manual-clock app, an event system and a full-canvas root.
#pragma once

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input.h"
#include "engine/ui/ui_factory.h"
#include "tests/support/core/test_app.h"

namespace Kelmir::Engine {

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        Input::Reset();
        canvas = UiFactory::CreateCanvas("Canvas");
    }

    // A child placed by its top-left corner in canvas units (the canvas is the parent).
    static void PlaceAt(GameObject* o, Gfx::Vec2 topLeft, Gfx::Vec2 size) {
        UiFactory::Rect(o)->Place({0, 1}, {topLeft.x, -topLeft.y}, size);
    }

    Testing::TestApp app;
    EventSystem events;
    GameObject* canvas = nullptr;
};

}  // namespace Kelmir::Engine
