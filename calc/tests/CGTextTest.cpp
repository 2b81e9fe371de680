// SPDX-License-Identifier: MIT
// The result text: rounding of the exact binary value to one decimal, ties to even, the sign bit,
// the non-finite texts, and agreement with the C library's "%.1f".
#include "calc/CGText.h"

#include "calc/tests/CaseName.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace wingcg {
namespace {

struct FormatCase {
    const char* name;
    double value;
    const char* expected;
};

class FormatCGTextTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatCGTextTest, WritesText) {
    EXPECT_EQ(FormatCGText(GetParam().value), GetParam().expected);
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const FormatCase kCases[] = {
    {"Zero", 0.0, "CG=0.0"},
    {"NegativeZero", -0.0, "CG=-0.0"},
    {"One", 1.0, "CG=1.0"},
    {"Two", 2.0, "CG=2.0"},
    {"TwoAndHalf", 2.5, "CG=2.5"},
    {"OneEighth", 0.125, "CG=0.1"},
    {"ThreeEighths", 0.375, "CG=0.4"},
    // Exact ties go to the even digit.
    {"Tie0_25", 0.25, "CG=0.2"},
    {"Tie0_75", 0.75, "CG=0.8"},
    {"Tie1_25", 1.25, "CG=1.2"},
    {"Tie1_75", 1.75, "CG=1.8"},
    {"Tie2_25", 2.25, "CG=2.2"},
    {"NegativeTie0_25", -0.25, "CG=-0.2"},
    {"NegativeTie1_25", -1.25, "CG=-1.2"},
    {"Tie1000_25", 1000.25, "CG=1000.2"},
    {"Tie1000_75", 1000.75, "CG=1000.8"},
    {"Tie4194303_25", 4194303.25, "CG=4194303.2"},
    {"LargestFloatTie", 4194303.75, "CG=4194303.8"},
    // Floats near a decimal tie round by their exact value, not by their shortest decimal form.
    {"FloatNear0_05", 0.05f, "CG=0.1"},
    {"FloatNear0_35", 0.35f, "CG=0.3"},
    {"FloatNear0_45", 0.45f, "CG=0.4"},
    {"FloatNear0_55", 0.55f, "CG=0.6"},
    {"FloatNear9_95", 9.95f, "CG=9.9"},
    {"FloatNear12_35", 12.35f, "CG=12.4"},
    {"FloatNear999_95", 999.95f, "CG=1000.0"},
    {"FloatNear0_04", 0.04f, "CG=0.0"},
    {"FloatNearMinus0_04", -0.04f, "CG=-0.0"},
    {"TinyNegative", -1e-300, "CG=-0.0"},
    {"TwoTo24", 16777216.0, "CG=16777216.0"},
    {"TwoTo54", 18014398509481984.0, "CG=18014398509481984.0"},
    {"MinusTwoTo54", -18014398509481984.0, "CG=-18014398509481984.0"},
    {"PositiveInfinity", kInf, "CG=+INF"},
    {"NegativeInfinity", -kInf, "CG=-INF"},
    {"PositiveNaN", kNaN, "CG=+NAN"},
    {"NegativeNaN", -kNaN, "CG=-NAN"},
};

INSTANTIATE_TEST_SUITE_P(Values, FormatCGTextTest, testing::ValuesIn(kCases), CaseName());

TEST(FormatCGTextLargest, WritesAllDigitsOfTheLargestDouble) {
    const std::string text = FormatCGText(-std::numeric_limits<double>::max());
    EXPECT_EQ(text.substr(0, 20), "CG=-1797693134862315");
    EXPECT_EQ(text.size(), 4 + 309 + 2u);
    EXPECT_EQ(text.substr(text.size() - 2), ".0");
}

// glibc's "%.1f" is correctly rounded with ties to even; in the C locale it is the reference. On
// Windows, C++ programs get mingw-w64's own printf, which is too, rather than msvcrt's.
std::string PrintfText(double value) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "CG=%.1f", value);
    return buffer;
}

TEST(FormatCGTextAgainstPrintf, MillionFloatsIncludingTies) {
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
    std::mt19937_64 random(20240611);
    int mismatches = 0;
    constexpr int kCount = 1'000'000;
    for (int i = 0; i < kCount; ++i) {
        const std::uint64_t bits = random();
        float f = 0;
        switch (bits % 4) {
        case 0: // any finite float, from subnormals to the largest
            f = std::bit_cast<float>(static_cast<std::uint32_t>(bits >> 32));
            if (!std::isfinite(f)) {
                f = 0.5f;
            }
            break;
        case 1: // exact ties: an integer below 2^22 plus a quarter or three quarters
            f = static_cast<float>((bits >> 40) & 0x3FFFFF) + ((bits >> 8) & 1 ? 0.25f : 0.75f);
            break;
        case 2: // the float nearest to a decimal tie n + 0.x5
            f = static_cast<float>(static_cast<double>((bits >> 40) & 0xFFFFFF) / 20.0);
            break;
        default: // moderate magnitudes, where the label usually shows a fraction
            f = std::ldexp(static_cast<float>((bits >> 40) & 0xFFFFFF),
                           static_cast<int>(bits % 48) - 40);
            break;
        }
        if ((bits >> 20) & 1) {
            f = -f;
        }
        const double value = static_cast<double>(f);
        const std::string got = FormatCGText(value);
        const std::string expected = PrintfText(value);
        if (got != expected && ++mismatches <= 5) {
            ADD_FAILURE() << "value " << std::hexfloat << value << ": got " << got << ", printf "
                          << expected;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// The separator must be "." even when the program runs under a locale that writes ",". The
// build makes de_DE.UTF-8 in its own tree (LOCPATH); the others are there for a run by hand. The
// candidates are POSIX locale names, which the Windows C runtime does not take.
#if !defined(_WIN32)
TEST(FormatCGTextLocale, IgnoresNumericLocale) {
    const char* const candidates[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE"};
    const char* chosen = nullptr;
    for (const char* name : candidates) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            chosen = name;
            break;
        }
    }
    if (chosen == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    const std::string text = FormatCGText(14.75);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(text, "CG=14.8") << "under " << chosen;
}
#endif

} // namespace
} // namespace wingcg
