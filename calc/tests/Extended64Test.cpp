// SPDX-License-Identifier: MIT
// The 64-bit-significand arithmetic on its own: each rounding at its tie and just beyond it, the
// carry into the next power of two, cancellation across a power of two, and zero signs.
#include "calc/Extended64.h"

#include "calc/tests/CaseName.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <string>

namespace wingcg {
namespace {

constexpr std::uint64_t kTwo63 = std::uint64_t{1} << 63;

// n / d exactly, for values that fit 64 significant bits; d is never zero here.
Extended64 Exact(std::uint64_t n, std::uint64_t d = 1, bool negative = false) {
    return Extended64::Quotient(negative, n, d).value();
}

Extended64 Parts(std::uint64_t significand, std::int32_t exponent, bool negative = false) {
    return Extended64::FromParts(negative, significand, exponent);
}

TEST(Extended64Quotient, RoundsToNearest) {
    // 1/3 = 0.0101...: the 64 kept bits end in 0 and the rest lies above half, so it rounds up.
    const Extended64 third = Exact(1, 3);
    EXPECT_EQ(third.Significand(), 0xAAAAAAAAAAAAAAABu);
    EXPECT_EQ(third.Exponent(), -65);
    // 1/7 = 0.001001...: 64 kept bits ending in ...1001 and the rest below half, so it stays.
    const Extended64 seventh = Exact(1, 7);
    EXPECT_EQ(seventh.Significand(), 0x9249249249249249u);
    EXPECT_EQ(seventh.Exponent(), -66);
    // 2/3 = 0.1010...: rounds up as well, one binade higher.
    const Extended64 twoThirds = Exact(2, 3);
    EXPECT_EQ(twoThirds.Significand(), 0xAAAAAAAAAAAAAAABu);
    EXPECT_EQ(twoThirds.Exponent(), -64);
}

TEST(Extended64Quotient, DenominatorsFromTwoTo63) {
    // No room to shift the remainder: the quotient is found one bit at a time.
    EXPECT_EQ(Exact(3, kTwo63), Parts(3, -63));
    EXPECT_EQ(Exact(UINT64_MAX, UINT64_MAX), Exact(1));
    // (2^63 - 1) / (2^64 - 1) = 1/2 - 2^-65 - 2^-129 - ...: the nearest is 1/2 - 2^-65.
    EXPECT_EQ(Exact(kTwo63 - 1, UINT64_MAX), Parts(UINT64_MAX, -65));
    // (2^64 - 2) / (2^64 - 1) = 1 - 2^-64 - 2^-128 - ...: 1 - 2^-64 is the nearest.
    EXPECT_EQ(Exact(UINT64_MAX - 1, UINT64_MAX), Parts(UINT64_MAX, -64));
}

TEST(Extended64Quotient, KeepsSignAndExactValues) {
    const Extended64 q = Exact(3, 4, true);
    EXPECT_TRUE(q.IsNegative());
    EXPECT_EQ(q.Significand(), 0xC000000000000000u);
    EXPECT_EQ(q.Exponent(), -64);
    EXPECT_EQ(q.ToFloat(), -0.75f);
    EXPECT_TRUE(Exact(0, 7).IsZero());
}

TEST(Extended64Quotient, ZeroDivisorGivesNoValue) {
    EXPECT_EQ(Extended64::Quotient(false, 1, 0), std::nullopt);
    EXPECT_EQ(Extended64::Quotient(true, 0, 0), std::nullopt);
}

struct SumCase {
    const char* name;
    Extended64 a;
    Extended64 b;
    Extended64 expected;
};

class Extended64SumTest : public testing::TestWithParam<SumCase> {};

TEST_P(Extended64SumTest, RoundsOnce) {
    const SumCase& c = GetParam();
    const Extended64 sum = c.a + c.b;
    EXPECT_EQ(sum, c.expected) << std::hex << sum.Significand() << " * 2^" << std::dec
                               << sum.Exponent();
    EXPECT_EQ(c.b + c.a, c.expected) << "operands swapped";
}

const SumCase kSums[] = {
    {"ExactSmall", Exact(3, 4), Exact(1, 2), Exact(5, 4)},
    // 2^63 + 1.5 needs 65 bits: a tie, to the even 2^63 + 2.
    {"TieRoundsUpToEven", Exact(kTwo63 + 1), Exact(3, 2), Exact(kTwo63 + 2)},
    // 2^63 + 0.5: a tie, to the even 2^63.
    {"TieRoundsDownToEven", Exact(kTwo63), Exact(1, 2), Exact(kTwo63)},
    // 2^63 + 1/2 + 2^-64: the lowest bit, which falls out when aligning, turns the tie into
    // rounding up.
    {"StickyBeyondTie", Exact(kTwo63), Parts(kTwo63 + 1, -64), Exact(kTwo63 + 1)},
    // 2^63 - 1/2 + 1/2 carries into the next power of two.
    {"CarryIntoNextPower", Exact(UINT64_MAX, 2), Exact(1, 2), Exact(kTwo63)},
    // Below 2^63 the spacing is 1/2: 2^63 - 1/4 is a tie between 2^63 - 1/2 and 2^63.
    {"BorrowTieToEvenAbove", Exact(kTwo63), Exact(1, 4, true), Exact(kTwo63)},
    {"BorrowTieToEvenBelow", Exact(kTwo63), Exact(3, 4, true), Exact(kTwo63 - 1)},
    // 2^63 - (1/4 + 2^-65): just beyond the tie, so down to 2^63 - 1/2.
    {"BorrowStickyBeyondTie", Exact(kTwo63), Parts(kTwo63 + 1, -65, true), Exact(UINT64_MAX, 2)},
    // 2^64 - 1 + 1/2 + 2^-63 lies above the half between 2^64 - 1 and 2^64.
    {"RoundingCarriesIntoNextPower", Exact(UINT64_MAX), Exact((std::uint64_t{1} << 62) + 1, kTwo63),
     Parts(1, 64)},
    {"FarApart", Exact(kTwo63 + 1), Parts(1, -300), Exact(kTwo63 + 1)},
    {"BorrowTinyOperand", Exact(kTwo63), Exact(1, std::uint64_t{1} << 62, true), Exact(kTwo63)},
    {"BorrowSlightlyMoreThanHalfSpacing", Exact(kTwo63),
     Exact((std::uint64_t{1} << 62) + 1, std::uint64_t{1} << 63, true), Exact(UINT64_MAX, 2)},
    // Cancellation to a small exact difference.
    {"NearCancellation", Exact(kTwo63 + 5), Exact(kTwo63 + 2, 1, true), Exact(3)},
    {"ExactCancellationIsPositiveZero", Exact(7, 3, true), Exact(7, 3), Exact(0)},
    {"NegativeZeros", Exact(0, 1, true), Exact(0, 1, true), Exact(0, 1, true)},
    {"MixedZeros", Exact(0, 1, true), Exact(0, 1), Exact(0)},
    {"ZeroOperand", Exact(5, 3, true), Exact(0, 1, true), Exact(5, 3, true)},
};

INSTANTIATE_TEST_SUITE_P(Sums, Extended64SumTest, testing::ValuesIn(kSums), CaseName());

TEST(Extended64Sum, ZeroSignsFollowRoundingToNearest) {
    EXPECT_FALSE((Exact(7, 3, true) + Exact(7, 3)).IsNegative());
    EXPECT_TRUE((Exact(0, 1, true) + Exact(0, 1, true)).IsNegative());
    EXPECT_FALSE((Exact(0, 1, true) + Exact(0, 1)).IsNegative());
}

struct FloatCase {
    const char* name;
    Extended64 value;
    float expected;
};

class Extended64ToFloatTest : public testing::TestWithParam<FloatCase> {};

TEST_P(Extended64ToFloatTest, RoundsToTwentyFourBits) {
    const float f = GetParam().value.ToFloat();
    EXPECT_EQ(std::bit_cast<std::uint32_t>(f), std::bit_cast<std::uint32_t>(GetParam().expected))
        << f;
}

const FloatCase kFloats[] = {
    {"Exact", Exact(265, std::uint64_t{18} * 16), 265.0f / 288.0f},
    {"TieDownToEven", Exact(16777217), 16777216.0f},
    {"TieUpToEven", Exact(16777219), 16777220.0f},
    {"JustAboveTie", Exact((std::uint64_t{16777217} << 30) + 1, std::uint64_t{1} << 30),
     16777218.0f},
    {"CarryIntoNextPower", Exact(33554431), 33554432.0f},
    {"Negative", Exact(16777219, 1, true), -16777220.0f},
    {"PositiveZero", Exact(0), 0.0f},
    {"NegativeZero", Exact(0, 1, true), -0.0f},
    {"TwoTo54", Exact(std::uint64_t{1} << 54), 18014398509481984.0f},
    {"Small", Exact(1, std::uint64_t{1} << 60), 0x1p-60f},
};

INSTANTIATE_TEST_SUITE_P(Floats, Extended64ToFloatTest, testing::ValuesIn(kFloats), CaseName());

} // namespace
} // namespace wingcg
