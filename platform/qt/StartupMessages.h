// SPDX-License-Identifier: MIT
// What the process says while its application object is being made.
//
// When no display answers, Qt cannot make the application object: it writes a few
// lines of its own (and the window system's libraries may add theirs), ends with advice to
// reinstall the program, which does not apply, and aborts. So from HoldStartupMessages() until
// ReleaseStartupMessages() everything written to standard error is held back. A fatal message in
// that time ends the process at once with exit code 1 and one line instead, built from what the
// program itself knows: the platforms it asked Qt to try, in order, and the display each
// was pointed at; the held output is dropped. Otherwise ReleaseStartupMessages() writes the held
// output, in order, and lets standard error through again. Should the process crash in between,
// what was held is lost. Nothing is held when warnings are made fatal (QT_FATAL_WARNINGS,
// QT_FATAL_CRITICALS): the one that stops the program must be seen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Must be called before the application object is made.
void HoldStartupMessages();
// Called once the application object exists; does nothing when nothing is held.
void ReleaseStartupMessages();

// The variables that choose and find the display, each null when not set.
struct DisplayVariables {
    const char* qtQpaPlatform;
    const char* display;
    const char* waylandDisplay;
    // Whether standard error is read as UTF-8; otherwise byte by byte, and the bytes 0x80 to
    // 0x9F are control characters too.
    bool utf8Terminal = true;
};

// The platforms Qt is to try, in order: QT_QPA_PLATFORM's names (without their options,
// in lower case) when it is set, else "wayland" then "xcb" in a Wayland session
// (XDG_SESSION_TYPE), else "xcb".
std::vector<std::string> PlatformOrder(const char* qtQpaPlatform, const char* sessionType);
// Asks Qt for that order, by setting QT_QPA_PLATFORM when it is not set. Must be called
// before the application object is made.
void AskForPlatformOrder();

// The one line (without its newline) for a fatal message while the application object is made:
// the platforms tried, each with the display it was pointed at. "No display answers" when every
// one of them needs a display.
std::string StartFailureLine(std::string_view program, const std::vector<std::string>& tried,
                             const DisplayVariables& variables);
