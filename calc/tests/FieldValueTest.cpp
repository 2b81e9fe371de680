// SPDX-License-Identifier: MIT
// Reading field texts: every accepted form, and the texts that must read as 0.
#include "calc/FieldValue.h"

#include "calc/tests/CaseName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace wingcg {
namespace {

// A table of texts, each with the integer ParseFieldValue must return for it, drives one
// parameterised test. Every row becomes a separate GoogleTest case that makes a single call and
// one comparison, so rows share no state and their order does not matter. Rejected text and a
// genuine zero both expect 0, so a row expecting 0 cannot tell which of the two happened.
struct ParseCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // A std::string rather than a char pointer, because the EmbeddedNul row needs its length of 3;
    // a pointer would end at the NUL and pass "12".
    std::string text;
    std::int32_t expected;
};

class ParseFieldValueTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseFieldValueTest, ReadsText) {
    EXPECT_EQ(ParseFieldValue(GetParam().text), GetParam().expected)
        << "text \"" << GetParam().text << "\"";
}

// Hexadecimal rows are bounded by value, not by digit count, and give the 32-bit pattern as a
// signed number: $0FFFFFFFF has nine digits and still reads -1, while $100000000 is 2^32 and reads
// 0. Decimal 4294967295 has the same bits as $FFFFFFFF but reads 0. In FullWidthSpaceThenNumber
// the literal is split because a hex escape would otherwise take in the digits 42.
const ParseCase kCases[] = {
    // Decimal numbers, signs and leading spaces.
    {"Empty", "", 0},
    {"SpacesOnly", "   ", 0},
    {"Zero", "0", 0},
    {"Plain", "42", 42},
    {"LeadingSpaces", "  42", 42},
    {"TrailingSpace", "42 ", 0},
    {"LeadingTab", "\t42", 0},
    {"InnerSpace", "4 2", 0},
    {"Plus", "+42", 42},
    {"Minus", "-42", -42},
    {"SpacesThenMinus", "  -42", -42},
    {"SpaceAfterSign", "- 42", 0},
    {"MinusAlone", "-", 0},
    {"PlusAlone", "+", 0},
    {"DoubleMinus", "--5", 0},
    {"PlusMinus", "+-5", 0},
    {"MinusPlus", "-+5", 0},
    {"MinusZero", "-0", 0},
    {"PlusZero", "+0", 0},
    {"LeadingZeros", "007", 7},
    {"MinusLeadingZeros", "-007", -7},
    {"ZeroThenSpace", "0 ", 0},
    // The 32-bit limits, also behind many leading zeros.
    {"Max", "2147483647", 2147483647},
    {"PlusMax", "+2147483647", 2147483647},
    {"MaxPlusOne", "2147483648", 0},
    {"UnsignedMax", "4294967295", 0},
    {"Min", "-2147483648", INT32_MIN},
    {"MinMinusOne", "-2147483649", 0},
    {"MaxAfterZeros", "0000000000002147483647", 2147483647},
    {"HugeDecimal", "99999999999999999999999", 0},
    // Hexadecimal numbers with each prefix.
    {"DollarUpper", "$1F", 31},
    {"DollarLower", "$1f", 31},
    {"ZeroXLower", "0x1F", 31},
    {"ZeroXUpper", "0X1F", 31},
    {"XLower", "x1F", 31},
    {"XUpper", "X1f", 31},
    {"HexDigitE", "$1e3", 483},
    {"SpacesThenHex", "  $10", 16},
    {"HexMaxPositive", "$7FFFFFFF", 2147483647},
    {"HexTopBit", "$80000000", INT32_MIN},
    {"HexAllOnes", "$FFFFFFFF", -1},
    {"HexAllOnesLeadingZero", "$0FFFFFFFF", -1},
    {"HexManyZeros", "$00000000000001", 1},
    {"HexZeroDollar", "$0", 0},
    {"HexZeroX", "x0", 0},
    {"HexZeroZeroX", "0x0", 0},
    {"Hex33Bits", "$100000000", 0},
    {"Hex36Bits", "$FFFFFFFF0", 0},
    {"DollarAlone", "$", 0},
    {"XAlone", "x", 0},
    {"UpperXAlone", "X", 0},
    {"ZeroXAlone", "0x", 0},
    {"ZeroUpperXAlone", "0X", 0},
    {"HexBadDigit", "$G", 0},
    {"HexBadLastDigit", "0x1G", 0},
    // Signs and prefixes do not combine; prefixes stand first.
    {"MinusDollar", "-$10", 0},
    {"MinusZeroX", "-0x10", 0},
    {"PlusDollar", "+$10", 0},
    {"DollarMinus", "$-10", 0},
    {"DoubleZeroX", "00x10", 0},
    {"ZeroDollar", "0$10", 0},
    {"DollarSpace", "$ 1", 0},
    {"ZeroXSpace", "0x 1", 0},
    // Other number notations.
    {"DecimalPoint", "1.5", 0},
    {"Exponent", "1e3", 0},
    {"GroupSeparator", "1,000", 0},
    {"TrailingLetter", "12a", 0},
    {"EmbeddedNul", std::string("12\0", 3), 0},
    // Double-byte characters (GB2312 full-width digit one and space) and UTF-8 from the window.
    {"FullWidthDigit", "\xA3\xB1", 0},
    {"DigitThenFullWidthDigit", "1\xA3\xB1", 0},
    {"FullWidthSpaceThenNumber",
     "\xA1\xA1"
     "42",
     0},
    {"Utf8FullWidthDigit", "\xEF\xBC\x91", 0},
};

INSTANTIATE_TEST_SUITE_P(Texts, ParseFieldValueTest, testing::ValuesIn(kCases), CaseName());

} // namespace
} // namespace wingcg
