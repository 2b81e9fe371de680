// SPDX-License-Identifier: MIT
// TPageControl and TTabSheet: a row of tabs over a stack of pages. The page control takes the
// focus on its tab row and is a tab stop; each page fills its display area with its parent's
// colour and is a container, never a tab stop itself. The tabs and pages are the back end's.
#pragma once

#include "platform/Control.h"

class TPageControl : public TControl {
public:
    explicit TPageControl(const wingcg::LayoutNode& node) : TControl(node) {}
};

class TTabSheet : public TControl {
public:
    explicit TTabSheet(const wingcg::LayoutNode& node) : TControl(node) {}
};
