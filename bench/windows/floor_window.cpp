// SPDX-License-Identifier: MIT
// What the Windows edition's required parts cost on their own: the least program that has them,
// written straight against the API with nothing read or computed. It has wingcg.exe's manifest
// (version 6 common controls, density awareness), a hidden owner window shown at zero size for
// the taskbar entry, and a main window with one 宋体 label, a tab control with one tab, three
// fields on it, a button, and the first focus on the tab control. startup.py times it beside
// wingcg.exe and the bare window: wingcg.exe can come no closer to the bare window than this.
#include <windows.h>

#include <commctrl.h>

namespace {

HWND tabs = nullptr;

LRESULT CALLBACK OwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK MainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && tabs) {
            SetFocus(tabs);
            return 0;
        }
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND Child(const wchar_t* windowClass, const wchar_t* text, DWORD style, RECT r, HWND parent,
           int id, HFONT font) {
    HWND child = CreateWindowExW(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSW windowClass{};
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpfnWndProc = OwnerProcedure;
    windowClass.lpszClassName = L"FloorOwner";
    RegisterClassW(&windowClass);
    windowClass.lpfnWndProc = MainProcedure;
    windowClass.lpszClassName = L"FloorWindow";
    RegisterClassW(&windowClass);

    HWND owner = CreateWindowExW(0, L"FloorOwner", L"floor",
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 400, 300, 0,
                                 0, nullptr, nullptr, instance, nullptr);
    HWND window = CreateWindowExW(0, L"FloorWindow", L"floor",
                                  WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX |
                                      WS_MAXIMIZEBOX | WS_CLIPCHILDREN,
                                  100, 100, 680, 440, owner, nullptr, instance, nullptr);
    HDC screen = GetDC(nullptr);
    const int height = MulDiv(-12, GetDeviceCaps(screen, LOGPIXELSY), 96);
    ReleaseDC(nullptr, screen);
    HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, L"宋体");
    HFONT underlined = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, TRUE, FALSE, GB2312_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH | FF_DONTCARE, L"宋体");
    Child(L"Static", L"CG=?", 0, RECT{16, 16, 64, 29}, window, 1, font);
    HWND page = Child(WC_TABCONTROLW, L"", WS_TABSTOP | WS_CLIPCHILDREN, RECT{8, 40, 658, 370},
                      window, 2, font);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(L"重心");
    SendMessageW(page, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    for (int i = 0; i < 3; ++i) {
        HWND field = Child(L"Edit", L"", WS_TABSTOP | ES_AUTOHSCROLL,
                           RECT{100 + 100 * i, 100, 160 + 100 * i, 114}, page, 3 + i, underlined);
        SendMessageW(field, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    }
    Child(L"Button", L"退出(&X)", WS_TABSTOP, RECT{500, 380, 575, 405}, window, 6, font);
    tabs = page;

    SetWindowPos(owner, nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(window, show);
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    DeleteObject(font);
    DeleteObject(underlined);
    return static_cast<int>(message.wParam);
}
