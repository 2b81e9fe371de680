// SPDX-License-Identifier: MIT
// Texts between the program's UTF-8 and the native controls' UTF-16: what goes through whole,
// and what an ill-formed text becomes.
#include "platform/Utf.h"

#include "calc/tests/CaseName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct UtfCase {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

class RoundTrip : public testing::TestWithParam<UtfCase> {};

TEST_P(RoundTrip, GoesBothWaysUnchanged) {
    EXPECT_EQ(wingcg::Utf16FromUtf8(GetParam().utf8), GetParam().utf16);
    EXPECT_EQ(wingcg::Utf8FromUtf16(GetParam().utf16), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Texts, RoundTrip,
                         testing::Values(UtfCase{"Ascii", "CG=14.7", u"CG=14.7"},
                                         UtfCase{"TwoBytes", "\u00e9\u0085", u"\u00e9\u0085"},
                                         UtfCase{"Chinese", "重心计算工具", u"重心计算工具"},
                                         UtfCase{"OutsideTheBmp", "\U0001F6E9", u"\U0001F6E9"},
                                         UtfCase{"Empty", "", u""}),
                         CaseName());

TEST(IllFormed, ReadsAsTheReplacementCharacter) {
    EXPECT_EQ(wingcg::Utf16FromUtf8("a\xff"
                                    "b"),
              u"a\ufffdb");                                        // no such lead byte
    EXPECT_EQ(wingcg::Utf16FromUtf8("\xe4\xb8"), u"\ufffd");       // cut short
    EXPECT_EQ(wingcg::Utf16FromUtf8("\xc0\xaf"), u"\ufffd\ufffd"); // overlong
    EXPECT_EQ(wingcg::Utf16FromUtf8("\xed\xa0\x80"), u"\ufffd");   // a surrogate
    EXPECT_EQ(wingcg::Utf8FromUtf16(std::u16string(1, u'\xd800')), "\xef\xbf\xbd"); // alone
}

} // namespace
