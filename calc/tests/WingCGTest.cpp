// SPDX-License-Identifier: MIT
// The centre-of-gravity calculation: conversion of the dimensions, worked results bit for bit
// with their labels, dimensions that are not whole numbers, the label's zero rule and field
// forms, and the division failure. Every label is taken from both forms, the result value of the
// core and the throwing wrapper, which must agree.
#include "calc/WingCG.h"
#include "calc/CGLabelText.h"
#include "calc/Errors.h"

#include "calc/tests/CaseName.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace wingcg {
namespace {

::testing::AssertionResult SameFloat(float got, double expected) {
    const auto want = static_cast<float>(expected);
    // An expected value must be exactly a float. A mistyped constant then fails as a bad table row
    // and not as a wrong result.
    if (static_cast<double>(want) != expected) {
        return ::testing::AssertionFailure() << "expected value " << expected << " is no float";
    }
    // Bits are compared because == holds for 0.0 and -0.0 alike; a result of -0.0 must fail the
    // row TermsCancelToPositiveZero.
    if (std::bit_cast<std::uint32_t>(got) == std::bit_cast<std::uint32_t>(want)) {
        return ::testing::AssertionSuccess();
    }
    // The hexadecimal form shows the exact bits, which tells apart neighbouring floats that print
    // the same in decimal.
    return ::testing::AssertionFailure()
           << std::hexfloat << "got " << got << ", expected " << want << std::defaultfloat << " ("
           << got << " vs " << want << ")";
}

struct ConversionCase {
    const char* name;
    std::int32_t value;
    double expected;
};

class WingDimensionsTest : public testing::TestWithParam<ConversionCase> {};

// The value goes through R and then T, with 3 and 5 beside it, so fields stored in the wrong order
// show up as well as wrong rounding.
TEST_P(WingDimensionsTest, NearestFloatTiesToEven) {
    const ConversionCase& c = GetParam();
    const WingDimensions first = WingDimensions::FromIntegers(c.value, 3, 5);
    EXPECT_TRUE(SameFloat(first.R, c.expected));
    EXPECT_TRUE(SameFloat(first.S, 3.0));
    EXPECT_TRUE(SameFloat(first.T, 5.0));
    const WingDimensions last = WingDimensions::FromIntegers(3, 5, c.value);
    EXPECT_TRUE(SameFloat(last.T, c.expected));
}

// From 2^24 floats lie 2 apart: 16777217 is midway between 16777216 and 16777218 and goes down to
// the even significand, while 16777219 goes up to 16777220. From 2^25 they lie 4 apart, so
// 33554434 is a tie but 33554435 is nearer to 33554436. INT32_MAX rounds up to 2^31, which no
// int32 holds.
const ConversionCase kConversions[] = {
    {"Small", 30, 30.0},
    {"LargestExact", 16777216, 16777216.0},
    {"TieDownToEven", 16777217, 16777216.0},
    {"EvenAboveTwoTo24", 16777218, 16777218.0},
    {"TieUpToEven", 16777219, 16777220.0},
    {"SpacingFourTie", 33554434, 33554432.0},
    {"SpacingFourNearest", 33554435, 33554436.0},
    {"Int32Max", INT32_MAX, 2147483648.0},
    {"Int32Min", INT32_MIN, -2147483648.0},
    {"NegativeTie", -16777217, -16777216.0},
};

INSTANTIATE_TEST_SUITE_P(Integers, WingDimensionsTest, testing::ValuesIn(kConversions), CaseName());

// The label for three field texts from the core and from the throwing wrapper.
void ExpectLabel(std::string_view r, std::string_view s, std::string_view t,
                 const std::string& expected) {
    // The flag must be clear for "CG=?" too: a field refused by the zero rule is not a division
    // failure.
    const LabelResult result = TryCGLabelText(r, s, t);
    EXPECT_FALSE(result.divisionByZero);
    EXPECT_EQ(result.text, expected);
    EXPECT_EQ(CGLabelText(r, s, t), expected);
}

// A triple with the exact value of its float result and the label that shows it.
struct WorkedCase {
    const char* name;
    std::int32_t r, s, t;
    // Written with all the digits of the float, since SameFloat refuses a value that a float
    // cannot hold.
    double cg;
    const char* label;
};

class WorkedTripleTest : public testing::TestWithParam<WorkedCase> {};

// For 30, 20, 15 the steps are (900 + 450 + 225) / (45 * 6) = 5.8333 and (30 + 30) * 20 / (45 * 3)
// = 8.8889, together 14.7222.
TEST_P(WorkedTripleTest, GivesTheFloatOfTheStepwiseEvaluation) {
    const WorkedCase& c = GetParam();
    const std::optional<float> cg = TryComputeCG(WingDimensions::FromIntegers(c.r, c.s, c.t));
    // ASSERT ends the test here, because reading an empty optional below would be undefined.
    ASSERT_TRUE(cg.has_value());
    EXPECT_TRUE(SameFloat(*cg, c.cg));
}

// The casts round as FromIntegers must, so rows whose integers are no floats, such as 2147483647,
// have to give the same result by this way in.
TEST_P(WorkedTripleTest, ComputeCGTakesARecordFilledByHand) {
    const WorkedCase& c = GetParam();
    const WingDimensions wing{static_cast<float>(c.r), static_cast<float>(c.s),
                              static_cast<float>(c.t)};
    EXPECT_TRUE(SameFloat(ComputeCG(wing), c.cg));
}

TEST_P(WorkedTripleTest, LabelShowsTheResult) {
    const WorkedCase& c = GetParam();
    ExpectLabel(std::to_string(c.r), std::to_string(c.s), std::to_string(c.t), c.label);
}

// The dimensions are rounded to floats before the formula. In ChordsRoundedDown 16777217 becomes
// 16777216, giving 16777216 / 4 + 10 / 2 = 4194309. In LargestMagnitude T becomes 2^31, so R + T
// is 128 and not 127, and the result is 2^54. Negating or doubling all three dimensions negates or
// doubles the result. NegativeRoundsToZero is -1/258 and keeps its sign in the label.
const WorkedCase kWorked[] = {
    {"Typical", 30, 20, 15, 14.72222232818603515625, "CG=14.7"},
    {"Typical2", 25, 30, 12, 18.058559417724609375, "CG=18.1"},
    {"Typical3", 40, 35, 20, 23.3333339691162109375, "CG=23.3"},
    {"EqualChords", 20, 10, 20, 10.0, "CG=10.0"},
    {"Integral", 100, 80, 50, 55.0, "CG=55.0"},
    {"NegativeSweep", 30, -20, 15, -3.0555555820465087890625, "CG=-3.1"},
    {"NegativeRoot", -30, 20, 15, -7.5, "CG=-7.5"},
    {"NegativeTip", 1, 1, -2, 0.5, "CG=0.5"},
    {"TermsCancelToPositiveZero", 2, -1, 2, 0.0, "CG=0.0"},
    {"NegativeRoundsToZero", 13, -10, 30, -0.00387596897780895233154296875, "CG=-0.0"},
    {"RootRoundedUp", 2147483647, 1, 1, 357913952.0, "CG=357913952.0"},
    {"ChordsRoundedDown", 16777217, 10, 16777217, 4194309.0, "CG=4194309.0"},
    {"AllNegated", -30, -20, -15, -14.72222232818603515625, "CG=-14.7"},
    {"AllDoubled", 60, 40, 30, 29.4444446563720703125, "CG=29.4"},
    // Exact ties of the label's one decimal go to the even digit.
    {"LabelTieToEvenUp", 1, 1, 1, 0.75, "CG=0.8"},
    {"LabelTieToEvenDown", 1, 2, 1, 1.25, "CG=1.2"},
    {"AfterAFailure", 1, 5, 15, 5.739583492279052734375, "CG=5.7"},
    {"AllMax", INT32_MAX, INT32_MAX, INT32_MAX, 1610612736.0, "CG=1610612736.0"},
    {"AllMin", INT32_MIN, INT32_MIN, INT32_MIN, -1610612736.0, "CG=-1610612736.0"},
    {"LargestMagnitude", -2147483520, 2147483647, 2147483647, 18014398509481984.0,
     "CG=18014398509481984.0"},
    // The two terms nearly cancel; one rounding of the exact value would give
    // 0.0580776222050189971923828125, and 53-bit steps 0.058077633380889892578125.
    {"NearCancellation", 2131820272, -928321418, 987275881, 0.058077625930309295654296875,
     "CG=0.1"},
};

INSTANTIATE_TEST_SUITE_P(Worked, WorkedTripleTest, testing::ValuesIn(kWorked), CaseName());

// Dimensions that are not floats of whole numbers, and the whole numbers they are taken as.
struct NonWholeCase {
    const char* name;
    WingDimensions wing;
    std::int32_t r, s, t;
};

class NonWholeDimensionsTest : public testing::TestWithParam<NonWholeCase> {};

// The integer triple serves as the reference, so this checks only how the record is rounded; the
// formula itself is checked by the worked cases.
TEST_P(NonWholeDimensionsTest, AreTakenAsTheNearestWholeNumbers) {
    const NonWholeCase& c = GetParam();
    const std::optional<float> got = TryComputeCG(c.wing);
    const std::optional<float> whole = TryComputeCG(WingDimensions::FromIntegers(c.r, c.s, c.t));
    // Both must fail or both succeed. Stopping on a mismatch also keeps the comparison below from
    // reading an empty result.
    ASSERT_EQ(got.has_value(), whole.has_value());
    if (got) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(*got), std::bit_cast<std::uint32_t>(*whole))
            << *got << " vs " << *whole;
    }
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Halves go away from zero: 14.5 gives 15 and -20.5 gives -21, where ties to even would give 14
// and -20. In the last two rows the limits become 2^31 and -2^31 as floats, so R + T is zero and
// both sides must be empty, as in SmallFractionsToZeroDivide.
const NonWholeCase kNonWhole[] = {
    {"Fractions", {29.6f, 20.4f, 14.5f}, 30, 20, 15},
    {"NegativeHalfAwayFromZero", {30.0f, -20.5f, 15.0f}, 30, -21, 15},
    {"SmallFractionsToZeroDivide", {0.4f, 5.0f, -0.4f}, 0, 5, 0},
    {"NaNCountsAsZero", {30.0f, kNaN, 15.0f}, 30, 0, 15},
    {"InfinitiesHeldToTheRange", {kInfinity, 1.0f, -kInfinity}, INT32_MAX, 1, INT32_MIN},
    {"BeyondTheRange", {1e10f, 20.0f, -1e10f}, INT32_MAX, 20, INT32_MIN},
};

INSTANTIATE_TEST_SUITE_P(Records, NonWholeDimensionsTest, testing::ValuesIn(kNonWhole), CaseName());

struct LabelCase {
    const char* name;
    const char* r;
    const char* s;
    const char* t;
    const char* expected;
};

class CGLabelTextTest : public testing::TestWithParam<LabelCase> {};

TEST_P(CGLabelTextTest, GivesLabel) {
    const LabelCase& c = GetParam();
    ExpectLabel(c.r, c.s, c.t, c.expected);
}

// The first row spells 30, 20 and 15 in three hexadecimal forms, so it must give the label of the
// Typical triple. ZeroSweepWithOppositeChords has R + T = 0 as well, and proves that the zero rule
// comes first.
const LabelCase kLabels[] = {
    {"HexAndSpaces", "  $1E", "0x14", "x0F", "CG=14.7"},
    // The zero rule: a zero, empty or invalid field gives "CG=?", before any division.
    {"RootZero", "0", "20", "15", "CG=?"},
    {"SweepZero", "30", "0", "15", "CG=?"},
    {"TipZero", "30", "20", "0", "CG=?"},
    {"RootEmpty", "", "20", "15", "CG=?"},
    {"SweepInvalid", "30", "2.5", "15", "CG=?"},
    {"TipOutOfRange", "30", "20", "4294967296", "CG=?"},
    {"ZeroSweepWithOppositeChords", "1", "0", "-1", "CG=?"},
    {"ZeroRootAndTip", "0", "5", "0", "CG=?"},
};

INSTANTIATE_TEST_SUITE_P(Texts, CGLabelTextTest, testing::ValuesIn(kLabels), CaseName());

// No row may hold a zero, or the label would be "CG=?" and the division never reached.
struct DivisionCase {
    const char* name;
    std::int32_t r, s, t;
};

class DivisionByZeroTest : public testing::TestWithParam<DivisionCase> {};

TEST_P(DivisionByZeroTest, ReportedByTheCore) {
    const DivisionCase& c = GetParam();
    EXPECT_EQ(TryComputeCG(WingDimensions::FromIntegers(c.r, c.s, c.t)), std::nullopt);
    const LabelResult result =
        TryCGLabelText(std::to_string(c.r), std::to_string(c.s), std::to_string(c.t));
    // The flag, with an empty text, is how the core tells this failure from the "CG=?" label.
    EXPECT_TRUE(result.divisionByZero);
    EXPECT_EQ(result.text, "");
}

TEST_P(DivisionByZeroTest, ThrownByTheWrapperAsZeroDivide) {
    const DivisionCase& c = GetParam();
    const std::string texts[] = {std::to_string(c.r), std::to_string(c.s), std::to_string(c.t)};
    // The exception is caught by hand because its texts are checked, which EXPECT_THROW does not
    // do.
    try {
        (void)CGLabelText(texts[0], texts[1], texts[2]);
        FAIL() << "CGLabelText returned";
    } catch (const EZeroDivide& e) {
        EXPECT_EQ(e.Message(), "Floating point division by zero");
        EXPECT_STREQ(e.what(), "Floating point division by zero");
    }
    // The same failure must also be caught by handlers for the wider EMathError.
    EXPECT_THROW((void)CGLabelText(texts[0], texts[1], texts[2]), EMathError);
    EXPECT_THROW((void)ComputeCG(WingDimensions::FromIntegers(c.r, c.s, c.t)), EZeroDivide);
}

// The sum is zero in floats, not always in integers: 16777217 rounds to 16777216 and cancels
// -16777216, and INT32_MAX rounds to 2^31 and cancels INT32_MIN.
const DivisionCase kDivisions[] = {
    {"OppositeChords", 1, 5, -1},
    {"DifferentIntegersOppositeFloats", 16777217, 3, -16777216},
    {"ExtremesOppositeFloats", INT32_MAX, 1, INT32_MIN},
    {"NegativeRoot", -40, -7, 40},
};

INSTANTIATE_TEST_SUITE_P(Failures, DivisionByZeroTest, testing::ValuesIn(kDivisions), CaseName());

} // namespace
} // namespace wingcg
