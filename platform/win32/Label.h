// SPDX-License-Identifier: MIT
// WinLabel: a label's line of text, as a window of the system's "Static" class so that screen
// readers read its caption.
//
// The label paints itself: a transparent label shows its container's background (the picture
// on a page) behind the text, an opaque one the container's colour, and a disabled one its text
// engraved (the highlight colour one pixel right and down, the shadow colour over it). "&" marks
// an access key. With AutoSize the label takes its caption's size in its font at every density.
// Changing the caption resizes the label, repaints what it covered and tells accessibility
// clients that its name changed.
#pragma once

#include "platform/Peers.h"
#include "platform/win32/Control.h"

#include <string>

class WinLabel : public WinControl, public wingcg::LabelPeer {
public:
    WinLabel(const wingcg::LayoutNode& node, WinControl* parent, TObject& owner, int id,
             const LayoutContext& context);

    std::string Caption() const override { return caption_; }
    void SetCaption(const std::string& utf8) override;

    void Layout(const LayoutContext& context) override;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    RECT PlacedBounds(const LayoutContext& context) const override;
    void AdjustBounds();
    // The caption's size in a font, measured in dc.
    SIZE CaptionSize(HDC dc, HFONT font) const;
    void Paint(HDC dc);

    std::string caption_;
    bool transparent_;
    bool autoSize_;
    HFONT font_ = nullptr;
    const NamedColor* color_ = nullptr; // nullptr: the system's window text colour
};
