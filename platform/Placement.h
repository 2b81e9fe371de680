// SPDX-License-Identifier: MIT
// Where a window opens on a screen: at its stored place when it lies wholly on the screen's
// available area, otherwise moved in just as far as needed; a window larger than the area opens
// at the area's top-left corner, so that its title bar can always be reached. Plain integers, so
// that every back end of the window layer places its windows by the same rule.
#pragma once

#include <algorithm>

struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// A rectangle as its top-left corner and its size.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// frame: the window's outer rectangle at its wanted place; area: the screen's available area.
// Returns the outer top-left corner to use.
inline ScreenPoint PlaceOnScreen(const ScreenRect& frame, const ScreenRect& area) {
    if (frame.width > area.width || frame.height > area.height) {
        return {area.left, area.top};
    }
    return {std::clamp(frame.left, area.left, area.left + area.width - frame.width),
            std::clamp(frame.top, area.top, area.top + area.height - frame.height)};
}
