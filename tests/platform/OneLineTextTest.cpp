// SPDX-License-Identifier: MIT
// The one-line rule on the text before and after a change: which part of the new text goes, and
// where the caret then stands.
#include "platform/OneLineText.h"

#include "calc/tests/CaseName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CutCase {
    const char* name;
    std::u16string before;
    std::u16string after;
    std::u16string kept;
    std::size_t caret; // given at the end of `after`; where it then stands
};

class CutToFirstLineTest : public testing::TestWithParam<CutCase> {};

TEST_P(CutToFirstLineTest, KeepsTheFirstLineOfWhatCameInAndAllAroundIt) {
    const CutCase& c = GetParam();
    const wingcg::LineCut cut = wingcg::CutToFirstLine(c.before, c.after);
    std::u16string kept = c.after;
    kept.erase(cut.at, cut.count);
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(wingcg::CaretAfterCut(c.after.size(), cut), c.caret);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CutToFirstLineTest,
    testing::Values(CutCase{"NoControlNoCut", u"30", u"3015", u"3015", 4},
                    CutCase{"InsertedAtTheStart", u"30", u"1\n30", u"130", 3},
                    CutCase{"InsertedInTheMiddle", u"44", u"45\t94", u"454", 3},
                    CutCase{"InsertedAtTheEnd", u"30", u"305\r\n6", u"305", 3},
                    // "1\n" before "11" reads the same as "\n1" after its first digit: the place
                    // that keeps the most of what came in wins.
                    CutCase{"AmbiguousPlaceKeepsTheMost", u"11", u"1\n11", u"111", 3},
                    CutCase{"OnlyALineBreakCameIn", u"30", u"30\n", u"30", 2},
                    CutCase{"ReplacedTheMiddle", u"abc", u"ax\nyc", u"axc", 3},
                    CutCase{"SetAnew", u"30", u"5\n6", u"5", 1},
                    CutCase{"FromEmpty", u"", u"\n30", u"", 0},
                    CutCase{"NelAndC1", u"", u"15\u0085\u009f", u"15", 2},
                    CutCase{"LineSeparator", u"0", u"0\u20287", u"0", 1},
                    CutCase{"DelAndNul", u"", std::u16string(u"7\u007f\u00008", 4), u"7", 1}),
    CaseName());

TEST(CaretAfterCut, StandsBeforeTheCutAtItsStartOrShiftsPastIt) {
    const wingcg::LineCut cut{2, 3};
    EXPECT_EQ(wingcg::CaretAfterCut(1, cut), 1u);
    EXPECT_EQ(wingcg::CaretAfterCut(3, cut), 2u);
    EXPECT_EQ(wingcg::CaretAfterCut(6, cut), 3u);
}

} // namespace
