// SPDX-License-Identifier: MIT
#include "platform/win32/Label.h"

#include "platform/win32/Text.h"

namespace {

constexpr UINT kTextFormat = DT_LEFT | DT_TOP | DT_SINGLELINE;

} // namespace

WinLabel::WinLabel(const wingcg::LayoutNode& node, WinControl* parent, TObject& owner, int id,
                   const LayoutContext& context)
    : WinControl(node, parent, owner), caption_(node.Text("Caption")),
      transparent_(node.Bool("Transparent", false)), autoSize_(node.Bool("AutoSize", true)) {
    CreateHandle(context, L"Static", WideFromUtf8(caption_), WS_VISIBLE | SS_LEFT, id);
    if (!node.Bool("enabled", true)) {
        EnableWindow(Handle(), FALSE);
    }
}

void WinLabel::SetCaption(const std::string& utf8) {
    // The window's text is the caption; setting it resizes and repaints the label (WM_SETTEXT).
    SetWindowTextW(Handle(), WideFromUtf8(utf8).c_str());
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, Handle(), OBJID_CLIENT, CHILDID_SELF);
}

RECT WinLabel::PlacedBounds(const LayoutContext& context) const {
    RECT r = ScaledBounds(context);
    const HFONT font = FontHandle(context);
    if (autoSize_ && font && context.measuringDc) {
        const SIZE size = CaptionSize(context.measuringDc, font);
        r.right = r.left + size.cx;
        r.bottom = r.top + size.cy;
    }
    return r;
}

void WinLabel::Layout(const LayoutContext& context) {
    font_ = FontHandle(context);
    color_ = TextColor(context);
    MoveTo(PlacedBounds(context));
    // The label paints itself (Paint); the font is set for those who ask the window for it.
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
}

SIZE WinLabel::CaptionSize(HDC dc, HFONT font) const {
    const HGDIOBJ old = SelectObject(dc, font);
    const std::wstring text = WideFromUtf8(caption_);
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, kTextFormat | DT_CALCRECT);
    if (text.empty()) {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        r.bottom = metrics.tmHeight;
    }
    SelectObject(dc, old);
    return SIZE{r.right, r.bottom};
}

void WinLabel::AdjustBounds() {
    if (!autoSize_ || !font_) {
        return;
    }
    const HDC dc = GetDC(Handle());
    const SIZE size = CaptionSize(dc, font_);
    ReleaseDC(Handle(), dc);
    // Moving the edge repaints what the old rectangle covered in the container.
    SetWindowPos(Handle(), nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WinLabel::Paint(HDC target) {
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
        SetTextColor(dc, TextColorNow(color_));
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

LRESULT WinLabel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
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
        // The window keeps it as every window does: the system's static control would paint it
        // at once with its parent's default brush, a grey flash before the label's own paint.
        const LRESULT result = DefWindowProcW(Handle(), message, wParam, lParam);
        caption_ = Utf8FromWide(WindowText(Handle()));
        AdjustBounds();
        InvalidateRect(Handle(), nullptr, FALSE);
        return result;
    }
    case WM_ENABLE:
        InvalidateRect(Handle(), nullptr, FALSE);
        return Default(message, wParam, lParam);
    default:
        return WinControl::HandleMessage(message, wParam, lParam);
    }
}
