// SPDX-License-Identifier: MIT
#include "platform/win32/PageControl.h"

#include "platform/Exceptions.h"

#include "platform/win32/Image.h"
#include "platform/win32/Text.h"

#include <commctrl.h>

namespace {

constexpr wchar_t kSheetClass[] = L"TTabSheet";

void RegisterSheetClass() {
    static const ATOM registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kSheetClass;
        return RegisterClassExW(&windowClass);
    }();
    if (!registered) {
        throw Exception("Cannot register the window class TTabSheet");
    }
}

} // namespace

TPageControl::TPageControl(const LayoutNode& node, TControl* parent, int id)
    : TControl(node, parent) {
    SetTabStop(true);
    CreateHandle(WC_TABCONTROLW, L"", WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                 id);
}

int TPageControl::AddTab(const std::wstring& title) {
    std::wstring text = title;
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    const int count = static_cast<int>(SendMessageW(Handle(), TCM_GETITEMCOUNT, 0, 0));
    return static_cast<int>(
        SendMessageW(Handle(), TCM_INSERTITEMW, count, reinterpret_cast<LPARAM>(&item)));
}

TTabSheet::TTabSheet(const LayoutNode& node, TPageControl* parent, int id)
    : TControl(node, parent) {
    RegisterSheetClass();
    parent->AddTab(WideFromUtf8(node.Text("title")));
    CreateHandle(kSheetClass, L"", WS_VISIBLE | WS_CLIPCHILDREN, id, WS_EX_CONTROLPARENT);
}

void TTabSheet::Layout(const LayoutContext&) {
    // The page fills the display area of its tab control, whatever the layout says.
    RECT area{};
    GetClientRect(Parent()->Handle(), &area);
    SendMessageW(Parent()->Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    SetWindowPos(Handle(), nullptr, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(Handle(), nullptr, FALSE);
}

void TTabSheet::PaintBackground(HDC dc, const RECT& area) {
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    for (const TImage* image : images_) {
        image->Paint(dc, area);
    }
}

LRESULT TTabSheet::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(Handle(), &paint);
        PaintBackground(dc, paint.rcPaint);
        EndPaint(Handle(), &paint);
        return 0;
    }
    case WM_PRINTCLIENT: {
        RECT client{};
        GetClientRect(Handle(), &client);
        PaintBackground(reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    default:
        return TControl::HandleMessage(message, wParam, lParam);
    }
}
