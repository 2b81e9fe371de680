// SPDX-License-Identifier: MIT
#include "platform/win32/PageControl.h"

#include "platform/Exceptions.h"

#include "platform/win32/Image.h"
#include "platform/win32/Text.h"

#include <commctrl.h>

namespace {

// Builds a tab control and the page windows laid over it. A page's constructor registers the page
// window class, adds a tab to its parent and then creates its own window, so the parent's window
// must exist first. A page takes its rectangle from the parent's client area less the tab row.
// WM_PAINT and WM_PRINTCLIENT both draw through PaintBackground.
constexpr wchar_t kSheetClass[] = L"TTabSheet";

void RegisterSheetClass() {
    // The static runs the registration once per process. A zero result is kept too, so after a
    // failure each later call throws as well.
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

WinPageControl::WinPageControl(const wingcg::LayoutNode& node, WinControl* parent, TObject& owner,
                               int id, const LayoutContext& context)
    : WinControl(node, parent, owner) {
    SetTabStop(true);
    CreateHandle(context, WC_TABCONTROLW, L"",
                 WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, id);
}

int WinPageControl::AddTab(const std::wstring& title) {
    // TCITEMW takes a pointer to writable text, hence the copy of the const title.
    std::wstring text = title;
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    // Inserting at the current count appends: with two tabs present, the new one gets index 2.
    const int count = static_cast<int>(SendMessageW(Handle(), TCM_GETITEMCOUNT, 0, 0));
    return static_cast<int>(
        SendMessageW(Handle(), TCM_INSERTITEMW, count, reinterpret_cast<LPARAM>(&item)));
}

WinTabSheet::WinTabSheet(const wingcg::LayoutNode& node, WinPageControl* parent, TObject& owner,
                         int id, const LayoutContext& context)
    : WinControl(node, parent, owner) {
    RegisterSheetClass();
    parent->AddTab(WideFromUtf8(node.Text("title")));
    CreateHandle(context, kSheetClass, L"", WS_VISIBLE | WS_CLIPCHILDREN, id, WS_EX_CONTROLPARENT);
}

RECT WinTabSheet::PlacedBounds(const LayoutContext&) const {
    // The tab control has its place and font by now (see WinForm).
    RECT area{};
    GetClientRect(Parent()->Handle(), &area);
    // FALSE turns the control's rectangle into its display area. The client rectangle starts at
    // 0,0, so the result is already in the coordinates a child window is placed by.
    SendMessageW(Parent()->Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    return area;
}

void WinTabSheet::Layout(const LayoutContext& context) {
    MoveTo(PlacedBounds(context));
}

void WinTabSheet::PaintBackground(HDC dc, const RECT& area) {
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    for (const WinImage* image : images_) {
        image->Paint(dc, area);
    }
}

LRESULT WinTabSheet::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // Claims the erasing as done, since WM_PAINT fills the background itself; erasing first
        // would flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(Handle(), &paint);
        PaintBackground(dc, paint.rcPaint);
        EndPaint(Handle(), &paint);
        return 0;
    }
    case WM_PRINTCLIENT: {
        // This message brings a device context in wParam but no update rectangle, so the whole
        // client area is drawn.
        RECT client{};
        GetClientRect(Handle(), &client);
        PaintBackground(reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    default:
        return WinControl::HandleMessage(message, wParam, lParam);
    }
}
