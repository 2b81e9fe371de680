// SPDX-License-Identifier: MIT
// TImage: shows a picture from the top-left corner of its rectangle; with AutoSize it takes the
// picture's size. On a denser screen a picture with a drawing ("Drawing" in the layout, such as
// the wing) is drawn afresh at the layout's scale, so that the controls over it keep their
// places on it. Showing and drawing the picture is the back end's.
#pragma once

#include "platform/Control.h"

class TImage : public TControl {
public:
    explicit TImage(const wingcg::LayoutNode& node) : TControl(node) {}
};
