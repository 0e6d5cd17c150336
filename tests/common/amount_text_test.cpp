// Amount texts: the screens' form and the REST form of the same paise, and the client's reading of
// a rupee number agreeing with the service's text of the paise behind it.
#include "common/amount_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using namespace Kelmir;

TEST(AmountText, PaiseInBothForms) {
    struct Case {
        std::int64_t paise;
        const char* display;
        const char* wire;
    };
    // clang-format off
    const Case cases[] = {
        {0,       "0",      "0"},
        {5,       "0.05",   "0.05"},
        {50,      "0.5",    "0.50"},
        {1205,    "12.05",  "12.05"},
        {1250,    "12.5",   "12.50"},
        {8500,    "85",     "85"},
        {100000,  "1000",   "1000"},
        {-5,      "-0.05",  "-0.05"},
        {-1250,   "-12.5",  "-12.50"},
        {-100000, "-1000",  "-1000"},
        {std::numeric_limits<std::int64_t>::min(), "-92233720368547758.08", "-92233720368547758.08"},
        {std::numeric_limits<std::int64_t>::max(), "92233720368547758.07",  "92233720368547758.07"},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(Amount::DisplayText(c.paise), c.display) << c.paise;
        EXPECT_EQ(Amount::WireText(c.paise), c.wire) << c.paise;
    }
    EXPECT_DOUBLE_EQ(Amount::Rupees(1250), 12.5);
    EXPECT_DOUBLE_EQ(Amount::Rupees(-5), -0.05);
}

TEST(AmountText, RupeeNumbersAsTheScreensShowThem) {
    struct Case {
        float rupees;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {10,         "10"},
        {12.5f,      "12.5"},
        {0.1f,       "0.1"},
        {1000000,    "1000000"},
        {1e10f,      "10000000000"},
        {0.00001f,   "0.00001"},
        {-2.5f,      "-2.5"},
        {-0.0f,      "0"},
        {std::numeric_limits<float>::quiet_NaN(), "0"},
        {std::numeric_limits<float>::infinity(),  "0"},
        {-std::numeric_limits<float>::infinity(), "0"},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(Amount::RupeesDisplayText(c.rupees), c.text) << c.rupees;
}

// The client reads the service's amounts as numbers: for every amount up to 1,000 rupees either
// way the screen's text is the one the service writes for the paise.
TEST(AmountText, ClientAndServiceShowTheSameText) {
    int mismatches = 0;
    for (std::int64_t paise = -100000; paise <= 100000 && mismatches < 5; ++paise) {
        const float rupees = static_cast<float>(Amount::Rupees(paise));
        if (Amount::RupeesDisplayText(rupees) == Amount::DisplayText(paise)) continue;
        ++mismatches;
        ADD_FAILURE() << paise << " paise: " << Amount::RupeesDisplayText(rupees) << " against "
                      << Amount::DisplayText(paise);
    }
}

}  // namespace
