// Layout of rich text with the installed fonts: wrapping, preferred sizes, links, alignment.
#include "engine/gfx/text_layout.h"

#include <gtest/gtest.h>

#include "engine/gfx/asset_paths.h"
#include "engine/gfx/font_library.h"
#include "engine/gfx/renderer.h"

using namespace Kelmir::Engine::Gfx;

namespace {

// GoogleTest builds a new fixture for each test, so the font mappings loaded in one test do not
// reach the next.
class TextLayoutTest : public ::testing::Test {
protected:
    // Builds a layout on the fixture's fonts and sprites. A layout held in a test body is
    // destroyed before those members are, so it can refer to them throughout.
    TextLayout Make(const std::string& text, float size = 30) {
        TextLayout layout(fonts, &sprites);
        TextStyle style;
        style.size = size;
        layout.SetStyle(style);
        layout.SetText(text);
        return layout;
    }
    FontLibrary fonts;
    SpriteSheet sprites = SpriteSheet::Default();
};

}  // namespace

TEST_F(TextLayoutTest, FontNamesResolveToInstalledFaces) {
    auto regular = fonts.Resolve("Outfit/Outfit-Regular SDF", false);
    auto semibold = fonts.Resolve("Outfit\\Outfit-SemiBold SDF", false);  // backslash as texts write it
    EXPECT_TRUE(std::filesystem::exists(regular)) << regular;
    EXPECT_TRUE(std::filesystem::exists(semibold)) << semibold;
    EXPECT_NE(regular, semibold);
    // Asking for bold under the Regular name gives the same path as naming the SemiBold face.
    EXPECT_EQ(fonts.Resolve("Outfit/Outfit-Regular SDF", true), semibold);  // <b> picks the SemiBold face
    // An unknown name is not an error: it resolves to whatever "default" resolves to.
    EXPECT_EQ(fonts.Resolve("No Such Font", false), fonts.Resolve("default", false));
    EXPECT_NE(fonts.Get("default", false, 30), nullptr);

    // The shipped mapping names Inter's faces; an unknown file falls back to an installed face.
    ASSERT_TRUE(fonts.LoadMapping(AssetPaths::Asset("fonts/fonts.map")));
    // The name is given in lower case on purpose, so the mapping must match without regard to
    // case. Only the file name is compared, as the folder depends on the machine.
    EXPECT_EQ(fonts.Resolve("outfit/outfit-semibold sdf", false).filename(), "Inter-SemiBold.otf");
    // Neither mapped file exists, so the bold request below cannot be met by the regular file of
    // the same mapping.
    fonts.Map("Broken", "NoSuchFace.otf", "NoSuchFace-Bold.otf");
    EXPECT_TRUE(std::filesystem::exists(fonts.Resolve("Broken", true)));
    // A mapping file that cannot be opened is reported by the return value.
    EXPECT_FALSE(fonts.LoadMapping("/nonexistent/fonts.map"));
}

TEST_F(TextLayoutTest, PreferredHeightGrowsWithTextAtAFixedWidth) {
    std::string text;
    float last = 0;
    // words takes the values 1, 2, 4, 8, 16 and 32. Each "dice  " is 6 characters, so the last
    // text is 192 characters long.
    for (int words = 1; words <= 40; words *= 2) {
        while (static_cast<int>(text.size()) < words * 6) text += "dice  ";
        auto layout = Make(text);
        float h = layout.PreferredHeight(300);
        // Equal heights are allowed because added words may still fit on the same line.
        EXPECT_GE(h, last) << words;
        last = h;
    }
    auto one = Make("dice");
    float lineHeight = one.PreferredHeight(300);
    // At size 30 one line must be taller than 27 units, which catches a height of zero or one in
    // the wrong scale.
    EXPECT_GT(lineHeight, 30 * 0.9f);
    EXPECT_GT(last, lineHeight * 5);  // 40 words at 300 units wrap onto many lines
    // Every wrapped line fits the width.
    auto many = Make(text);
    // The half unit leaves room for rounding in the summed widths.
    for (const auto& line : many.LinesFor(300)) EXPECT_LE(line.width, 300.5f);
    // Empty text has no height at all, unlike an empty line between two breaks.
    EXPECT_EQ(Make("").PreferredHeight(300), 0);
}

TEST_F(TextLayoutTest, LineBreaksAndSpacingAddLines) {
    auto one = Make("Won");
    auto two = Make("Won\nLost");
    auto spaced = Make("Won\nLost");
    spaced.SetLineSpacing(10);
    // At 600 units these short words do not wrap, so the lines counted come from the breaks alone.
    EXPECT_EQ(two.LinesFor(600).size(), 2u);
    EXPECT_NEAR(two.PreferredHeight(600), 2 * one.PreferredHeight(600), 1);
    // Spacing goes between lines and not after each one: two lines gain 10, not 20.
    EXPECT_NEAR(spaced.PreferredHeight(600), two.PreferredHeight(600) + 10, 0.01);
    EXPECT_EQ(Make("a<br><br>b").LinesFor(600).size(), 3u);  // the empty line keeps its height
    EXPECT_GT(Make("a<br><br>b").PreferredHeight(600), two.PreferredHeight(600));
}

TEST_F(TextLayoutTest, PreferredWidthIsTheWidestUnwrappedLine) {
    auto layout = Make("short\na much longer line");
    float wide = layout.PreferredWidth();
    // The result is the width of the longer line by itself, not the sum of both lines.
    EXPECT_NEAR(wide, Make("a much longer line").PreferredWidth(), 0.01);
    EXPECT_GT(wide, Make("short").PreferredWidth());
    // Asking for it does not disturb the wrapped layout in use.
    float wrapped = layout.PreferredHeight(100);
    layout.PreferredWidth();
    // Compared exactly: the same width must give the same height after the unwrapped measurement.
    EXPECT_EQ(layout.PreferredHeight(100), wrapped);
}

TEST_F(TextLayoutTest, AWordLongerThanTheLineIsSplitBetweenCharacters) {
    // There is no space in this text to wrap at, so fitting 200 units means breaking inside the
    // word.
    auto layout = Make("https://example.com/a/very/long/address/that/cannot/wrap");
    const auto& lines = layout.LinesFor(200);
    EXPECT_GT(lines.size(), 2u);
    for (const auto& line : lines) EXPECT_LE(line.width, 200.5f);
}

TEST_F(TextLayoutTest, LinkAtFindsTheLinkUnderAPoint) {
    auto layout = Make("I accept the <link=\"tnc\">Terms</link> and <link=\"pp\">Privacy Policy</link>");
    // The box is away from the origin, so a lookup that forgets to subtract its position fails.
    // Its 1000 units keep the text on one line.
    Rect box{100, 200, 1000, 100};
    const auto& lines = layout.LinesFor(box.w);
    // Fatal because centreOf looks only in the first line.
    ASSERT_EQ(lines.size(), 1u);
    // Finds the piece with exactly this text and moves its centre from layout to canvas
    // coordinates by adding the box's corner. This holds for the default alignment used here,
    // where the text starts at that corner.
    auto centreOf = [&](const std::string& word) {
        for (const auto& p : lines[0].pieces)
            if (p.text == word) return Vec2{box.x + p.box.Centre().x, box.y + p.box.Centre().y};
        // The lambda returns a value, so a fatal ASSERT cannot be used in it. The failure is
        // recorded and a zero point returned.
        ADD_FAILURE() << word;
        return Vec2{};
    };
    EXPECT_EQ(layout.LinkAt(box, centreOf("Terms")), "tnc");
    EXPECT_EQ(layout.LinkAt(box, centreOf("Policy")), "pp");
    // Plain text beside a link gives nullopt, not an empty link name.
    EXPECT_EQ(layout.LinkAt(box, centreOf("accept")), std::nullopt);
    EXPECT_EQ(layout.LinkAt(box, {box.x + 990, box.y + 5}), std::nullopt);  // empty space
    EXPECT_EQ(layout.LinkAt(box, {50, 50}), std::nullopt);                  // outside the box
}

TEST_F(TextLayoutTest, LinksFollowAlignmentAndWrapping) {
    auto layout = Make("Read the <link=\"tnc\">Terms</link>");
    layout.SetAlignment(HorizontalAlign::Right, VerticalAlign::Bottom);
    Rect box{0, 0, 600, 400};
    const auto& lines = layout.LinesFor(box.w);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].pieces.back().box.Right(), 600, 0.5);  // right-aligned
    float h = layout.PreferredHeight(600);
    // Half a line height above the bottom edge is the middle of the only line, and x = 590 is
    // inside the right-aligned word.
    EXPECT_EQ(layout.LinkAt(box, {590, 400 - h / 2}), "tnc");   // bottom of the box
    EXPECT_EQ(layout.LinkAt(box, {590, h / 2}), std::nullopt);  // where top-aligned text would be

    // The narrow width of 120 pushes the link off the first line, so the lookup must choose the
    // right line as well as the right piece.
    auto wrapped = Make("one two three <link=\"more\">four</link>");
    const auto& wl = wrapped.LinesFor(120);
    ASSERT_GE(wl.size(), 2u);
    const auto& last = wl.back().pieces.back();
    EXPECT_EQ(last.style.link, "more");
    // With the box at the origin and the default alignment, the piece's own coordinates can be
    // used as the point unchanged.
    EXPECT_EQ(wrapped.LinkAt({0, 0, 120, 500}, last.box.Centre()), "more");
}

TEST_F(TextLayoutTest, SpritesAndVoffsetTakeSpaceOnTheLine) {
    auto plain = Make("  10");
    auto withSprite = Make("<size=36><voffset=10><sprite=0/></voffset></size>  10");
    // The sprite must add more than 18 units, half its size of 36, to the width of the text they
    // share.
    EXPECT_GT(withSprite.PreferredWidth(), plain.PreferredWidth() + 36 * 0.5f);
    const auto& pieces = withSprite.LinesFor(600)[0].pieces;
    ASSERT_EQ(pieces.front().kind, TextRun::Kind::Sprite);
    // y grows downwards, so a bottom edge smaller than the baseline lies above it.
    EXPECT_LT(pieces.front().box.y + pieces.front().box.h, pieces.front().baseline);  // raised by voffset
}

TEST_F(TextLayoutTest, DrawsTextPixelsInTheRunColour) {
    auto renderer = Renderer::CreateHeadless(400, 200);
    ASSERT_TRUE(renderer);
    auto layout = Make("<color=#FF0000>MMMM</color>", 60);
    renderer->BeginFrame(Color::White());
    layout.Draw(*renderer, {0, 0, 400, 200});
    auto image = renderer->ReadPixels();
    ASSERT_TRUE(image);
    int red = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x) {
            Color c = image->PixelAt(x, y);
            // Adds 1 for a nearly pure red pixel. Glyph edges blend with the white background, so
            // a half-covered pixel has green and blue near 0.5 and is not counted.
            red += c.r > 0.9f && c.g < 0.2f && c.b < 0.2f;
        }
    EXPECT_GT(red, 500);
    // Nothing drawn below the single line.
    for (int x = 0; x < 400; x += 7) EXPECT_EQ(image->PixelAt(x, 190), Color::White());
}

// A headless resize puts a new renderer in the old one's place: a layout drawn on the old one must
// make its pieces again for the new one rather than draw textures the new one cannot show.
TEST_F(TextLayoutTest, DrawsOnANewRendererAfterDrawingOnAnother) {
    // Counts red pixels in the top-left 300 by 100 area. If the read fails it returns 0, which
    // then fails the caller's check for more than 500.
    auto countRed = [](Renderer& renderer) {
        auto image = renderer.ReadPixels();
        int red = 0;
        if (!image) return red;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 300; ++x) {
                Color c = image->PixelAt(x, y);
                red += c.r > 0.9f && c.g < 0.2f && c.b < 0.2f;
            }
        return red;
    };
    auto layout = Make("<color=#FF0000>MMMM</color>", 60);
    auto first = Renderer::CreateHeadless(400, 200);
    ASSERT_TRUE(first);
    first->BeginFrame(Color::White());
    layout.Draw(*first, {0, 0, 400, 200});
    EXPECT_GT(countRed(*first), 500);

    // The first renderer is still alive here, so the layout has to notice the change from the
    // renderer it is given and not from the old one going away.
    auto second = Renderer::CreateHeadless(400, 300);
    ASSERT_TRUE(second);
    second->BeginFrame(Color::White());
    // Same layout, same text and same box as the first draw: only the renderer differs, so nothing
    // else prompts the pieces to be made again.
    layout.Draw(*second, {0, 0, 400, 200});
    EXPECT_GT(countRed(*second), 500);
}
