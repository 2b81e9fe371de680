// The application title rule and the error box's text rule.
#include "platform/AppText.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    const char* name;
    const char* input;
    const char* expected;
};

std::string CaseName(const testing::TestParamInfo<TextCase>& info) {
    return info.param.name;
}

class TitleTest : public testing::TestWithParam<TextCase> {};

TEST_P(TitleTest, FollowsTheFileName) {
    EXPECT_EQ(DefaultApplicationTitle(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, TitleTest,
    testing::Values(TextCase{"CutAtFirstDot", "/Tools/CALC.TOOL.EXE", "Calc"},
                    TextCase{"PlainName", "/apps/mytool.exe", "mytool"},
                    TextCase{"DotInDirectoryDoesNotCount", "/my.dir/APP.EXE", "App"},
                    TextCase{"SpacesKept", "/bin/Area Calc.Exe", "Area calc"},
                    TextCase{"OnlyAnExtension", "/tmp/.exe", ""},
                    TextCase{"NoDirectory", "WINGCG", "Wingcg"},
                    TextCase{"InstalledProgram", "/usr/bin/wingcg", "wingcg"},
                    TextCase{"FirstByteKeepsItsCase", "/opt/x/ABC", "Abc"},
                    TextCase{"NonAsciiPassesUnchanged", "/opt/重心TOOL.bin", "重心tool"},
                    TextCase{"EmptyPath", "", ""}),
    CaseName);

class ErrorBoxTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(ErrorBoxTextTest, AddsAFullStopOnlyAfterTextThatNeedsOne) {
    EXPECT_EQ(ErrorBoxText(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxTextTest,
    testing::Values(
        TextCase{"Empty", "", ""},
        TextCase{"DivisionFailure", "Floating point division by zero",
                 "Floating point division by zero."},
        TextCase{"EndsInFullStop", "Done.", "Done."},
        TextCase{"EndsInParenthesis", "Failed (twice)", "Failed (twice)"},
        TextCase{"EndsInSpace", "Failed ", "Failed "}, TextCase{"EndsInPercent", "50%", "50%"},
        TextCase{"EndsInComma", "a,", "a,"}, TextCase{"EndsInHyphen", "a-", "a-"},
        TextCase{"EndsInQuestionMark", "Why?", "Why?."}, TextCase{"EndsInColon", "Note:", "Note:."},
        TextCase{"EndsInDigit", "Code 7", "Code 7."}, TextCase{"EndsInSlash", "a/", "a/."},
        TextCase{"EndsInChinese", "除以零", "除以零."},
        TextCase{"EndsInControlCharacter", "line\n", "line\n"}),
    CaseName);

} // namespace
