// SPDX-License-Identifier: MIT
#include "platform/win32/Edit.h"

#include "platform/Exceptions.h"
#include "platform/OneLineText.h"

#include "platform/win32/Accessibility.h"
#include "platform/win32/Text.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

namespace {

// The most a field holds, as much as the system's edit lets a user type by default.
constexpr std::size_t kMaxLength = 32767;

bool IsLineControl(wchar_t c) {
    return wingcg::IsLineControl(static_cast<char16_t>(c));
}

std::u16string_view View(std::wstring_view text) {
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

// The text up to its first control character (its terminating NUL at the latest), and no more
// than `room` characters of it; a null text reads as empty. Only that much of it is read, so a
// megabyte costs no more than a short text.
std::wstring FirstLine(const wchar_t* text, std::size_t room) {
    if (text == nullptr) {
        return {};
    }
    std::size_t length = 0;
    while (length < room && !IsLineControl(text[length])) {
        ++length;
    }
    return {text, length};
}

// The end of what came in to remove so that the text holds no more than a field does: `before`
// is the text before the change, `after` the text it left.
wingcg::LineCut CutToLength(std::wstring_view before, std::wstring_view after) {
    if (after.size() <= kMaxLength) {
        return {};
    }
    const std::size_t n = after.size();
    const std::size_t m = before.size();
    std::size_t prefix = 0;
    while (prefix < std::min(m, n) && before[prefix] == after[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (suffix < std::min(m, n) - prefix && before[m - 1 - suffix] == after[n - 1 - suffix]) {
        ++suffix;
    }
    // What came in stands from prefix to n - suffix.
    const std::size_t end = n - suffix;
    const std::size_t count = std::min(n - kMaxLength, end - prefix);
    return {end - count, count};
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

TEdit::TEdit(const LayoutNode& node, TControl* parent, int id, const LayoutContext& context)
    : TControl(node, parent) {
    SetTabStop(true);
    DWORD style = WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
    if (node.Bool("frame", true)) {
        style |= WS_BORDER;
    }
    const std::wstring text = WideFromUtf8(node.Text("text"));
    text_ = FirstLine(text.c_str(), kMaxLength);
    CreateHandle(context, L"Edit", text_, style, id);
    // Typing stops where every other way in is cut (the system's default differs among versions).
    Default(EM_SETLIMITTEXT, kMaxLength, 0);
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
    // EN_CHANGE is the last step of a change; at EN_UPDATE the system's edit is still in the
    // middle of it, so the text is looked at here only.
    if (code == EN_CHANGE && !puttingBack_) {
        TextChanged();
    }
}

// The messages that carry text in are cut before the system's edit sees them (HandleMessage);
// any other way in (a character in WM_UNICHAR, an input method's composition, a drop, whatever
// comes next) is caught here, once the edit has taken the text: it is cut against the text OnChange
// last saw and put back before OnChange hears of it, so that OnChange never sees an uncut text.
void TEdit::TextChanged() {
    const std::wstring now = WindowText(Handle());
    if (now == text_) {
        return; // no change, or one cut back to the text there was
    }
    DWORD from = 0;
    DWORD to = 0;
    Default(EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    std::wstring kept = text_;
    std::size_t caret = std::min<std::size_t>(to, kept.size());
    if (!Blocked()) {
        kept = now;
        caret = to;
        const wingcg::LineCut line = wingcg::CutToFirstLine(View(text_), View(kept));
        kept.erase(line.at, line.count);
        caret = wingcg::CaretAfterCut(caret, line);
        const wingcg::LineCut length = CutToLength(text_, kept);
        kept.erase(length.at, length.count);
        caret = wingcg::CaretAfterCut(caret, length);
    }
    if (kept != now) {
        puttingBack_ = true;
        Default(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kept.c_str()));
        Default(EM_SETSEL, caret, static_cast<LPARAM>(caret));
        puttingBack_ = false;
    }
    if (kept == text_) {
        return;
    }
    text_ = std::move(kept);
    Dispatch(this, OnChange);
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
    // With no text to take, the field stays as it is, as the system's own edit leaves it.
    if (const std::optional<std::wstring> line = ClipboardLine(Handle())) {
        SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(line->c_str()));
    }
}

LRESULT TEdit::ReplaceSelection(WPARAM canUndo, const wchar_t* text) {
    DWORD from = 0;
    DWORD to = 0;
    Default(EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    const auto length = static_cast<std::size_t>(Default(WM_GETTEXTLENGTH, 0, 0));
    const std::size_t stays = length - std::min<std::size_t>(to - from, length);
    const std::wstring line = FirstLine(text, stays < kMaxLength ? kMaxLength - stays : 0);
    return Default(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(line.c_str()));
}

LRESULT TEdit::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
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
            if (IsLineControl(static_cast<wchar_t>(wParam))) {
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
    return TControl::HandleMessage(message, wParam, lParam);
}
