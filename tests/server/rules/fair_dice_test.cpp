// Fair dice: known values computed outside this code (Python's hmac module and `openssl dgst
// -hmac`, the commands docs/FAIRNESS.md shows), the rejection of high bytes, the commitment, and
// an even spread of faces.
#include "server/rules/fair_dice.h"

#include <gtest/gtest.h>

#include <array>

#include "server/rules/seeded_dice.h"

namespace Kelmir::Server::Rules {
namespace {

// The worked example of docs/FAIRNESS.md: seat 0 sent a seed, seat 2 is a bot and sent none.
const std::string ExampleServerSeed = "3b9e4f0c8a1d27e5b6c4f9a0d3e7b1c2a5f8e0d4c7b3a6f9e2d5c8b1a4f7e0d3";
const std::vector<std::string> ExampleClientSeeds = {"a1b2c3d4e5f60718", ""};

TEST(FairDice, ReproducesTheWorkedExample) {
    EXPECT_EQ(FairDice::Commitment(ExampleServerSeed),
              "66b1bbb873c22492b8e67dd25ca024fd1d7614ea1381d3c569ef9dc046a5abb0");
    FairDice dice(ExampleServerSeed, ExampleClientSeeds);
    const std::vector<int> expected = {1, 2, 2, 1, 2, 6, 2, 3, 2, 1};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(dice.RollDie(), expected[i]) << "roll " << i + 1;
        EXPECT_EQ(dice.Draws(), i + 1);
    }
}

TEST(FairDice, SkipsBytesThatWouldFavourLowFaces) {
    // Roll 71's code starts fc 94: 252 is skipped, 148 % 6 = 4 gives a 5 (a modulo of the first
    // byte would have given 1).
    FairDice dice(ExampleServerSeed, ExampleClientSeeds);
    EXPECT_EQ(dice.Derive(71, 6), 4u);
}

TEST(FairDice, EveryInputChangesTheDice) {
    auto rolls = [](const std::string& server, const std::vector<std::string>& clients) {
        FairDice dice(server, clients);
        std::vector<int> out;
        for (int i = 0; i < 40; ++i) out.push_back(dice.RollDie().value_or(0));
        return out;
    };
    const auto base = rolls(ExampleServerSeed, ExampleClientSeeds);
    std::string otherServer = ExampleServerSeed;
    otherServer[0] = '4';
    EXPECT_NE(rolls(otherServer, ExampleClientSeeds), base);
    EXPECT_NE(rolls(ExampleServerSeed, {"a1b2c3d4e5f60719", ""}), base);
    // Seat order matters: the same seeds the other way round are another match.
    EXPECT_NE(rolls(ExampleServerSeed, {"", "a1b2c3d4e5f60718"}), base);
    EXPECT_EQ(rolls(ExampleServerSeed, ExampleClientSeeds), base);
}

TEST(FairDice, OtherBoundsStayInRange) {
    FairDice dice(ExampleServerSeed, ExampleClientSeeds);
    EXPECT_FALSE(dice.Uniform(0).has_value());
    EXPECT_EQ(dice.Draws(), 0u);
    for (uint32_t bound : {1u, 2u, 18u, 24u, 256u, 257u, 1000000u})
        for (int i = 0; i < 200; ++i) EXPECT_LT(*dice.Uniform(bound), bound);
    const auto stack = dice.ShuffledStack(3);
    ASSERT_TRUE(stack.has_value());
    EXPECT_EQ(stack->size(), 18u);
}

TEST(FairDice, ServerSeedsAndClientSeeds) {
    SeededDice source(3);
    const auto seed = FairDice::NewServerSeed(source);
    ASSERT_TRUE(seed.has_value());
    EXPECT_EQ(seed->size(), 64u);
    EXPECT_EQ(seed->find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(FairDice::NewServerSeed(source), seed);

    struct Case {
        std::string seed;
        bool valid;
    };
    const Case cases[] = {{"a1B2-c3_d4", true}, {std::string(64, 'f'), true},
                          {"", false},          {std::string(65, 'f'), false},
                          {"a:b", false},       {"a b", false},
                          {"\xc3\xa9", false},  {std::string("a\0b", 3), false}};
    for (const Case& c : cases) EXPECT_EQ(FairDice::IsValidClientSeed(c.seed), c.valid) << c.seed;
}

// Chi-square over a million dice from fixed seeds (so the verdict never flips): with five degrees
// of freedom an even die stays below 15.086 in 99 % of samples. A modulo of raw bytes (faces 1-4
// a sixty-fourth more likely) scores in the hundreds.
TEST(FairDice, MillionDicePassChiSquareAtOnePercent) {
    FairDice dice(ExampleServerSeed, ExampleClientSeeds);
    constexpr int Count = 1'000'000;
    std::array<int64_t, 6> counts{};
    for (int i = 0; i < Count; ++i) {
        const auto value = dice.Uniform(6);
        ASSERT_TRUE(value.has_value());
        ++counts[*value];
    }
    const double expected = Count / 6.0;
    double chiSquare = 0;
    for (int64_t observed : counts) chiSquare += (observed - expected) * (observed - expected) / expected;
    EXPECT_LT(chiSquare, 15.086);
}

}  // namespace
}  // namespace Kelmir::Server::Rules
