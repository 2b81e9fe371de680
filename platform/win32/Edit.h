// SPDX-License-Identifier: MIT
// TEdit: a one-line entry field, a window of the system's "Edit" class.
//
// The field holds one line of at most 32,767 characters, whichever way text comes in (typing, a
// paste, WM_SETTEXT or EM_REPLACESEL from outside, the accessibility interface, an input method):
// what comes in keeps only what stands before its first control character, so a spreadsheet
// cell's line break stays out, and the text around it stays (platform/OneLineText.h). Typed
// control characters put nothing in, and a paste with no text to take leaves the field as it
// is. OnChange runs once after every change of the text and sees only the text kept; a change
// cut back to the text there was raises none. While a modal box disables the field's window,
// nothing changes its text. The field's accessible name comes from the layout, since no label is
// its buddy.
#pragma once

#include "platform/win32/Control.h"

#include <string>

class TEdit : public TControl {
public:
    TEdit(const LayoutNode& node, TControl* parent, int id, const LayoutContext& context);

    // The field's text in UTF-8.
    std::string Text() const;

    TNotifyEvent OnChange;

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
    void TextChanged();

    COLORREF color_ = 0;
    std::wstring accessibleName_; // the layout's, or empty for the system's own name
    std::wstring text_;           // the text as OnChange last saw it
    bool puttingBack_ = false;    // while a cut text replaces what the system's edit took in
};
