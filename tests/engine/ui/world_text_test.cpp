// World-space labels: drawn by the world pass at their object's place and scale, in the sorting
// order they share with the world sprites.
#include "engine/ui/world_text.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/gfx/renderer.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/transform.h"
#include "engine/ui/ui_painter.h"
#include "tests/support/core/test_app.h"

namespace {

using namespace Kelmir::Engine;
using Gfx::Color;
using Gfx::Rect;

class WorldTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = Gfx::Renderer::CreateHeadless();
        ASSERT_TRUE(renderer);
        painter = std::make_unique<UiPainter>(*renderer);
        app.onDraw = [this] { painter->DrawFrame(); };
        auto* cameraObject = GameObject::Create("Camera");
        cameraObject->AddComponent<Transform>();
        camera = cameraObject->AddComponent<Camera>();
        camera->orthographicSize = 5;  // 128 canvas units a world unit on the 720 x 1280 canvas

        // A white card in the world with a label on it.
        auto* card = GameObject::Create("Card");
        card->AddComponent<Transform>();
        cardSprite = card->AddComponent<SpriteRenderer>();
        cardSprite->sprite = Sprite::FromAsset("marks/pill.svg");
        cardSprite->size = {3, 1.2f};
        labelObject = GameObject::Create("Label", card);
        labelTransform = labelObject->AddComponent<Transform>();
        label = labelObject->AddComponent<WorldText>();
        label->text = "88";
        label->size = {3, 1.2f};
        label->fontSize = 0.8f;
        label->bold = true;
        label->alignment = TextAnchor::MiddleCenter;
        label->color = Color::Rgb(0x1E1633);
        label->sortingOrder = 1;
    }

    // Pixels of the label's box that show its dark ink.
    int InkPixels() {
        app.StepFrames(1);
        auto frame = renderer->ReadPixels();
        if (!frame) return -1;
        const Rect box = camera->View().WorldBoxToCanvas(label->WorldCentre(), label->WorldSize());
        int ink = 0;
        for (int y = static_cast<int>(box.y); y < static_cast<int>(box.Bottom()); ++y)
            for (int x = static_cast<int>(box.x); x < static_cast<int>(box.Right()); ++x)
                if (const Color c = frame->PixelAt(x, y); c.r < 0.3f && c.g < 0.3f && c.b < 0.3f) ++ink;
        return ink;
    }

    Kelmir::Testing::TestApp app;
    std::unique_ptr<Gfx::Renderer> renderer;
    std::unique_ptr<UiPainter> painter;
    Camera* camera = nullptr;
    SpriteRenderer* cardSprite = nullptr;
    GameObject* labelObject = nullptr;
    Transform* labelTransform = nullptr;
    WorldText* label = nullptr;
};

TEST_F(WorldTextTest, ALabelIsDrawnOverTheSpritesSortedBelowItAndScalesWithItsObject) {
    const int full = InkPixels();
    // Two bold figures 0.8 world units high: far more than a stray pixel, less than the box.
    EXPECT_GT(full, 500);
    EXPECT_LT(full, 3 * 128 * 1.2 * 128 / 2);

    // At half the scale the glyphs cover about a quarter of the pixels.
    labelTransform->localScale = {0.5f, 0.5f};
    const int half = InkPixels();
    EXPECT_GT(half, full / 8);
    EXPECT_LT(half, full / 2);
    labelTransform->localScale = {1, 1};

    // A sprite sorted above hides it; the same order keeps hierarchy order (the card first).
    cardSprite->sortingOrder = 2;
    EXPECT_EQ(InkPixels(), 0);
    cardSprite->sortingOrder = 1;
    EXPECT_EQ(InkPixels(), full);

    labelObject->SetActive(false);
    EXPECT_EQ(InkPixels(), 0);
}

}  // namespace
