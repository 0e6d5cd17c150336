// Tagged label texts into styled runs.
#include "engine/gfx/rich_text_parser.h"

#include <gtest/gtest.h>

using namespace Kelmir::Engine::Gfx;

namespace {

// The starting style for the parses below. Size 40 is the number that relative sizes work from:
// 80% gives 32, +8 gives 48 and 0.1em gives 4.
TextStyle Base() {
    TextStyle s;
    s.size = 40;
    s.color = Color::White();
    return s;
}

// Flattens runs into one string so that a whole split can be compared at once. Styles are left
// out, so a wrong colour or size does not show here and needs its own check.
std::string Describe(const std::vector<TextRun>& runs) {
    std::string out;
    for (const auto& r : runs) {
        // The separator depends on what is already written, not on the index, so a first run with
        // empty text would leave no mark in the result.
        if (!out.empty()) out += " | ";
        if (r.kind == TextRun::Kind::LineBreak)
            out += "<br>";
        else if (r.kind == TextRun::Kind::Sprite)
            out += "sprite" + std::to_string(r.sprite);
        else
            out += r.text;
    }
    return out;
}

}  // namespace

TEST(RichTextParser, SplitsTextIntoRunsAtStyleChanges) {
    // Both members are C strings, but Describe returns a std::string, so the comparison is by
    // content and not by pointer.
    struct Case {
        const char* text;
        const char* runs;
    };
    // Spaces count in the expected column: in the sprite row the separator's own space is followed
    // by the two spaces kept before the 10, which makes three.
    const Case cases[] = {
        {"plain text", "plain text"},
        {"a<b>b</b>c", "a | b | c"},
        {"<size=36><voffset=10><sprite=0/></voffset></size>  10", "sprite0 |   10"},
        {"<sprite=0>5", "sprite0 | 5"},
        {"line\none", "line | <br> | one"},
        {"line\\nescaped", "line | <br> | escaped"},
        {"a<br>b", "a | <br> | b"},
        {"1<sup>st", "1 | st"},
        {"x <unknown> y", "x <unknown> y"},  // unknown tags are text
        {"<size=abc>big", "<size=abc>big"},  // a known tag with a bad value is text too
        {"a < b > c", "a < b > c"},
        {"no close <b", "no close <b"},
        {"</color>stray", "stray"},  // a closing tag with nothing open is dropped
        {"<color=#FFC700>30</color> Sec", "30 |  Sec"},
    };
    for (const auto& c : cases) EXPECT_EQ(Describe(RichTextParser::Parse(c.text, Base())), c.runs) << c.text;
}

TEST(RichTextParser, StylesOfTheTagsUsedByTheTexts) {
    struct Case {
        const char* text;
        // Which of the parsed runs to look at. It is 1 where plain text comes before the tag, as
        // "see " does before the link.
        std::size_t run;
        float size;
        float voffset;
        Color color;
        bool bold;
        std::string font;
        std::string link;
    };
    const Color white = Color::White();
    // Each row gives the full style, so a tag that changes a field it should leave alone fails
    // too. The last colour pair of #FF000080 is alpha: 0x80 is 128, hence 128 / 255.
    const Case cases[] = {
        {"<size=36>a", 0, 36, 0, white, false, "default", ""},
        {"<size=80%>a", 0, 32, 0, white, false, "default", ""},
        {"<size=+8>a", 0, 48, 0, white, false, "default", ""},
        {"<voffset=10>a", 0, 40, 10, white, false, "default", ""},
        {"<voffset=0.1em>a", 0, 40, 4, white, false, "default", ""},
        {"<size=20><voffset=0.5em>a", 0, 20, 10, white, false, "default", ""},  // em of the current size
        {"<color=#000>a", 0, 40, 0, Color::Black(), false, "default", ""},
        {"<color=#FFC700>a", 0, 40, 0, Color::Rgb(0xFFC700), false, "default", ""},
        {"<color=#FF000080>a", 0, 40, 0, Color{1, 0, 0, 128 / 255.0f}, false, "default", ""},
        {"<color=red>a", 0, 40, 0, Color{1, 0, 0, 1}, false, "default", ""},
        {"<#4624A1>a", 0, 40, 0, Color::Rgb(0x4624A1), false, "default", ""},
        {"<b>a", 0, 40, 0, white, true, "default", ""},
        {"<font=\"Outfit/Outfit-SemiBold SDF\">a", 0, 40, 0, white, false, "Outfit/Outfit-SemiBold SDF", ""},
        {"<font=\"Outfit\\Outfit-Regular SDF\">a", 0, 40, 0, white, false, "Outfit\\Outfit-Regular SDF", ""},
        {"see <link=\"tnc\">terms</link>", 1, 40, 0, white, false, "default", "tnc"},
        // Superscript: smaller and raised by a share of the surrounding size.
        {"1<sup>st", 1, 40 * RichTextParser::SuperscriptScale, 40 * RichTextParser::SuperscriptRise, white,
         false, "default", ""},
    };
    for (const auto& c : cases) {
        auto runs = RichTextParser::Parse(c.text, Base());
        // Must be fatal, since the next line indexes the vector. It ends the whole test, so later
        // rows are not tried after a text that gives too few runs.
        ASSERT_GT(runs.size(), c.run) << c.text;
        const TextStyle& s = runs[c.run].style;
        // Sizes and offsets come from float arithmetic on percentages and em, so they are compared
        // within rounding.
        EXPECT_FLOAT_EQ(s.size, c.size) << c.text;
        EXPECT_FLOAT_EQ(s.voffset, c.voffset) << c.text;
        EXPECT_EQ(s.color, c.color) << c.text;
        EXPECT_EQ(s.bold, c.bold) << c.text;
        EXPECT_EQ(s.font, c.font) << c.text;
        EXPECT_EQ(s.link, c.link) << c.text;
    }
}

TEST(RichTextParser, ClosingTagsRestoreTheEnclosingStyle) {
    auto runs = RichTextParser::Parse(
        "<color=#FF0000>r<color=#00FF00>g<size=20>small</size>g2</color>r2</color>w<b><b>bb</b>b</b>n",
        Base());
    // Checked first and fatally because the indexes below count on exactly these eight runs.
    ASSERT_EQ(Describe(runs), "r | g | small | g2 | r2 | w | bbb | n");  // "bb" and "b" are both bold
    EXPECT_EQ(runs[0].style.color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(runs[1].style.color, (Color{0, 1, 0, 1}));
    EXPECT_FLOAT_EQ(runs[2].style.size, 20);
    EXPECT_EQ(runs[2].style.color, (Color{0, 1, 0, 1}));
    // Closing the size brings back 40 from the base style, while the two colours around it are
    // still open.
    EXPECT_FLOAT_EQ(runs[3].style.size, 40);
    EXPECT_EQ(runs[4].style.color, (Color{1, 0, 0, 1}));
    // With both colours closed the style is the base's white again, not the last colour used.
    EXPECT_EQ(runs[5].style.color, Color::White());
    EXPECT_TRUE(runs[6].style.bold);  // one <b> still open after the first </b>
    EXPECT_FALSE(runs[7].style.bold);
}

TEST(RichTextParser, TextsThatLeaveTagsOpenKeepTheirStyleToTheEnd) {
    // The score-to-beat line ends inside size, font, color and voffset.
    auto runs = RichTextParser::Parse(
        "120<size=80%><font=\"Outfit\\Outfit-Regular SDF\"><color=#000000> <voffset=0.1em> Priya", Base());
    // The middle run is the single space between the color and voffset tags. The last run starts
    // with the space that follows voffset.
    ASSERT_EQ(Describe(runs), "120 |   |  Priya");
    EXPECT_FLOAT_EQ(runs[2].style.size, 32);
    // The em is taken from the size in force: 0.1 of 32 is 3.2, where the base size would give 4.
    EXPECT_FLOAT_EQ(runs[2].style.voffset, 3.2f);
    EXPECT_EQ(runs[2].style.color, Color::Black());
}

TEST(RichTextParser, PlainTextDropsTagsAndRichTextOffKeepsThem) {
    // Two spaces are left at the end, one from before the closing b tag and one from after it.
    // Dropping tags does not trim or join the text around them.
    EXPECT_EQ(RichTextParser::PlainText("Resend OTP in <b><color=#FFC700>30 Sec</color> </b> "),
              "Resend OTP in 30 Sec  ");
    // The third argument turns tag reading off, so the markup comes out as ordinary text in one
    // run.
    auto runs = RichTextParser::Parse("<b>as typed</b>", Base(), false);
    EXPECT_EQ(Describe(runs), "<b>as typed</b>");
}
