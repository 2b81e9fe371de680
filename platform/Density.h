// SPDX-License-Identifier: MIT
// The arithmetic of fitting a stored layout to a screen's density, shared by every back end.
//
// The window font's stored height is for the stored density and grows with the screen's; the
// layout then grows by the ratio of the character height measured in that font to the stored
// one. Every scaled edge, font and picture is rounded the one way MulDiv rounds, so that a
// control and the picture under it land on the same pixel.
#pragma once

#include "platform/MulDiv.h"

// The density, in pixels per inch, and the window font's line height that a layout was made for
// when it stores neither.
constexpr int kDesignDensity = 96;
constexpr int kDesignTextHeight = 12;

// The window font's height on a screen of the given density; a negative height stays negative.
inline int FontHeightForDensity(int storedHeight, int density, int storedDensity) {
    return density == storedDensity ? storedHeight
                                    : wingcg::MulDiv(storedHeight, density, storedDensity);
}

// The lowest density a screen really has. A system that reports less (a stray registry value, a
// driver that answers 0) would give a window font of height 0, which the system then makes at its
// own default size, larger than at 96: such a density counts as the design density.
constexpr int kLowestDensity = 24;

inline int UsableDensity(int density) {
    return density < kLowestDensity ? kDesignDensity : density;
}

// The largest text height, from textHeight down to storedTextHeight, at which a client area of
// clientWidth x clientHeight stored pixels, laid out for storedTextHeight, fits into room (the
// monitor's work area less the window's frame). The layout grows with the density only so far:
// a window larger than its screen would put its title bar, its result and its exit button out of
// reach.
inline int FittingTextHeight(int clientWidth, int clientHeight, int textHeight,
                             int storedTextHeight, int roomWidth, int roomHeight) {
    int fitting = textHeight;
    while (fitting > storedTextHeight &&
           (wingcg::MulDiv(clientWidth, fitting, storedTextHeight) > roomWidth ||
            wingcg::MulDiv(clientHeight, fitting, storedTextHeight) > roomHeight)) {
        --fitting;
    }
    return fitting;
}
