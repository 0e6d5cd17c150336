// Headless frames: primitives, clipping, radial fills, SVG drawing and PNG output.
#include "engine/gfx/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/gfx/asset_paths.h"

using namespace Kelmir::Engine::Gfx;

namespace {

// Alpha is left out; the checks here concern the colour that ends up in the frame.
bool Near(Color a, Color b, float tolerance = 0.02f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

const Color Purple = Color::Rgb(0x4624A1);
const Color Gold = Color::Rgb(0xFFC700);

}  // namespace

TEST(Renderer, HeadlessFrameIsWrittenAsPngAndReadsBack) {
    // Without arguments the frame is 720 by 1280, as the size checks below confirm.
    auto r = Renderer::CreateHeadless();
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->IsHeadless());
    r->BeginFrame(Purple);
    r->FillRect({100, 100, 200, 50}, Gold);
    r->FillRect({100, 300, 200, 50}, Color::White().WithAlpha(0.5f));  // blends with the purple
    r->DrawLine({0, 1000}, {720, 1000}, 6, Color::Black());
    auto path = std::filesystem::path(testing::TempDir()) / "gfx_frame.png";
    ASSERT_TRUE(r->SavePng(path));

    auto image = Image::Load(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), 720);
    EXPECT_EQ(image->Height(), 1280);
    EXPECT_TRUE(Near(image->PixelAt(5, 5), Purple));
    EXPECT_TRUE(Near(image->PixelAt(150, 120), Gold));
    // White at half alpha gives the average of 1 and the purple underneath, channel by channel.
    EXPECT_TRUE(Near(image->PixelAt(150, 320),
                     Color{(Purple.r + 1) / 2, (Purple.g + 1) / 2, (Purple.b + 1) / 2}, 0.03f));
    EXPECT_TRUE(Near(image->PixelAt(360, 1000), Color::Black()));
    EXPECT_TRUE(Near(image->PixelAt(360, 1010), Purple));
}

TEST(Renderer, RoundedRectLeavesItsCornersOpen) {
    auto r = Renderer::CreateHeadless(200, 200);
    r->BeginFrame(Color::Black());
    r->FillRoundedRect({0, 0, 200, 200}, 40, Color::White());
    auto image = r->ReadPixels();
    ASSERT_TRUE(image);
    // The corner's circle has its centre at (40, 40) and a radius of 40. This pixel is about 53
    // away and stays black, while (20, 20) is about 28 away and is filled.
    EXPECT_TRUE(Near(image->PixelAt(2, 2), Color::Black()));    // outside the curve
    EXPECT_TRUE(Near(image->PixelAt(100, 2), Color::White()));  // straight edge
    EXPECT_TRUE(Near(image->PixelAt(20, 20), Color::White()));  // inside the curve
    EXPECT_TRUE(Near(image->PixelAt(197, 197), Color::Black()));
    EXPECT_TRUE(Near(image->PixelAt(100, 100), Color::White()));
}

// Circles and pills, whole and fractional: the pieces of a half-transparent fill neither overlap
// (blending twice) nor leave a gap, so every pixel well inside the shape has the same colour.
TEST(Renderer, HalfTransparentPillsAndCirclesHaveNoSeams) {
    const Color Blue{0, 0, 1, 0.5f};
    // A circle, two lying pills and a standing one. The last two start between pixels, where
    // rounding could make neighbouring pieces overlap or part.
    const Rect cases[] = {
        {20, 20, 60, 60}, {10, 30, 121, 41}, {10.5f, 30.3f, 120, 40}, {15.4f, 12.6f, 41.3f, 75.7f}};
    for (const Rect& shape : cases) {
        SCOPED_TRACE(testing::Message() << shape.x << "," << shape.y << " " << shape.w << "x" << shape.h);
        auto r = Renderer::CreateHeadless(200, 200);
        r->BeginFrame(Color::White());
        // A radius far beyond half the shorter side is held at that half, which turns the
        // rectangle into a pill, or a circle if it is square.
        r->FillRoundedRect(shape, 1000, Blue);
        auto image = r->ReadPixels();
        ASSERT_TRUE(image);
        // The spine is the line the end circles' centres lie on. For the 121 by 41 shape at (10,
        // 30) the radius is 20.5, so it runs from x = 30.5 to 110.5 at y = 50.5. For the 60 by 60
        // shape it shrinks to the point (50, 50).
        float radius = std::min(shape.w, shape.h) * 0.5f;
        float cx0 = shape.x + radius, cx1 = shape.Right() - radius;
        float cy0 = shape.y + radius, cy1 = shape.Bottom() - radius;
        Color centre =
            image->PixelAt(static_cast<int>(shape.x + shape.w / 2), static_cast<int>(shape.y + shape.h / 2));
        int checked = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                // Distance of the pixel's centre from the pill's spine, two pixels in from the edge.
                float px = x + 0.5f, py = y + 0.5f;
                float dx = px - std::clamp(px, cx0, cx1), dy = py - std::clamp(py, cy0, cy1);
                // Pixels close to the edge may be mixed with the background, so they say nothing
                // about seams.
                if (std::hypot(dx, dy) > radius - 2) continue;
                ++checked;
                ASSERT_TRUE(Near(image->PixelAt(x, y), centre)) << x << "," << y;
            }
        // Makes sure that the loop compared a real number of pixels and did not pass by skipping
        // them.
        EXPECT_GT(checked, 100);
        // Half of 0 plus half of 1 gives 0.5 for red and green, and blue stays 1. A second blend
        // would bring red and green down to 0.25.
        EXPECT_TRUE(Near(centre, Color{0.5f, 0.5f, 1, 1})) << "blended once over white";
    }
}

TEST(Renderer, ClipsNestAndRestore) {
    auto r = Renderer::CreateHeadless(100, 100);
    r->BeginFrame(Color::Black());
    r->PushClip({10, 10, 50, 50});
    r->PushClip({40, 40, 50, 50});  // intersection: 40..60
    r->FillRect({0, 0, 100, 100}, Color::White());
    r->PopClip();
    // The red must also cover the white square left by the inner clip, so (50, 50) ends up red if
    // the outer clip is back in force.
    r->FillRect({0, 0, 100, 100}, Color{1, 0, 0, 1});  // back to 10..60; drawn over
    r->PopClip();
    r->PopClip();  // unbalanced: logged and ignored
    r->PushClip({80, 80, 10, 10});
    r->PushClip({0, 0, 10, 10});  // disjoint: nothing shows
    r->FillRect({0, 0, 100, 100}, Gold);
    auto image = r->ReadPixels();
    ASSERT_TRUE(image);
    // This point lies inside the last clip and (85, 85) inside the one before it. Both stay black
    // because the two have no area in common.
    EXPECT_TRUE(Near(image->PixelAt(5, 5), Color::Black()));
    EXPECT_TRUE(Near(image->PixelAt(15, 15), Color{1, 0, 0, 1}));
    EXPECT_TRUE(Near(image->PixelAt(50, 50), Color{1, 0, 0, 1}));
    EXPECT_TRUE(Near(image->PixelAt(70, 70), Color::Black()));
    EXPECT_TRUE(Near(image->PixelAt(85, 85), Color::Black()));
}

TEST(Renderer, RadialFillCoversTheSectorFromTwelveOClockClockwise) {
    auto r = Renderer::CreateHeadless(200, 200);
    // A white texture takes on the tint unchanged, so the sector can be compared with plain gold.
    auto white = r->CreateTexture(Image(16, 16, Color::White()));
    ASSERT_TRUE(white);
    r->BeginFrame(Color::Black());
    // The first value is the share of a full turn and the last one chooses clockwise. The sector
    // is bounded by the rectangle and not by a circle, which is why the far corner at (195, 5) is
    // gold as well.
    r->DrawTextureRadial(*white, {0, 0, 200, 200}, {0.25f, 0, true}, Gold);  // a quarter: top-right
    auto image = r->ReadPixels();
    ASSERT_TRUE(image);
    EXPECT_TRUE(Near(image->PixelAt(150, 50), Gold));
    EXPECT_TRUE(Near(image->PixelAt(195, 5), Gold));  // the rectangle's corner is covered
    EXPECT_TRUE(Near(image->PixelAt(50, 50), Color::Black()));
    EXPECT_TRUE(Near(image->PixelAt(150, 150), Color::Black()));

    r->BeginFrame(Color::Black());
    // Here the radius of 80 is the bound. The two side samples lie 50 to the left and right of the
    // centre, and the corner is well beyond the disc.
    r->FillCircleSector({100, 100}, 80, {0.5f, 0, false}, Gold);  // counter-clockwise half: left
    image = r->ReadPixels();
    EXPECT_TRUE(Near(image->PixelAt(50, 100), Gold));
    EXPECT_TRUE(Near(image->PixelAt(150, 100), Color::Black()));
    EXPECT_TRUE(Near(image->PixelAt(5, 5), Color::Black()));  // outside the disc

    r->BeginFrame(Color::Black());
    r->FillCircleSector({100, 100}, 80, {0, 0, true}, Gold);  // empty fill draws nothing
    image = r->ReadPixels();
    EXPECT_TRUE(Near(image->PixelAt(100, 50), Color::Black()));
}

TEST(Renderer, SvgIsDrawnAtTheShownSizeAndCached) {
    auto r = Renderer::CreateHeadless();
    auto dice = AssetPaths::Asset("dice/dice_1.svg");
    r->BeginFrame(Purple);
    r->DrawSvg(dice, {100, 100, 200, 200});
    r->DrawSvg(dice, {400, 100, 200, 200});
    // Both draws use the same file and size at different places, so they share one entry. The draw
    // at 100 by 100 needs a rendering of its own and adds a second.
    EXPECT_EQ(r->SvgCacheSize(), 1u);
    r->DrawSvg(dice, {100, 400, 100, 100});
    EXPECT_EQ(r->SvgCacheSize(), 2u);
    r->DrawSvg("/nonexistent.svg", {0, 0, 10, 10});  // logged, draws nothing
    auto image = r->ReadPixels();
    ASSERT_TRUE(image);
    // The first die covers 100 to 300 on both axes, so (200, 200) is its centre and a point 70
    // higher is already off the pip.
    EXPECT_TRUE(Near(image->PixelAt(200, 200), Color::Rgb(0xE53935), 0.05f));  // the single red pip
    EXPECT_TRUE(Near(image->PixelAt(200, 130), Color::White(), 0.06f));        // the face around it
    EXPECT_TRUE(Near(image->PixelAt(50, 50), Purple));
}

TEST(Renderer, TexturesComeFromEncodedBytesAndDrawWithTint) {
    auto r = Renderer::CreateHeadless(100, 100);
    auto png = Image(4, 4, Color::White()).EncodePng();
    auto texture = r->TextureFromMemory(png);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 4);
    // Bytes that are no picture give an empty result instead of a texture.
    EXPECT_FALSE(r->TextureFromMemory(std::vector<std::uint8_t>{1, 2, 3}));
    r->BeginFrame(Color::Black());
    DrawParams params;
    params.tint = Gold;
    r->DrawTexture(*texture, {0, 0, 50, 100}, params);
    // The tint's alpha scales the texture's own, so zero hides even an opaque texture and the
    // right half keeps the black background.
    params.tint = Color::White().WithAlpha(0);
    r->DrawTexture(*texture, {50, 0, 50, 100}, params);  // fully transparent
    auto image = r->ReadPixels();
    EXPECT_TRUE(Near(image->PixelAt(25, 50), Gold));
    EXPECT_TRUE(Near(image->PixelAt(75, 50), Color::Black()));
}
