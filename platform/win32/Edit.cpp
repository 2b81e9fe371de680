// SPDX-License-Identifier: MIT
#include "platform/win32/Edit.h"

#include "platform/Edit.h"
#include "platform/OneLineText.h"
#include "platform/win32/Accessibility.h"
#include "platform/win32/Text.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace {

constexpr std::size_t kMaxLength = TEdit::kMaxLength;

// What came in, as the layer's rule keeps it (platform/OneLineText.h): up to its first control
// character, and no more than `room` characters. Only that much of it is read (up to its
// terminating NUL at the latest), so a megabyte costs no more than a short text; a null text
// reads as empty.
std::wstring FirstLine(const wchar_t* text, std::size_t room) {
    std::size_t length = 0;
    while (text != nullptr && length < room && text[length] != L'\0') {
        ++length;
    }
    std::wstring line(text != nullptr ? text : L"", length);
    const wingcg::LineCut cut = wingcg::CutToFirstLine(u"", View(line));
    line.erase(cut.at, cut.count);
    return line;
}

// The clipboard's text up to its first control character, no longer than a field holds; nothing
// when the clipboard holds no text or another program keeps it open.
std::optional<std::wstring> ClipboardLine(HWND owner) {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner)) {
        return std::nullopt;
    }
    std::optional<std::wstring> line;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            const std::size_t size = GlobalSize(data) / sizeof(wchar_t);
            line = FirstLine(chars, std::min(size, kMaxLength));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return line;
}

} // namespace

WinEdit::WinEdit(const wingcg::LayoutNode& node, WinControl* parent, TEdit& owner, int id,
                 const LayoutContext& context)
    : WinControl(node, parent, owner), edit_(owner) {
    SetTabStop(true);
    DWORD style = WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
    if (node.Bool("frame", true)) {
        style |= WS_BORDER;
    }
    // The component has kept what the rule keeps of the stored text.
    CreateHandle(context, L"Edit", Wide(edit_.ReportedText()), style, id);
    // Typing stops where every other way in is cut (the system's default differs among versions).
    Default(EM_SETLIMITTEXT, kMaxLength, 0);
    accessibleName_ = WideFromUtf8(node.Text("accessibleName"));
}

std::u16string WinEdit::Text() const {
    return std::u16string(View(WindowText(Handle())));
}

void WinEdit::SetText(std::u16string_view text) {
    // Past the checks of HandleMessage: code sets the text even while a box is open.
    const std::wstring wide = Wide(text);
    quiet_ = true;
    Default(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    quiet_ = false;
    edit_.TextChanged();
}

void WinEdit::Layout(const LayoutContext& context) {
    WinControl::Layout(context);
    color_ = TextColor(context);
    // The text starts at the field's left edge, as the layout places it; a new font brings the
    // default margins back.
    SendMessageW(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 0));
}

void WinEdit::Notified(WORD code) {
    // EN_CHANGE is the last step of a change; at EN_UPDATE the system's edit is still in the
    // middle of it, so the text is looked at here only.
    if (code == EN_CHANGE && !quiet_) {
        TextChanged();
    }
}

// The messages that carry text in are cut before the system's edit sees them (HandleMessage);
// any other way in (a character in WM_UNICHAR, an input method's composition, a drop, whatever
// comes next) is caught here, once the edit has taken the text: it is cut against the text last
// reported and put back before the component hears of it, so that OnChange never sees an uncut
// text.
void WinEdit::TextChanged() {
    if (edit_.Peer() != static_cast<wingcg::ControlPeer*>(this)) {
        return; // still being made: the component reports nothing before it has its field
    }
    const std::wstring now = WindowText(Handle());
    const std::u16string& reported = edit_.ReportedText();
    if (View(now) == reported) {
        return; // no change, or one cut back to the text there was
    }
    DWORD from = 0;
    DWORD to = 0;
    Default(EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    std::size_t caret = to;
    std::u16string kept;
    if (Blocked()) {
        kept = reported;
        caret = std::min(caret, kept.size());
    } else {
        kept = TEdit::KeptText(reported, View(now), &caret);
    }
    if (kept != View(now)) {
        const std::wstring wide = Wide(kept);
        quiet_ = true;
        Default(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
        Default(EM_SETSEL, caret, static_cast<LPARAM>(caret));
        quiet_ = false;
    }
    edit_.TextChanged();
}

HBRUSH WinEdit::ControlColor(HDC dc) {
    SetTextColor(dc, TextColorNow(color_));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return GetSysColorBrush(COLOR_WINDOW);
}

void WinEdit::FocusedByKeyboard() {
    SetFocus(Handle());
    SendMessageW(Handle(), EM_SETSEL, 0, -1);
}

bool WinEdit::Blocked() const {
    return !IsWindowEnabled(GetAncestor(Handle(), GA_ROOT));
}

void WinEdit::Paste() {
    // With no text to take, the field stays as it is, as the system's own edit leaves it.
    if (const std::optional<std::wstring> line = ClipboardLine(Handle())) {
        SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(line->c_str()));
    }
}

LRESULT WinEdit::ReplaceSelection(WPARAM canUndo, const wchar_t* text) {
    DWORD from = 0;
    DWORD to = 0;
    Default(EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    const auto length = static_cast<std::size_t>(Default(WM_GETTEXTLENGTH, 0, 0));
    const std::size_t stays = length - std::min<std::size_t>(to - from, length);
    const std::wstring line = FirstLine(text, stays < kMaxLength ? kMaxLength - stays : 0);
    return Default(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(line.c_str()));
}

LRESULT WinEdit::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CHAR:
        if (Blocked()) {
            return 0;
        }
        switch (wParam) {
        case 0x16: // Ctrl+V
            Paste();
            return 0;
        case 0x01: // Ctrl+A, where the system's edit selects all with it
        case 0x03: // Ctrl+C
        case VK_BACK:
        case 0x18: // Ctrl+X
        case 0x1a: // Ctrl+Z
            break;
        default:
            // Enter, Escape, Tab and every other control character put nothing in.
            if (wingcg::IsLineControl(static_cast<char16_t>(wParam))) {
                return 0;
            }
            break;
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
        if (Blocked()) {
            return 0;
        }
        {
            // Cut before the system's edit sees it, which would lay all of it out first.
            const std::wstring line =
                FirstLine(reinterpret_cast<const wchar_t*>(lParam), kMaxLength);
            return Default(WM_SETTEXT, wParam, reinterpret_cast<LPARAM>(line.c_str()));
        }
    case EM_REPLACESEL:
        if (Blocked()) {
            return 0;
        }
        return ReplaceSelection(wParam, reinterpret_cast<const wchar_t*>(lParam));
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
        if (Blocked()) {
            return 0;
        }
        break;
    default:
        break;
    }
    return WinControl::HandleMessage(message, wParam, lParam);
}
