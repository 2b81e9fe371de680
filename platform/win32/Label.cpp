// SPDX-License-Identifier: MIT
#include "platform/win32/Label.h"

#include "platform/Exceptions.h"

#include "platform/win32/Text.h"

namespace {

constexpr UINT kTextFormat = DT_LEFT | DT_TOP | DT_SINGLELINE;

} // namespace

TLabel::TLabel(const LayoutNode& node, TControl* parent, int id)
    : TControl(node, parent), caption_(node.Text("Caption")),
      transparent_(node.Bool("Transparent", false)), autoSize_(node.Bool("AutoSize", true)) {
    CreateHandle(L"Static", WideFromUtf8(caption_), WS_VISIBLE | SS_LEFT, id);
    if (!node.Bool("enabled", true)) {
        EnableWindow(Handle(), FALSE);
    }
}

void TLabel::SetCaption(const std::string& utf8) {
    if (utf8 == caption_) {
        return;
    }
    // The window's text is the caption; setting it resizes and repaints the label (WM_SETTEXT).
    SetWindowTextW(Handle(), WideFromUtf8(utf8).c_str());
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, Handle(), OBJID_CLIENT, CHILDID_SELF);
}

void TLabel::Layout(const LayoutContext& context) {
    font_ = FontHandle(context);
    color_ = TextColor(context);
    // One move to the place and size the label ends with: each move of a window costs a round
    // trip to the window system.
    RECT r = ScaledBounds(context);
    if (autoSize_ && font_) {
        const SIZE size = CaptionSize();
        r.right = r.left + size.cx;
        r.bottom = r.top + size.cy;
    }
    SetWindowPos(Handle(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // The label paints itself (Paint) and is invalidated below; the font is set for those who
    // ask the window for it.
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    InvalidateRect(Handle(), nullptr, FALSE);
}

SIZE TLabel::CaptionSize() const {
    const HDC dc = GetDC(Handle());
    const HGDIOBJ old = SelectObject(dc, font_);
    const std::wstring text = WideFromUtf8(caption_);
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, kTextFormat | DT_CALCRECT);
    if (text.empty()) {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        r.bottom = metrics.tmHeight;
    }
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    return SIZE{r.right, r.bottom};
}

void TLabel::AdjustBounds() {
    if (!autoSize_ || !font_) {
        return;
    }
    const SIZE size = CaptionSize();
    // Moving the edge repaints what the old rectangle covered in the container.
    SetWindowPos(Handle(), nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TLabel::Paint(HDC target) {
    RECT client{};
    GetClientRect(Handle(), &client);
    if (client.right <= 0 || client.bottom <= 0) {
        return;
    }
    // Drawn off screen and copied at once: the background and the text never show apart.
    const HDC dc = CreateCompatibleDC(target);
    const HBITMAP bitmap = CreateCompatibleBitmap(target, client.right, client.bottom);
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    if (transparent_ && Parent()) {
        POINT origin{0, 0};
        MapWindowPoints(Handle(), Parent()->ClientHandle(), &origin, 1);
        SetViewportOrgEx(dc, -origin.x, -origin.y, nullptr);
        const RECT area{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
        Parent()->PaintBackground(dc, area);
        SetViewportOrgEx(dc, 0, 0, nullptr);
    } else {
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    }
    const HGDIOBJ oldFont = SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    std::wstring text = WideFromUtf8(caption_);
    const int length = static_cast<int>(text.size());
    if (IsWindowEnabled(Handle())) {
        SetTextColor(dc, color_);
        DrawTextW(dc, text.data(), length, &client, kTextFormat);
    } else {
        RECT shifted = client;
        OffsetRect(&shifted, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextW(dc, text.data(), length, &shifted, kTextFormat);
        SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
        DrawTextW(dc, text.data(), length, &client, kTextFormat);
    }
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

LRESULT TLabel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(Handle(), &paint);
        Paint(dc);
        EndPaint(Handle(), &paint);
        return 0;
    }
    case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_SETTEXT: {
        // Text set from outside (an accessibility client, a test driver) is the caption too.
        const LRESULT result = Default(message, wParam, lParam);
        caption_ = Utf8FromWide(WindowText(Handle()));
        AdjustBounds();
        InvalidateRect(Handle(), nullptr, FALSE);
        return result;
    }
    case WM_ENABLE:
        InvalidateRect(Handle(), nullptr, FALSE);
        return Default(message, wParam, lParam);
    default:
        return TControl::HandleMessage(message, wParam, lParam);
    }
}
