// SPDX-License-Identifier: MIT
// TButton: a push button, a window of the system's "Button" class.
//
// OnClick runs when the button is pressed with the mouse or the space bar, when Enter is pressed
// on it, and when its access key (the letter after "&" in its caption) is typed with Alt, or
// alone while the focus is on a control that takes no typed characters (see TForm).
#pragma once

#include "platform/win32/Control.h"

class TButton : public TControl {
public:
    TButton(const LayoutNode& node, TControl* parent, int id, const LayoutContext& context);

    // The access key in capitals, or 0 when the caption has none.
    wchar_t AccelChar() const { return accelChar_; }
    void Click();

    TNotifyEvent OnClick;

    void Notified(WORD code) override;

private:
    wchar_t accelChar_ = 0;
};
