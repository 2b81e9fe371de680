// SPDX-License-Identifier: MIT
// The platforms the program asks the toolkit to try, and the one line that replaces the
// toolkit's messages when none of them opens: the cases the real program under a missing display
// (tests/e2e/test_shell.py) does not reach.
#include "platform/qt/StartupMessages.h"

#include "calc/tests/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct OrderCase {
    const char* name;
    const char* qtQpaPlatform;
    const char* sessionType;
    std::vector<std::string> expected;
};

class PlatformOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(PlatformOrderTest, FollowsTheVariableElseTheSession) {
    const OrderCase& c = GetParam();
    EXPECT_EQ(PlatformOrder(c.qtQpaPlatform, c.sessionType), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, PlatformOrderTest,
    testing::Values(
        OrderCase{"NothingSet", nullptr, nullptr, {"xcb"}},
        OrderCase{"X11Session", nullptr, "x11", {"xcb"}},
        OrderCase{"WaylandSession", nullptr, "wayland", {"wayland", "xcb"}},
        OrderCase{"EmptyVariableIsUnset", "", "wayland", {"wayland", "xcb"}},
        // Names without their options, in the case the toolkit reads them; empty entries go.
        OrderCase{"VariableWins",
                  "XCB:fontengine=freetype;;wayland-egl",
                  "wayland",
                  {"xcb", "wayland-egl"}}),
    CaseName());

struct LineCase {
    const char* name;
    std::vector<std::string> tried;
    DisplayVariables variables;
    const char* expected;
};

class StartFailureLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(StartFailureLineTest, NamesWhatWasTried) {
    const LineCase& c = GetParam();
    EXPECT_EQ(StartFailureLine("wingcg", c.tried, c.variables), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StartFailureLineTest,
    testing::Values(
        LineCase{"PlatformWithoutADisplay",
                 {"nonesuch"},
                 {"nonesuch", ":0", nullptr},
                 R"(wingcg: cannot open a window (tried the "nonesuch" platform))"},
        LineCase{"DisplaysInOrder",
                 {"xcb", "wayland-egl"},
                 {"XCB;wayland-egl", ":1", nullptr},
                 R"(wingcg: cannot open a window: no display answers (tried the "xcb" platform on )"
                 R"(DISPLAY ":1", then the "wayland-egl" platform with WAYLAND_DISPLAY not set))"},
        LineCase{"WaylandSession",
                 {"wayland", "xcb"},
                 {nullptr, nullptr, "wayland-0"},
                 R"(wingcg: cannot open a window: no display answers (tried the "wayland" )"
                 R"(platform on WAYLAND_DISPLAY "wayland-0", then the "xcb" platform with DISPLAY )"
                 "not set)"},
        // Values from outside are shown escaped, so that the line stays one line.
        LineCase{"ControlCharactersEscaped",
                 {"xcb"},
                 {nullptr, "bad\nline\t\x1b\"\\\u0085", nullptr},
                 R"(wingcg: cannot open a window: no display answers (tried the "xcb" platform on )"
                 R"(DISPLAY "bad\nline\t\x1b\"\\\u0085"))"},
        // Read byte by byte (LC_ALL=C), the bytes 0x80 to 0x9F are C1 controls: 0x9b is CSI.
        LineCase{"SingleByteTerminalC1Escaped",
                 {"xcb"},
                 {nullptr,
                  "a\x9b"
                  "31mb\x85\xe9",
                  nullptr, false},
                 "wingcg: cannot open a window: no display answers (tried the \"xcb\" platform "
                 "on DISPLAY \"a\\x9b31mb\\x85\xe9\")"},
        LineCase{"PlatformNameEscaped",
                 {"odd\rname"},
                 {"odd\rname", nullptr, nullptr},
                 R"(wingcg: cannot open a window (tried the "odd\rname" platform))"},
        // "No display answers" only when every platform tried needs one.
        LineCase{"DisplayThenOther",
                 {"xcb", "eglfs"},
                 {"xcb;eglfs", ":0", nullptr},
                 R"(wingcg: cannot open a window (tried the "xcb" platform on DISPLAY ":0", then )"
                 R"(the "eglfs" platform))"}),
    CaseName());

} // namespace
