// SPDX-License-Identifier: MIT
// The texts the application object makes: its title from the executable's path, and the error
// box's text from a failure.
//
// They are plain C++ over UTF-8 byte strings, kept apart from the window code so they can be
// checked on their own and every back end uses the same rules. The title is the executable's
// file name up to its first dot, its first character kept as it is and the rest lowered by the
// platform's case mapping (/usr/bin/wingcg gives "wingcg", /opt/CALC.TOOL.EXE gives "Calc"; on
// Windows C:\Tools\CALC.TOOL.EXE gives "Calc"). The error box shows a failure's message by the
// rule of platform/ErrorBoxText.h, which the browser edition shares.
#pragma once

#include "platform/ErrorBoxText.h"

#include <exception>
#include <string>
#include <string_view>

// Lowers the letters of a UTF-8 text the way the platform's own case mapping does.
using LowerCaseFunction = std::string (*)(std::string_view text);

// Lowers ASCII capitals only; every other byte stays.
std::string AsciiLowerCase(std::string_view text);

// exePath is the executable's full path in UTF-8, as the system reports it; separator is the
// platform's path separator. The first character stays as it is; lower lowers the rest.
std::string DefaultApplicationTitle(std::string_view exePath, char separator = '/',
                                    LowerCaseFunction lower = AsciiLowerCase);

// The error box's text for a failure (never a null one): an Exception's message, a standard
// library failure's what(), or "Unknown failure" for anything else that was thrown.
std::string FailureBoxText(std::exception_ptr failure);
