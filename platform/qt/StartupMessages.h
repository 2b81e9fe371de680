// SPDX-License-Identifier: MIT
// What the process says while its application object is being made.
//
// When no display answers, the toolkit cannot make the application object: it writes a few
// lines of its own (and the window system's libraries may add theirs), ends with advice to
// reinstall the program, which does not apply, and aborts. So from HoldStartupMessages() until
// ReleaseStartupMessages() everything written to standard error is held back. A fatal message in
// that time ends the process at once with exit code 1 and one line instead, which names the
// platforms the toolkit tried and the display each was pointed at; the held output is dropped.
// Otherwise ReleaseStartupMessages() writes the held output, in order, and lets standard error
// through again. Should the process crash in between, what was held is lost. Nothing is held when
// warnings are made fatal (QT_FATAL_WARNINGS, QT_FATAL_CRITICALS): the one that stops the
// program must be seen.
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
};

// The one line (without its newline) for a fatal message while the application object is made.
// pluginMessages are the toolkit's messages about its platform plugins, in order ("Could not load
// the Qt platform plugin "xcb" ..."): they tell which platforms were tried; without them,
// QT_QPA_PLATFORM tells.
std::string StartFailureLine(std::string_view program, std::string_view fatalMessage,
                             const std::vector<std::string>& pluginMessages,
                             const DisplayVariables& variables);
