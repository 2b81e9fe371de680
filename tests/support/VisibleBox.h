// SPDX-License-Identifier: MIT
// Finds the message box a thread shows, for Windows tests that answer or inspect it from a second
// thread while the box's own message loop runs.
#pragma once

#include <windows.h>

#include <string>

// The visible system dialog (class #32770) among the thread's windows, or nullptr.
inline HWND VisibleBoxOf(DWORD thread) {
    HWND box = nullptr;
    EnumThreadWindows(
        thread,
        [](HWND window, LPARAM found) -> BOOL {
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (std::wstring(name) == L"#32770" && IsWindowVisible(window)) {
                *reinterpret_cast<HWND*>(found) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&box));
    return box;
}
