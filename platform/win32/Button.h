// SPDX-License-Identifier: MIT
// WinButton: a button's push button, a window of the system's "Button" class.
//
// The button is clicked when it is pressed with the mouse or the space bar, when Enter is
// pressed on it, and when its access key (the letter after "&" in its caption) is typed with
// Alt, or alone while the focus is on a control that takes no typed characters (see WinForm);
// each click goes to its component (TButton::Clicked).
#pragma once

#include "platform/Peers.h"
#include "platform/win32/Control.h"

#include <string>

class TButton;

class WinButton : public WinControl, public wingcg::ButtonPeer {
public:
    WinButton(const wingcg::LayoutNode& node, WinControl* parent, TButton& owner, int id,
              const LayoutContext& context);

    TButton& Button() const { return button_; }
    // The access key in capitals, or 0 when the caption has none.
    wchar_t AccelChar() const { return accelChar_; }

    std::string Caption() const override;
    bool Clickable() const override;

    void Notified(WORD code) override;

private:
    TButton& button_;
    wchar_t accelChar_ = 0;
};
