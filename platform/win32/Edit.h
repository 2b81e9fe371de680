// SPDX-License-Identifier: MIT
// WinEdit: a field's one-line entry box, a window of the system's "Edit" class.
//
// The field keeps to its component's rule (TEdit: one line of at most TEdit::kMaxLength
// characters) whichever way text comes in (typing, a paste, WM_SETTEXT or EM_REPLACESEL from
// outside, the accessibility interface, an input method). The messages that carry text in are cut
// before the system's edit sees them, so a megabyte costs no more than a short text; typed control
// characters put nothing in, and a paste with no text to take leaves the field as it is. Any other
// way in is cut once the edit has taken it (TEdit::KeptText) and put back before the component
// hears of the change (TEdit::TextChanged), so that OnChange only ever sees a kept text. While a
// modal box disables the field's window, nothing changes its text. The field's accessible name
// comes from the layout, since no label is its buddy.
#pragma once

#include "platform/Peers.h"
#include "platform/win32/Control.h"

#include <string>
#include <string_view>

class TEdit;

class WinEdit : public WinControl, public wingcg::EditPeer {
public:
    WinEdit(const wingcg::LayoutNode& node, WinControl* parent, TEdit& owner, int id,
            const LayoutContext& context);

    std::u16string Text() const override;
    void SetText(std::u16string_view text) override;

    void Layout(const LayoutContext& context) override;
    void Notified(WORD code) override;
    HBRUSH ControlColor(HDC dc) override;
    void FocusedByKeyboard() override;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paste();
    bool Blocked() const;
    LRESULT ReplaceSelection(WPARAM canUndo, const wchar_t* text);
    // The edit's text has changed: keeps what the rule keeps, then tells the component.
    void TextChanged();

    TEdit& edit_;
    const NamedColor* color_ = nullptr; // nullptr: the system's window text colour
    std::wstring accessibleName_;       // the layout's, or empty for the system's own name
    bool quiet_ = false; // while the field itself puts text in, which it reports on its own
};
