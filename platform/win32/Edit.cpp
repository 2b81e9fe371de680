// SPDX-License-Identifier: MIT
#include "platform/win32/Edit.h"

#include "platform/Exceptions.h"

#include "platform/win32/Accessibility.h"
#include "platform/win32/Text.h"

#include <algorithm>

namespace {

bool IsControlCharacter(wchar_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

// The clipboard's text up to its first control character.
std::wstring ClipboardLine(HWND owner) {
    std::wstring text;
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner)) {
        return text;
    }
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            const size_t limit = GlobalSize(data) / sizeof(wchar_t);
            const wchar_t* end = std::find_if(chars, chars + limit, IsControlCharacter);
            text.assign(chars, end);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

} // namespace

TEdit::TEdit(const LayoutNode& node, TControl* parent, int id, const LayoutContext& context)
    : TControl(node, parent) {
    SetTabStop(true);
    DWORD style = WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
    if (node.Bool("frame", true)) {
        style |= WS_BORDER;
    }
    CreateHandle(context, L"Edit", WideFromUtf8(node.Text("text")), style, id);
    accessibleName_ = WideFromUtf8(node.Text("accessibleName"));
}

std::string TEdit::Text() const {
    return Utf8FromWide(WindowText(Handle()));
}

void TEdit::Layout(const LayoutContext& context) {
    TControl::Layout(context);
    color_ = TextColor(context);
    // The text starts at the field's left edge, as the layout places it; a new font brings the
    // default margins back.
    SendMessageW(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 0));
}

void TEdit::Notified(WORD code) {
    if (code == EN_CHANGE) {
        Dispatch(this, OnChange);
    }
}

HBRUSH TEdit::ControlColor(HDC dc) {
    SetTextColor(dc, color_);
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return GetSysColorBrush(COLOR_WINDOW);
}

void TEdit::FocusedByKeyboard() {
    SetFocus(Handle());
    SendMessageW(Handle(), EM_SETSEL, 0, -1);
}

bool TEdit::Blocked() const {
    return !IsWindowEnabled(GetAncestor(Handle(), GA_ROOT));
}

void TEdit::Paste() {
    const std::wstring line = ClipboardLine(Handle());
    SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(line.c_str()));
}

LRESULT TEdit::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CHAR:
        if (Blocked()) {
            return 0;
        }
        if (wParam == 0x16) { // Ctrl+V
            Paste();
            return 0;
        }
        if (wParam == L'\r' || wParam == L'\n' || wParam == 0x1b) {
            return 0; // Enter and Escape do nothing in a field
        }
        break;
    case WM_KEYDOWN:
        if (wParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0) {
            if (!Blocked()) {
                Paste();
            }
            return 0;
        }
        if (wParam == VK_DELETE && Blocked()) {
            return 0;
        }
        break;
    case WM_PASTE:
        if (!Blocked()) {
            Paste();
        }
        return 0;
    case WM_GETOBJECT:
        if (!accessibleName_.empty()) {
            if (const LRESULT object =
                    AnswerAccessibleObject(Handle(), accessibleName_, wParam, lParam)) {
                return object;
            }
        }
        break;
    case WM_SETTEXT:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case EM_REPLACESEL:
        if (Blocked()) {
            return 0;
        }
        break;
    default:
        break;
    }
    return TControl::HandleMessage(message, wParam, lParam);
}
