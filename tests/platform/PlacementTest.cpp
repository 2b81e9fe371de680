// SPDX-License-Identifier: MIT
// Where the window opens on screens of several sizes.
#include "platform/Placement.h"

#include "calc/tests/CaseName.h"

#include <gtest/gtest.h>

namespace {

struct PlacementCase {
    const char* name;
    ScreenRect frame; // outer rectangle at the wanted place
    ScreenRect area;  // the screen's available area
    ScreenPoint expected;
};

// Whether the rectangle of the given size at that corner lies wholly within the area.
bool Contains(const ScreenRect& area, const ScreenPoint& corner, int width, int height) {
    return corner.x >= area.left && corner.y >= area.top &&
           corner.x + width <= area.left + area.width &&
           corner.y + height <= area.top + area.height;
}

class PlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, OpensWhereTheWholeWindowCanBeSeen) {
    const PlacementCase& c = GetParam();
    const ScreenPoint placed = PlaceOnScreen(c.frame, c.area);
    EXPECT_EQ(placed, c.expected) << placed.x << ", " << placed.y;
    if (c.frame.width <= c.area.width && c.frame.height <= c.area.height) {
        EXPECT_TRUE(Contains(c.area, placed, c.frame.width, c.frame.height));
    }
}

// 676 x 434 is the 96-dpi window with a frame of 4 pixels a side and a 22-pixel title bar.
INSTANTIATE_TEST_SUITE_P(
    Screens, PlacementTest,
    testing::Values(
        PlacementCase{"FitsAtItsStoredPlace", {221, 335, 676, 434}, {0, 0, 1280, 1024}, {221, 335}},
        PlacementCase{"FitsExactly", {0, 0, 800, 600}, {0, 0, 800, 600}, {0, 0}},
        PlacementCase{
            "SmallScreenMovesLeftAndUp", {221, 335, 676, 434}, {0, 0, 800, 600}, {124, 166}},
        PlacementCase{
            "WideButLowScreenMovesOnlyUp", {221, 335, 676, 434}, {0, 0, 1024, 600}, {221, 166}},
        PlacementCase{"PanelAtTheTopIsAvoided", {221, 10, 676, 434}, {0, 32, 1280, 992}, {221, 32}},
        PlacementCase{
            "LeftOfTheScreenMovesRight", {-300, 100, 676, 434}, {0, 0, 1280, 1024}, {0, 100}},
        PlacementCase{
            "SecondScreenToTheRight", {1500, 335, 676, 434}, {1280, 0, 1920, 1080}, {1500, 335}},
        PlacementCase{"TooWideGoesToTheCorner", {221, 335, 1455, 910}, {0, 0, 1280, 1024}, {0, 0}},
        PlacementCase{"TooHighGoesToTheCorner", {221, 335, 676, 434}, {0, 24, 1024, 400}, {0, 24}},
        PlacementCase{
            "TooLargeOnSecondScreen", {2000, 100, 1455, 910}, {1280, 0, 1024, 768}, {1280, 0}}),
    CaseName());

} // namespace
