// SPDX-License-Identifier: MIT
#include "platform/win32/ScreenDensity.h"

#include "platform/Density.h"

namespace {

// Looks up density functions by name at run time and falls back to older calls when the function
// is missing or its call fails. UserFunction returns null for a missing export, which its callers
// test. WindowDensity falls back to MonitorDensity, that to SystemDensity, and that to the
// screen's device context. Every density returned passes through UsableDensity first.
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
        // A zero answer counts as a failure and drops to the device context below.
        if (const UINT dpi = get()) {
            return static_cast<UINT>(UsableDensity(static_cast<int>(dpi)));
        }
    }
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return static_cast<UINT>(UsableDensity(dpi));
}

UINT MonitorDensity(HMONITOR monitor) {
    // MDT_EFFECTIVE_DPI; shcore.dll is not there before Windows 8.1.
    using GetDpi = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    // The statics load the library and look up the function once. The library is not freed here,
    // so the pointer stays usable, and a failed lookup is remembered too.
    static const HMODULE shcore = LoadLibraryW(L"shcore.dll");
    static const auto get = shcore ? reinterpret_cast<GetDpi>(reinterpret_cast<void (*)()>(
                                         GetProcAddress(shcore, "GetDpiForMonitor")))
                                   : nullptr;
    UINT x = 0;
    UINT y = 0;
    if (monitor && get && SUCCEEDED(get(monitor, 0, &x, &y)) && y != 0) {
        return static_cast<UINT>(UsableDensity(static_cast<int>(y)));
    }
    return SystemDensity();
}

UINT WindowDensity(HWND window) {
    using GetDpi = UINT(WINAPI*)(HWND);
    if (const auto get = UserFunction<GetDpi>("GetDpiForWindow")) {
        if (const UINT dpi = get(window)) {
            return static_cast<UINT>(UsableDensity(static_cast<int>(dpi)));
        }
    }
    // Nearest gives a monitor even for a window lying wholly off the screen.
    return MonitorDensity(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

void AdjustFrameForDensity(RECT& rect, DWORD style, DWORD exStyle, UINT dpi) {
    using Adjust = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    if (const auto adjust = UserFunction<Adjust>("AdjustWindowRectExForDpi")) {
        if (adjust(&rect, style, FALSE, exStyle, dpi)) {
            return;
        }
    }
    // This call takes no density, so dpi has no effect on the frame here. FALSE, here and above,
    // means no menu bar is allowed for.
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}
