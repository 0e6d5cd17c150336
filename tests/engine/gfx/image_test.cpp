// Picture decoding, encoding and SVG rendering, including our own art files.
#include "engine/gfx/image.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/gfx/asset_paths.h"

using namespace Kelmir::Engine::Gfx;

namespace {

// A view and not a copy, so the string must outlive the span. A temporary string lasts until the
// end of the full expression, which covers a call that uses the bytes at once.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Alpha is compared as well. The default tolerance is about 5 steps out of 255 in each channel.
bool Near(Color a, Color b, float tolerance = 0.02f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

}  // namespace

TEST(Image, SvgRendersAtTheAskedSizeWithStraightAlpha) {
    const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)"
        R"(<rect x="0" y="0" width="5" height="10" fill="#4624A1"/>)"
        R"(<rect x="5" y="0" width="5" height="10" fill="#FFC700" fill-opacity="0.5"/></svg>)";
    // Ten view box units become 40 pixels, so the two rectangles meet at x = 20 and the samples at
    // 10 and 30 fall in the middle of each.
    auto image = Image::RenderSvg(Bytes(svg), 40, 40);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), 40);
    EXPECT_EQ(image->Height(), 40);
    EXPECT_TRUE(Near(image->PixelAt(10, 20), Color::Rgb(0x4624A1)));
    // Half-transparent gold keeps its colour; only alpha is halved.
    EXPECT_TRUE(Near(image->PixelAt(30, 20), Color::Rgb(0xFFC700, 0.5f)));
}

TEST(Image, BoardArtShowsTheOwnSeatYardBottomLeft) {
    // The second picture shows the board turned by half, so the colours in the two sampled corners
    // must change places.
    auto upright = Image::RenderSvgFile(AssetPaths::Asset("board/board_seat0.svg"), 150, 150);
    auto turned = Image::RenderSvgFile(AssetPaths::Asset("board/board_seat2.svg"), 150, 150);
    ASSERT_TRUE(upright && turned);
    Color red = Color::Rgb(0xE53935), yellow = Color::Rgb(0xF9C80E);
    // Inside the yard's coloured frame, bottom-left corner of the board.
    EXPECT_TRUE(Near(upright->PixelAt(5, 140), red, 0.03f));
    EXPECT_TRUE(Near(upright->PixelAt(140, 5), yellow, 0.03f));
    EXPECT_TRUE(Near(turned->PixelAt(5, 140), yellow, 0.03f));
    EXPECT_TRUE(Near(turned->PixelAt(140, 5), red, 0.03f));
}

// Cut-off markup, a zero width, a missing file, unknown bytes and empty input each give an empty
// result that the caller can test.
TEST(Image, BrokenSvgAndMissingFilesFailCleanly) {
    EXPECT_FALSE(Image::RenderSvg(Bytes("<svg"), 10, 10));
    EXPECT_FALSE(Image::RenderSvg(Bytes("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"), 0, 10));
    EXPECT_FALSE(Image::RenderSvgFile("/nonexistent/file.svg", 10, 10));
    EXPECT_FALSE(Image::Decode(Bytes("not a picture")));
    EXPECT_FALSE(Image::Decode({}));
}

TEST(Image, PngAndJpegRoundTrip) {
    Image image(8, 6, Color::Rgb(0x4D3618));
    // One half-transparent pixel off the diagonal would expose lost alpha or swapped axes in the
    // PNG.
    image.SetPixel(2, 3, Color{1, 0, 0, 0.5f});
    auto png = image.EncodePng();
    ASSERT_FALSE(png.empty());
    auto back = Image::Decode(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Width(), 8);
    EXPECT_EQ(back->Pixels(), image.Pixels());  // lossless, alpha included

    auto jpg = image.EncodeJpg(95);
    ASSERT_FALSE(jpg.empty());
    auto fromJpg = Image::Decode(jpg);
    ASSERT_TRUE(fromJpg);
    EXPECT_EQ(fromJpg->Height(), 6);
    // JPEG is lossy, and the odd pixel at (2, 3) can tint its whole 8 by 8 block, so the sample is
    // taken away from it and with a wider tolerance.
    EXPECT_TRUE(Near(fromJpg->PixelAt(7, 0), Color::Rgb(0x4D3618), 0.08f));
}
