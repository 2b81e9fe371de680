// SPDX-License-Identifier: MIT
// Where a window opens on a screen: at its stored place when it lies wholly on the screen's
// available area, otherwise moved in just as far as needed; a window larger than the area opens
// at the area's top-left corner, so that its title bar can always be reached.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <algorithm>

// frame: the window's outer size at its wanted place; area: the screen's available geometry.
// Returns the outer top-left corner to use.
inline QPoint PlaceOnScreen(const QRect& frame, const QRect& area) {
    if (frame.width() > area.width() || frame.height() > area.height()) {
        return area.topLeft();
    }
    return {std::clamp(frame.left(), area.left(), area.right() + 1 - frame.width()),
            std::clamp(frame.top(), area.top(), area.bottom() + 1 - frame.height())};
}
