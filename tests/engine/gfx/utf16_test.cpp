// Text lengths in UTF-16 units.
#include "engine/gfx/utf16.h"

#include <gtest/gtest.h>

using Kelmir::Engine::Gfx::Utf16Length;

TEST(Utf16Length, CountsUtf16Units) {
    struct Case {
        std::string text;
        std::size_t units;
    };
    for (const Case& c : {Case{"", 0}, Case{"Ludo", 4}, Case{"\u20B9 90", 4},  // rupee sign: one unit
                          Case{"\xF0\x9F\x8E\xB2", 2},                         // dice emoji: a surrogate pair
                          Case{"a\xF0\x9F\x98\x80"
                               "b",
                               4},
                          Case{"\xC3\xA9t\xC3\xA9", 3}, Case{"\xFF\xFE", 2},  // stray bytes count one each
                          Case{"ab\xE2\x82", 4}})                             // cut-off sequence
        EXPECT_EQ(Utf16Length(c.text), c.units) << c.text;
}
