// SPDX-License-Identifier: MIT
// WinPageControl and WinTabSheet: a page control's row of tabs over a stack of pages.
//
// The page control is a window of the system's "SysTabControl32" class and a tab stop: the
// focus rests on its tab row. Each page is a window of our "TTabSheet" class filling the tab
// control's display area; it paints the button face and the pictures of its windowless images,
// which is also the background its transparent labels show. A page is never a tab stop itself.
#pragma once

#include "platform/Peers.h"
#include "platform/win32/Control.h"

#include <string>
#include <vector>

class WinImage;

class WinPageControl : public WinControl, public wingcg::ControlPeer {
public:
    WinPageControl(const wingcg::LayoutNode& node, WinControl* parent, TObject& owner, int id,
                   const LayoutContext& context);

    // Adds a tab for a page; returns its index.
    int AddTab(const std::wstring& title);
};

class WinTabSheet : public WinControl, public wingcg::ControlPeer {
public:
    WinTabSheet(const wingcg::LayoutNode& node, WinPageControl* parent, TObject& owner, int id,
                const LayoutContext& context);

    void AddImage(WinImage* image) { images_.push_back(image); }

    void Layout(const LayoutContext& context) override;
    void PaintBackground(HDC dc, const RECT& area) override;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The page fills the display area of its tab control, whatever the layout says.
    RECT PlacedBounds(const LayoutContext& context) const override;

private:
    std::vector<WinImage*> images_;
};
