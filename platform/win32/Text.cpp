// SPDX-License-Identifier: MIT
#include "platform/win32/Text.h"

#include "platform/Utf.h"

#include <windows.h>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the system's characters are UTF-16 units");

std::wstring WideFromUtf8(std::string_view utf8) {
    return Wide(wingcg::Utf16FromUtf8(utf8));
}

std::string Utf8FromWide(std::wstring_view wide) {
    return wingcg::Utf8FromUtf16(View(wide));
}

std::string SystemLowerCase(std::string_view utf8) {
    std::wstring wide = WideFromUtf8(utf8);
    if (!wide.empty()) {
        CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    }
    return Utf8FromWide(wide);
}

std::wstring WindowText(void* window) {
    const HWND handle = static_cast<HWND>(window);
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(handle)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(handle, text.data(), static_cast<int>(text.size()))));
    return text;
}
