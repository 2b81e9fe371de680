// SPDX-License-Identifier: MIT
#include "platform/win32/ScreenDensity.h"

namespace {

template <class Function> Function UserFunction(const char* name) {
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Function>(
                        reinterpret_cast<void (*)()>(GetProcAddress(user32, name)))
                  : nullptr;
}

} // namespace

void RequestPerMonitorDensity() {
    using SetContext = BOOL(WINAPI*)(HANDLE);
    if (const auto set = UserFunction<SetContext>("SetProcessDpiAwarenessContext")) {
        // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
        set(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)));
    }
}

UINT SystemDensity() {
    using GetDpi = UINT(WINAPI*)();
    if (const auto get = UserFunction<GetDpi>("GetDpiForSystem")) {
        if (const UINT dpi = get()) {
            return dpi;
        }
    }
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

void AdjustFrameForDensity(RECT& rect, DWORD style, DWORD exStyle, UINT dpi) {
    using Adjust = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    if (const auto adjust = UserFunction<Adjust>("AdjustWindowRectExForDpi")) {
        if (adjust(&rect, style, FALSE, exStyle, dpi)) {
            return;
        }
    }
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}
