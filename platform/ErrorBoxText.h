// SPDX-License-Identifier: MIT
// The error box's text for a failure's message, the same on the desktop and in the browser (the
// browser edition compiles this file into its WebAssembly module).
//
// The message is shown as it is, with a full stop appended when its last character, taken as its
// UTF-8 bytes, sorts after "." (every letter, digit and non-ASCII character does, as do "/", ":"
// and "?"; spaces, parentheses, commas, "-" and "." itself do not). An empty message stays empty.
#pragma once

#include <string>
#include <string_view>

std::string ErrorBoxText(std::string_view message);
