// SPDX-License-Identifier: MIT
// The application title rule, the error box's text rule, and the text each kind of failure shows.
#include "platform/AppText.h"

#include "platform/Exceptions.h"

#include "calc/tests/CaseName.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace {

// Runs three text functions over tables of cases: one makes a title from a program path, one
// finishes a message for the error box, one turns a captured exception into the box's text. A row
// holds a case name, an input and the exact text expected. The row type is the fixture's
// parameter, a single TEST_P body makes the comparison, and the instantiation below it supplies
// the rows. The cases share no state, so they can run in any order.
struct TextCase {
    // Labels the case. GoogleTest accepts just ASCII letters, digits and underscores in a
    // parameter name, and no duplicates within one list.
    const char* name;
    const char* input;
    const char* expected;
};

class TitleTest : public testing::TestWithParam<TextCase> {};

TEST_P(TitleTest, FollowsTheFileName) {
    // No separator is passed, so these rows also pin the default, which is the forward slash.
    EXPECT_EQ(DefaultApplicationTitle(GetParam().input), GetParam().expected);
}

// "/Tools/CALC.TOOL.EXE" is reduced to "CALC.TOOL.EXE", cut at its first dot to "CALC", then
// lowered after the first character to "Calc". A name that begins with the dot leaves an empty
// title.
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
    CaseName());

// The same rule over Windows paths: a backslash separates the folders, and "/" is no separator.
class WindowsTitleTest : public testing::TestWithParam<TextCase> {};

TEST_P(WindowsTitleTest, FollowsTheFileName) {
    EXPECT_EQ(DefaultApplicationTitle(GetParam().input, '\\'), GetParam().expected);
}

// With the backslash as separator, "C:\a/B.exe" leaves the name "a/B", which becomes "a/b". In
// "ÄÖB" the default lowering changes the B and leaves the Ö alone.
INSTANTIATE_TEST_SUITE_P(
    Paths, WindowsTitleTest,
    testing::Values(TextCase{"CutAtFirstDot", "C:\\Tools\\CALC.TOOL.EXE", "Calc"},
                    TextCase{"PlainName", "D:\\apps\\mytool.exe", "mytool"},
                    TextCase{"DotInDirectoryDoesNotCount", "C:\\my.dir\\APP.EXE", "App"},
                    TextCase{"SpacesKept", "D:\\bin\\Area Calc.Exe", "Area calc"},
                    TextCase{"OnlyAnExtension", "C:\\x\\.exe", ""},
                    TextCase{"SlashIsPartOfTheName", "C:\\a/B.exe", "a/b"},
                    TextCase{"FirstCharacterKeptWhole", "C:\\x\\ÄÖB.EXE", "ÄÖb"}),
    CaseName());

// The platform's own case mapping lowers everything after the first character.
TEST(TitleLowering, UsesTheGivenMapping) {
    // The brackets make visible what reaches the mapping: one call with the whole remainder,
    // rather than a call per character.
    const auto upper = [](std::string_view text) { return "<" + std::string(text) + ">"; };
    // The three escaped bytes are one UTF-8 character, so the split must fall after the third
    // byte, and the extension is gone before the mapping runs. A hex escape swallows any hex
    // digits after it; X and < end it here.
    EXPECT_EQ(DefaultApplicationTitle("/bin/\xE9\x87\x8DXY.z", '/', upper), "\xE9\x87\x8D<XY>");
}

class ErrorBoxTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(ErrorBoxTextTest, AddsAFullStopOnlyAfterTextThatNeedsOne) {
    EXPECT_EQ(ErrorBoxText(GetParam().input), GetParam().expected);
}

// The endings left alone here have codes no higher than the full stop's; from the slash upwards a
// stop is added, even after a question mark. The Chinese row needs its last byte compared as
// unsigned, since a negative value would count as a low code.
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
    CaseName());

struct FailureCase {
    const char* name;
    // An exception_ptr keeps the thrown object with its own type, so one table can hold class
    // exceptions and a plain int.
    std::exception_ptr failure;
    const char* expected;
};

class ErrorBoxForFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(ErrorBoxForFailureTest, ShowsTheFailuresOwnMessage) {
    EXPECT_EQ(FailureBoxText(GetParam().failure), GetParam().expected);
}

// Messages pass through the full stop rule as well, so "Stopped." gains no second one. The int
// carries no message and gets the fallback text. The bad_alloc row depends on the standard
// library, which chooses what() itself.
INSTANTIATE_TEST_SUITE_P(
    Failures, ErrorBoxForFailureTest,
    testing::Values(
        FailureCase{"DivisionByZero", std::make_exception_ptr(EZeroDivide()),
                    "Floating point division by zero."},
        FailureCase{"SilentAbort", std::make_exception_ptr(EAbort()), "Operation aborted."},
        FailureCase{"MessageEndingInAFullStop", std::make_exception_ptr(Exception("Stopped.")),
                    "Stopped."},
        FailureCase{"MissingResource", std::make_exception_ptr(EResNotFound::ForResource("TFORM2")),
                    "Resource TFORM2 not found."},
        FailureCase{"StandardLibrary", std::make_exception_ptr(std::out_of_range("out of range")),
                    "out of range."},
        FailureCase{"OutOfMemory", std::make_exception_ptr(std::bad_alloc()), "std::bad_alloc."},
        FailureCase{"NotAnExceptionClass", std::make_exception_ptr(42), "Unknown failure."}),
    CaseName());

} // namespace
