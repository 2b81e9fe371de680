// The two texts the application object derives by rule: its title and the error box's text.
//
// Both are pure byte-string functions over UTF-8, kept apart from the window code so they can be
// checked on their own. The title is the executable's file name up to its first dot, with the
// letters after the first one in lower case (/usr/bin/wingcg gives "wingcg", /opt/CALC.TOOL.EXE
// gives "Calc"). The error box shows a failure's message with a full stop added when the message
// ends in a letter, digit, "?", ":" or any non-ASCII character.
#pragma once

#include <string>
#include <string_view>

// exePath is the executable's full path as the system reports it (/proc/self/exe on Linux).
std::string DefaultApplicationTitle(std::string_view exePath);

std::string ErrorBoxText(std::string_view message);
