// SPDX-License-Identifier: MIT
// The texts the application object makes: its title from the executable's path, and the error
// box's text from a failure.
//
// They are plain C++ over UTF-8 byte strings, kept apart from the window code so they can be
// checked on their own. The title is the executable's file name up to its first dot, its first
// byte kept as it is and every later ASCII capital made small (/usr/bin/wingcg gives "wingcg",
// /opt/CALC.TOOL.EXE gives "Calc"). The error box shows a failure's message, with a full stop
// appended when the message's last character, taken as its UTF-8 bytes, sorts after "." (every
// letter, digit and non-ASCII character does, as do "/", ":" and "?"; spaces, parentheses,
// commas, "-" and "." itself do not).
#pragma once

#include <exception>
#include <string>
#include <string_view>

// exePath is the executable's full path, e.g. as the toolkit reports it.
std::string DefaultApplicationTitle(std::string_view exePath);

std::string ErrorBoxText(std::string_view message);

// The error box's text for a failure (never a null one): an Exception's message, a standard
// library failure's what(), or "Unknown failure" for anything else that was thrown.
std::string FailureBoxText(std::exception_ptr failure);
