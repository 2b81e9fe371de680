// SPDX-License-Identifier: MIT
// TButton: a push button with an access key. "&" in the caption marks the access-key letter:
// Alt plus the letter clicks the button wherever the focus is in its window, and the letter
// alone does so while the focus is on a control that takes no typed characters. Space and Enter
// click it while it has the focus; it is never a default button. The keys are the back end's.
#pragma once

#include "platform/Control.h"
#include "platform/Dispatch.h"

#include <string>

class TButton : public TControl {
public:
    explicit TButton(const wingcg::LayoutNode& node) : TControl(node) {}

    std::string Caption() const { return PeerAs<wingcg::ButtonPeer>().Caption(); }
    // Clicks the button as the user would: nothing happens while it is hidden or disabled.
    void Click();

    TNotifyEvent OnClick;

    // For the back end: the user clicked the button.
    void Clicked() { Dispatch(this, OnClick); }
};
