// SPDX-License-Identifier: MIT
// WinImage: an image's picture, shown from the top-left corner of its rectangle and painted by
// its container (it has no window of its own).
//
// The picture is the one the executable holds for the density: the bitmap resource WING<m>,
// where m is the measured height of the window font's "0" (12 at the layout's density). Where no
// bitmap was drawn for that height, the nearest one is stretched to the layout's scale. With
// AutoSize the control takes the picture's size.
#pragma once

#include "platform/Peers.h"
#include "platform/win32/Control.h"

class WinImage : public WinControl, public wingcg::ControlPeer {
public:
    WinImage(const wingcg::LayoutNode& node, WinControl* parent, TObject& owner);

    void Layout(const LayoutContext& context) override;
    // Paints the picture where it overlaps area (in the container's client coordinates).
    void Paint(HDC dc, const RECT& area) const;

private:
    bool autoSize_;
    RECT shown_{};
    GdiObject picture_;
    SIZE pictureSize_{};
};
