// Dice sources: repeatable under a seed, every face reachable and evenly spread, stacks complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "server/rules/secure_dice.h"
#include "server/rules/seeded_dice.h"

namespace Kelmir::Server::Rules {
namespace {

std::vector<int> Rolls(DiceSource& dice, int count) {
    std::vector<int> rolls;
    for (int i = 0; i < count; ++i) rolls.push_back(dice.RollDie().value_or(0));
    return rolls;
}

TEST(SeededDice, SameSeedSameSequenceOtherSeedOther) {
    SeededDice a(42), b(42), c(43);
    const auto first = Rolls(a, 200);
    EXPECT_EQ(first, Rolls(b, 200));
    EXPECT_NE(first, Rolls(c, 200));
}

// Faces of many rolls stay within a wide band around the mean: a biased reduction (or a face that
// never comes up) falls far outside it, an honest source essentially never does.
void ExpectEvenFaces(DiceSource& dice, int rolls) {
    std::array<int, 7> counts{};
    for (int i = 0; i < rolls; ++i) {
        const auto face = dice.RollDie();
        ASSERT_TRUE(face.has_value());
        ASSERT_GE(*face, 1);
        ASSERT_LE(*face, 6);
        ++counts[static_cast<size_t>(*face)];
    }
    const double mean = rolls / 6.0;
    for (int face = 1; face <= 6; ++face) {
        EXPECT_NEAR(counts[static_cast<size_t>(face)], mean, mean * 0.1) << face;
    }
}

TEST(SeededDice, FacesAreEven) {
    SeededDice dice(7);
    ExpectEvenFaces(dice, 60000);
}

TEST(SecureDice, FacesAreEven) {
    SecureDice dice;
    ExpectEvenFaces(dice, 12000);
}

TEST(DiceSource, UniformStaysInRangeAndRefusesAnEmptyRange) {
    SecureDice secure;
    SeededDice seeded(1);
    for (DiceSource* dice : {static_cast<DiceSource*>(&secure), static_cast<DiceSource*>(&seeded)}) {
        EXPECT_FALSE(dice->Uniform(0).has_value());
        EXPECT_EQ(dice->Uniform(1), 0u);
        for (int i = 0; i < 1000; ++i) EXPECT_LT(*dice->Uniform(3), 3u);
    }
}

TEST(DiceSource, ShuffledStackHoldsEachFaceEquallyOften) {
    SeededDice dice(5);
    for (int perFace : {3, 4}) {
        const auto stack = dice.ShuffledStack(perFace);
        ASSERT_TRUE(stack.has_value());
        ASSERT_EQ(stack->size(), static_cast<size_t>(6 * perFace));
        for (int face = 1; face <= 6; ++face)
            EXPECT_EQ(std::count(stack->begin(), stack->end(), face), perFace);
        EXPECT_FALSE(std::is_sorted(stack->begin(), stack->end()));
    }
    EXPECT_NE(SeededDice(1).ShuffledStack(3), SeededDice(2).ShuffledStack(3));
}

}  // namespace
}  // namespace Kelmir::Server::Rules
