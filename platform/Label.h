// SPDX-License-Identifier: MIT
// TLabel: one line of static text over the form. With AutoSize, which the layout's labels have,
// it takes the size of its caption in its font, keeping its left and top edges; a transparent
// label draws only its characters, so the picture under it stays visible. "&" marks an access
// key. The drawing is the back end's.
#pragma once

#include "platform/Control.h"

#include <string>

class TLabel : public TControl {
public:
    explicit TLabel(const wingcg::LayoutNode& node) : TControl(node) {}

    // The caption in UTF-8.
    std::string Caption() const { return PeerAs<wingcg::LabelPeer>().Caption(); }
    // Setting the caption the label already has does nothing.
    void SetCaption(const std::string& caption);
};
