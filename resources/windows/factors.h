// SPDX-License-Identifier: MIT
// The text heights the wing picture is drawn for, each as the bitmap resource WING<m> listed in
// pictures.rc. 12 is the height the layout is stored for (../wing.bmp). The others are the heights
// of "0" in the window font at Windows' standard scales: with SimSun, which has no internal
// leading, the cell is as high as the font, and 125 % to 200 % (120 to 192 dpi) give 15, 18, 21
// and 24; with AR PL UMing CN standing in for it under Wine, 100 % to 300 % (96 to 288 dpi) give
// 13, 15, 19, 22, 25, 28, 32 and 37, as measured there. A picture is the drawing at m/12 of its
// 96-dpi size, run-length encoded; a text height without one of its own uses the nearest picture
// stretched to m/12.
#pragma once

constexpr int kWingPictureHeights[] = {12, 13, 15, 18, 19, 21, 22, 24, 25, 28, 32, 37};
