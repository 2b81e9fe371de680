// SPDX-License-Identifier: MIT
// Draws the plan view of the swept flying wing that lies under the labels and fields of the main
// window (outline, centre line, extension lines, four dimension arrows, the centre-of-gravity
// symbol) in a fixed 16-colour palette: 636 x 318 at 96 dpi, and afresh from the same geometry at
// the window's scale on a denser screen, so that its lines stay sharp under the scaled controls.
#pragma once

#include "art/Bmp4.h"
#include "platform/MulDiv.h"

#include <QImage>

namespace wingart {

constexpr int PictureWidth = 636;
constexpr int PictureHeight = 318;

// The drawing's palette, in its stored order.
extern const Palette16 WingPalette;

// Palette indices with a role of their own.
constexpr std::uint8_t DarkBlue = 0;
constexpr std::uint8_t DarkGrey = 1;
constexpr std::uint8_t SecondBlue = 2;
constexpr std::uint8_t CrossingRed = 4;
constexpr std::uint8_t Red = 8;
constexpr std::uint8_t White = 15;

// A drawing's scale is the ratio of drawn pixels to 96-dpi pixels: the window's text height over
// 12 (15/12 at 120 dpi, 26/12 at 192), times the screen's device pixel ratio where there is one.
using wingcg::ScaleRatio;

// v at the scale, rounded half away from zero, as the window scales the edges of its controls.
// Throws std::invalid_argument when the denominator is not positive.
int ScaleEdge(int v, ScaleRatio s);

// Renders the drawing at ScaleEdge(636) x ScaleEdge(318). At a scale of 1 it is the 96-dpi picture
// stored as resources/wing.bmp. Deterministic: the same Qt build gives the same pixels every time.
// Throws std::invalid_argument when the numerator or the denominator is not positive or a side
// would exceed 16384 pixels.
IndexedPicture DrawWing(ScaleRatio s = {});

// The picture as an 8-bit indexed image with the palette as its 16-entry colour table. Throws
// std::invalid_argument where EncodeBmp4 does.
QImage ToImage(const IndexedPicture& picture, const Palette16& palette);

} // namespace wingart
