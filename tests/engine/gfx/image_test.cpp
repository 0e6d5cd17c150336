// Picture decoding, encoding and SVG rendering, including our own art files.
#include "engine/gfx/image.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/gfx/asset_paths.h"

using namespace Kelmir::Engine::Gfx;

namespace {

// The span points into the string and copies nothing, so the string must outlive it. A temporary
// made from a literal lasts until the end of the full expression, long enough for the calls below.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// All four channels must match, alpha included, with the limit itself allowed. The default 0.02 is
// about 5 steps out of 255.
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
    auto image = Image::RenderSvg(Bytes(svg), 40, 40);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), 40);
    EXPECT_EQ(image->Height(), 40);
    // The 10-unit viewBox is drawn at 40 pixels, 4 per unit, so the two rectangles meet at x = 20.
    // Columns 10 and 30 lie mid-rectangle, clear of edge blending.
    EXPECT_TRUE(Near(image->PixelAt(10, 20), Color::Rgb(0x4624A1)));
    // Half-transparent gold keeps its colour; only alpha is halved.
    EXPECT_TRUE(Near(image->PixelAt(30, 20), Color::Rgb(0xFFC700, 0.5f)));
}

TEST(Image, BoardArtShowsTheOwnSeatYardBottomLeft) {
    // Seat colours; the yards follow each other clockwise from the own one at the bottom-left.
    const Color colours[] = {Color::Rgb(0xE53935), Color::Rgb(0x2E9E48), Color::Rgb(0xF9C80E),
                             Color::Rgb(0x1E7BE0)};
    // Inside each yard's coloured frame: bottom-left, top-left, top-right, bottom-right.
    const int corners[4][2] = {{5, 140}, {5, 5}, {140, 5}, {145, 145}};
    for (int seat = 0; seat < 4; ++seat) {
        auto art = Image::RenderSvgFile(AssetPaths::Asset("board/board_seat" + std::to_string(seat) + ".svg"),
                                        150, 150);
        ASSERT_TRUE(art) << seat;
        // Seat 1 expects colours[1] at the bottom-left, and its last corner wraps round: (1 + 3) %
        // 4 gives colours[0].
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_TRUE(Near(art->PixelAt(corners[corner][0], corners[corner][1]),
                             colours[(seat + corner) % 4], 0.03f))
                << "board of seat " << seat << ", corner " << corner;
    }
}

TEST(Image, BrokenSvgAndMissingFilesFailCleanly) {
    EXPECT_FALSE(Image::RenderSvg(Bytes("<svg"), 10, 10));
    // This markup is well formed, so here it is the zero width that must be refused.
    EXPECT_FALSE(Image::RenderSvg(Bytes("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"), 0, 10));
    EXPECT_FALSE(Image::RenderSvgFile("/nonexistent/file.svg", 10, 10));
    EXPECT_FALSE(Image::Decode(Bytes("not a picture")));
    EXPECT_FALSE(Image::Decode({}));
}

TEST(Image, PngAndJpegRoundTrip) {
    Image image(8, 6, Color::Rgb(0x4D3618));
    // One pixel differs in colour and alpha, so the PNG comparison cannot pass on a uniform
    // picture.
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
    // JPEG is lossy, and all 8x6 pixels fit in one 8x8 block with the red one, so the tolerance is
    // wider.
    EXPECT_TRUE(Near(fromJpg->PixelAt(7, 0), Color::Rgb(0x4D3618), 0.08f));
}
