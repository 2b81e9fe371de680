// SPDX-License-Identifier: MIT
// TPageControl and TTabSheet: a row of tabs over a stack of pages.
//
// The page control is a window of the system's "SysTabControl32" class and a tab stop: the
// focus rests on its tab row. Each page is a window of our "TTabSheet" class filling the tab
// control's display area; it paints the button face and the pictures of its windowless images,
// which is also the background its transparent labels show. A page is never a tab stop itself.
#pragma once

#include "platform/win32/Control.h"

#include <vector>

class TImage;

class TPageControl : public TControl {
public:
    TPageControl(const LayoutNode& node, TControl* parent, int id, const LayoutContext& context);

    // Adds a tab for a page; returns its index.
    int AddTab(const std::wstring& title);
};

class TTabSheet : public TControl {
public:
    TTabSheet(const LayoutNode& node, TPageControl* parent, int id, const LayoutContext& context);

    void AddImage(TImage* image) { images_.push_back(image); }

    void Layout(const LayoutContext& context) override;
    void PaintBackground(HDC dc, const RECT& area) override;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The page fills the display area of its tab control, whatever the layout says.
    RECT PlacedBounds(const LayoutContext& context) const override;

private:
    std::vector<TImage*> images_;
};
