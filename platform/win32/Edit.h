// SPDX-License-Identifier: MIT
// TEdit: a one-line entry field, a window of the system's "Edit" class.
//
// The field takes any text typed into it; OnChange runs after every change of its text,
// whatever made it (typing, a paste, WM_SETTEXT from outside). A paste goes in only up to the
// clipboard text's first control character, so a spreadsheet cell's line break stays out, and
// the rest of the field is kept. While a modal box disables the field's window, nothing changes
// its text. The field's accessible name comes from the layout, since no label is its buddy.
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

    COLORREF color_ = 0;
    std::wstring accessibleName_; // the layout's, or empty for the system's own name
};
