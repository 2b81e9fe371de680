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
