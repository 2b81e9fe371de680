// SPDX-License-Identifier: MIT
// The one line that replaces the toolkit's messages when it cannot start: the cases the real
// program under a missing display (tests/e2e/test_shell.py) does not reach.
#include "platform/qt/StartupMessages.h"

#include "calc/tests/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kNoPlatform =
    "This application failed to start because no Qt platform plugin could be initialized. "
    "Reinstalling the application may fix this problem.\n\nAvailable platform plugins are: xcb.\n";

struct LineCase {
    const char* name;
    const char* fatal;
    std::vector<std::string> pluginMessages;
    DisplayVariables variables;
    const char* expected;

    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class StartFailureLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(StartFailureLineTest, NamesWhatWasTried) {
    const LineCase& c = GetParam();
    EXPECT_EQ(StartFailureLine("wingcg", c.fatal, c.pluginMessages, c.variables), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StartFailureLineTest,
    testing::Values(
        LineCase{"PluginNotInstalled",
                 kNoPlatform,
                 {R"(Could not find the Qt platform plugin "nonesuch" in "")"},
                 {"nonesuch", ":0", nullptr},
                 R"(wingcg: cannot open a window (tried the "nonesuch" platform, which is not )"
                 "installed)"},
        LineCase{
            "PlatformWithoutDisplayVariable",
            kNoPlatform,
            {"Cannot load library /x/libqeglfs.so: (libEGL.so.1: cannot open shared object)",
             R"(Could not load the Qt platform plugin "eglfs" in "" even though it was found.)"},
            {nullptr, ":0", nullptr},
            R"(wingcg: cannot open a window: no display answers (tried the "eglfs" platform))"},
        // The plugin messages can be switched off (QT_LOGGING_RULES): the variable still tells,
        // without the options and in the case the toolkit reads it.
        LineCase{"VariableTellsWithoutMessages",
                 kNoPlatform,
                 {},
                 {"XCB:fontengine=freetype;;wayland-egl", ":1", nullptr},
                 R"(wingcg: cannot open a window: no display answers (tried the "xcb" platform on )"
                 R"(DISPLAY ":1", then the "wayland-egl" platform with WAYLAND_DISPLAY not set))"},
        LineCase{"NothingTellsThePlatform",
                 kNoPlatform,
                 {},
                 {nullptr, nullptr, "wayland-0"},
                 "wingcg: cannot open a window: no display answers (tried the default platform "
                 R"(with DISPLAY not set and WAYLAND_DISPLAY "wayland-0"))"},
        LineCase{"OtherFatalMessageGivesItsFirstLine",
                 "QWidget: Must construct a QApplication before a QWidget\nsecond line",
                 {R"(Could not find the Qt platform plugin "nonesuch" in "")"},
                 {nullptr, ":0", nullptr},
                 "wingcg: cannot start: QWidget: Must construct a QApplication before a QWidget"}),
    CaseName());

} // namespace
