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

TPageControl::TPageControl(const LayoutNode& node, TControl* parent, int id,
                           const LayoutContext& context)
    : TControl(node, parent) {
    SetTabStop(true);
    CreateHandle(context, WC_TABCONTROLW, L"",
                 WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, id);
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

TTabSheet::TTabSheet(const LayoutNode& node, TPageControl* parent, int id,
                     const LayoutContext& context)
    : TControl(node, parent) {
    RegisterSheetClass();
    parent->AddTab(WideFromUtf8(node.Text("title")));
    CreateHandle(context, kSheetClass, L"", WS_VISIBLE | WS_CLIPCHILDREN, id, WS_EX_CONTROLPARENT);
}

RECT TTabSheet::PlacedBounds(const LayoutContext&) const {
    // The tab control has its place and font by now (see TForm).
    RECT area{};
    GetClientRect(Parent()->Handle(), &area);
    SendMessageW(Parent()->Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    return area;
}

void TTabSheet::Layout(const LayoutContext& context) {
    MoveTo(PlacedBounds(context));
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
