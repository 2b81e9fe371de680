// SPDX-License-Identifier: MIT
#include "platform/win32/Text.h"

#include "platform/Utf.h"

#include <windows.h>

// Converts between UTF-8 and the system's UTF-16 and wraps Windows text calls so that they return
// standard strings. The conversions reinterpret wchar_t as char16_t, which is why the sizes must
// match.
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
    // The extra character is room for the terminator: a text of 4 gets a buffer of 5, and the
    // resize then cuts it to the count copied.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(handle)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(handle, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::string SystemErrorText(unsigned long error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length != 0 && text ? std::wstring(text, length) : std::wstring();
    // The system allocated this buffer, so it is freed here once copied; LocalFree accepts null
    // after a failure.
    LocalFree(text);
    // System messages end in a full stop and a line break, which would look wrong inside the
    // brackets.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.')) {
        message.pop_back();
    }
    return "error " + std::to_string(error) +
           (message.empty() ? std::string() : " (" + Utf8FromWide(message) + ")");
}
