// Draws the plan view of the swept flying wing that lies under the labels and fields of the main
// window: outline, centre line, extension lines, four dimension arrows and the centre-of-gravity
// symbol, as a 636 x 318 picture in a fixed 16-colour palette. The drawing is fixed; it does not
// follow the values the user types.
#pragma once

#include "Bmp4.h"

namespace wingart {

constexpr int PictureWidth = 636;
constexpr int PictureHeight = 318;

// The drawing's palette, in its stored order.
extern const Palette16 wingPalette;

// Palette indices with a role of their own.
constexpr std::uint8_t DarkBlue = 0;
constexpr std::uint8_t DarkGrey = 1;
constexpr std::uint8_t SecondBlue = 2;
constexpr std::uint8_t CrossingRed = 4;
constexpr std::uint8_t Red = 8;
constexpr std::uint8_t White = 15;

// Renders the drawing. Deterministic: the same Qt build gives the same pixels every time.
IndexedPicture drawWing();

} // namespace wingart
