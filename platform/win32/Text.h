// SPDX-License-Identifier: MIT
// Conversions between the program's UTF-8 texts and the system's UTF-16 ones.
#pragma once

#include <string>
#include <string_view>

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// Lowers a UTF-8 text with the system's case mapping (CharLowerW), for the application's title.
std::string SystemLowerCase(std::string_view utf8);

// A window's text, as UTF-16.
std::wstring WindowText(void* window);
