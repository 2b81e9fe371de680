// SPDX-License-Identifier: MIT
// The system's texts: UTF-16 in wchar_t, which the layer holds as char16_t (Utf.h converts to and
// from the program's UTF-8).
#pragma once

#include <string>
#include <string_view>

// The same characters, as the system's and the layer's strings hold them.
inline std::u16string_view View(std::wstring_view text) {
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}
inline std::wstring Wide(std::u16string_view text) {
    return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// Lowers a UTF-8 text with the system's case mapping (CharLowerW), for the application's title.
std::string SystemLowerCase(std::string_view utf8);

// "error N (the system's text for it)", for a message that says why a call failed.
std::string SystemErrorText(unsigned long error);

// A window's text, as UTF-16.
std::wstring WindowText(void* window);
