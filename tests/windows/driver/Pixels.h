// SPDX-License-Identifier: MIT
// Pictures as plain 0xRRGGBB pixels, top row first: a committed BMP, the same stretched the way
// the program stretches a picture for a density that has none of its own, and a part of the
// screen as the user sees it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pixels {

constexpr std::uint32_t White = 0xFFFFFF;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;

    bool Empty() const { return rgb.empty(); }
    std::uint32_t At(int x, int y) const {
        return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)];
    }
};

// Empty when the file cannot be loaded.
Picture Load(const std::wstring& path);
// Nearest-neighbour stretch (StretchBlt with COLORONCOLOR).
Picture Stretch(const Picture& picture, int width, int height);
// The screen's pixels in the rectangle (screen coordinates), clipped to the screen.
Picture Screen(const RECT& r);
// The icon as DrawIconEx draws it at this size over a background (0xRRGGBB).
Picture DrawnIcon(HICON icon, int width, int height, std::uint32_t background);
// Writes a 24-bit BMP, for looking at a failure.
bool Save(const Picture& picture, const std::wstring& path);

} // namespace pixels
