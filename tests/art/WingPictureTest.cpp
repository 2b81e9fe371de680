// SPDX-License-Identifier: MIT
// Checks the committed wing picture as the window will show it at 96 dpi: file layout, palette,
// and where the outline, lines, arrows and symbol fall. That the window's labels and fields stand
// on white on it is checked with the other scales, in ScaledWingTest.cpp.
#include "calc/tests/CaseName.h"
#include "tests/art/ArtFiles.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Decodes the committed BMP by hand and holds it against fixed numbers, going from the headers,
// palette and padding to single pixels, arrow heads and the figure as a whole. The WingPicture
// fixture keeps the file's bytes in one static vector, and its helpers turn picture coordinates,
// counted from the top left, into palette indices. WingPixel and ArrowHead inherit those helpers
// and add a table of cases. The decoder relies on the layout constants here, so a change of
// picture size or format has to start with them. Separate tests compare it with Qt's reader and
// with a fresh run of the generator.
constexpr int W = 636;
constexpr int H = 318;
// Two pixels share a byte, so 636 pixels take 318 bytes, padded to the next multiple of four.
constexpr int RowBytes = 320;
// File header, info header and sixteen four-byte palette entries: the pixels start at byte 118.
constexpr int PixelOffset = 14 + 40 + 16 * 4;

// Palette entries as red, green, blue, in stored order.
constexpr std::array<std::array<int, 3>, 16> expectedPalette = {{
    {46, 71, 126},
    {112, 103, 105},
    {52, 115, 187},
    {140, 146, 158},
    {200, 64, 77},
    {188, 184, 193},
    {209, 217, 229},
    {239, 239, 239},
    {255, 24, 24},
    {255, 41, 41},
    {255, 57, 57},
    {255, 123, 123},
    {255, 189, 189},
    {255, 214, 214},
    {255, 239, 239},
    {255, 255, 255},
}};

// These are positions in expectedPalette. The tests compare stored indices, so reordering the
// palette breaks them even if the picture looks the same.
constexpr int DarkBlue = 0, DarkGrey = 1, SecondBlue = 2, GreySmooth = 3, Crossing = 4, Red = 8,
              White = 15;

// Solid red: the ink of arrows and symbol and its two darkest smoothing shades.
bool IsStrongRed(int i) {
    // Index 11, (255, 123, 123), is left out so that pale smoothing beside an edge does not
    // lengthen a measured run.
    return i >= 8 && i <= 10;
}

// Reads the committed file once, with a decoder of its own that follows the stored layout.
class WingPicture : public ::testing::Test {
protected:
    // GoogleTest calls this once for each suite, before its first test. The derived fixtures are
    // suites of their own, so each of them loads the file again into the same vector.
    static void SetUpTestSuite() { bytes_ = arttest::ReadBytes(WINGCG_WING_BMP); }

    static const std::vector<std::uint8_t>& Bytes() { return bytes_; }

    // BMP fields are little-endian: the bytes 0x7c, 0x02 give 0x027c, which is 636. U32 joins two
    // such words, the low one first.
    static std::uint32_t U16(std::size_t at) { return bytes_[at] | bytes_[at + 1] << 8; }
    static std::uint32_t U32(std::size_t at) { return U16(at) | U16(at + 2) << 16; }

    // Rows are stored bottom-up, so y is flipped. Pixel(301, 40) is in stored row 277, at byte 118
    // + 277 * 320 + 150 = 88908, and the odd x selects the low half of that byte. The coordinates
    // are not checked here: callers must keep x in 0..W-1 and y in 0..H-1.
    static int Pixel(int x, int y) {
        const std::uint8_t b =
            bytes_[PixelOffset + static_cast<std::size_t>(H - 1 - y) * RowBytes + x / 2];
        return x % 2 == 0 ? b >> 4 : b & 0x0f;
    }

    // Length of the run of solid red pixels through (x, y) in its row.
    static int StrongRedRun(int x, int y) {
        // A starting point that is not solid red gives 0, which tells a missing shaft from one
        // that is a single pixel wide.
        if (!IsStrongRed(Pixel(x, y))) {
            return 0;
        }
        int left = x, right = x;
        // The edge test comes first so that Pixel is never asked for a column outside the row.
        while (left > 0 && IsStrongRed(Pixel(left - 1, y))) {
            --left;
        }
        while (right < W - 1 && IsStrongRed(Pixel(right + 1, y))) {
            ++right;
        }
        return right - left + 1;
    }

private:
    static inline std::vector<std::uint8_t> bytes_;
};

TEST_F(WingPicture, HeadersDescribeUncompressed4BitBottomUpPicture) {
    // 118 + 320 * 318 = 101878 bytes. This has to hold before the fields below are read at their
    // fixed offsets.
    ASSERT_EQ(Bytes().size(), static_cast<std::size_t>(PixelOffset + RowBytes * H));
    EXPECT_EQ(Bytes()[0], 'B');
    EXPECT_EQ(Bytes()[1], 'M');
    EXPECT_EQ(U32(2), Bytes().size()) << "file size field";
    EXPECT_EQ(U32(6), 0u) << "reserved words";
    EXPECT_EQ(U32(10), static_cast<std::uint32_t>(PixelOffset));
    EXPECT_EQ(U32(14), 40u) << "info header size";
    EXPECT_EQ(U32(18), static_cast<std::uint32_t>(W));
    EXPECT_EQ(U32(22), static_cast<std::uint32_t>(H)) << "positive height: rows stored bottom-up";
    EXPECT_EQ(U16(26), 1u) << "planes";
    EXPECT_EQ(U16(28), 4u) << "bits per pixel";
    EXPECT_EQ(U32(30), 0u) << "compression";
    EXPECT_EQ(U32(34), static_cast<std::uint32_t>(RowBytes * H)) << "image size";
    EXPECT_EQ(U32(46), 16u) << "colours used";
}

TEST_F(WingPicture, PaletteEntriesInOrderAsBlueGreenRedZero) {
    for (int i = 0; i < 16; ++i) {
        // The palette follows the 14-byte and 40-byte headers. Its byte order is the reverse of
        // the table's, so entry 0 is stored as 126, 71, 46, 0.
        const std::size_t at = 54 + 4 * static_cast<std::size_t>(i);
        SCOPED_TRACE("palette entry " + std::to_string(i));
        EXPECT_EQ(Bytes()[at], expectedPalette[i][2]);
        EXPECT_EQ(Bytes()[at + 1], expectedPalette[i][1]);
        EXPECT_EQ(Bytes()[at + 2], expectedPalette[i][0]);
        EXPECT_EQ(Bytes()[at + 3], 0);
    }
}

TEST_F(WingPicture, RowPaddingIsZero) {
    for (int row = 0; row < H; ++row) {
        // One past the row's last byte. Stored row 0 covers bytes 118 to 437, of which 436 and 437
        // hold no pixels.
        const std::size_t end = PixelOffset + static_cast<std::size_t>(row + 1) * RowBytes;
        EXPECT_EQ(Bytes()[end - 2], 0) << "stored row " << row;
        EXPECT_EQ(Bytes()[end - 1], 0) << "stored row " << row;
    }
}

// Qt's own reader, which the window uses, must see the same picture.
TEST_F(WingPicture, QtReaderSeesTheSamePixelsAndColours) {
    QImage image;
    ASSERT_TRUE(image.load(WINGCG_WING_BMP));
    ASSERT_EQ(image.size(), QSize(W, H));
    // Qt widens 4-bit pixels to one byte each but keeps the indices, so they can be compared
    // directly with the decoder's.
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    const QList<QRgb> table = image.colorTable();
    ASSERT_EQ(table.size(), 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(table[i],
                  qRgb(expectedPalette[i][0], expectedPalette[i][1], expectedPalette[i][2]))
            << "entry " << i;
    }
    // Counting the differences gives one failure with a total, where an expectation for each pixel
    // could give 202248 of them.
    int differing = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            differing += image.pixelIndex(x, y) != Pixel(x, y);
        }
    }
    EXPECT_EQ(differing, 0);
}

// The allowed values form a set because a smoothed edge may fall on more than one shade; where the
// drawing is exact, the set holds a single index.
struct PixelCase {
    const char* name;
    int x, y;
    std::set<int> allowed;
    friend void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from WingPicture.
class WingPixel : public WingPicture, public ::testing::WithParamInterface<PixelCase> {};

// Neighbouring cases pin an edge from both sides. The root level is two rows thick, 202 and 203:
// the arrow tip must be the crossing colour in row 202 while row 203 below it stays blue. Likewise
// the tip trailing level is full blue at column 626 and only a faint shade at 627.
TEST_P(WingPixel, HasItsPaletteColour) {
    const PixelCase& c = GetParam();
    EXPECT_TRUE(c.allowed.count(Pixel(c.x, c.y)))
        << "(" << c.x << ", " << c.y << ") is index " << Pixel(c.x, c.y);
}

// Slanted edges are checked in columns where they pass within a third of a pixel of a pixel centre:
// the leading edges there are fully inked, the flatter trailing edges at least in the first
// smoothing shade.
INSTANTIATE_TEST_SUITE_P(
    Drawing, WingPixel,
    ::testing::Values(
        PixelCase{"NoseApex", 301, 40, {DarkGrey}},
        PixelCase{"LeftTipLeadingCorner", 9, 235, {DarkGrey}},
        PixelCase{"LeftTipTrailingCorner", 9, 300, {DarkGrey}},
        PixelCase{"RootTrailingEdgeOnCentreLine", 301, 202, {DarkGrey}},
        PixelCase{"RightTipTrailingCorner", 594, 300, {DarkGrey}},
        PixelCase{"RightTipLeadingCorner", 594, 235, {DarkGrey}},
        PixelCase{"LeftLeadingEdge", 151, 140, {DarkGrey}},
        PixelCase{"RightLeadingEdge", 451, 140, {DarkGrey}},
        PixelCase{"RightLeadingEdgeNearTip", 561, 213, {DarkGrey}},
        PixelCase{"LeftTrailingEdge", 155, 251, {DarkGrey, GreySmooth}},
        PixelCase{"RightTrailingEdge", 447, 251, {DarkGrey, GreySmooth}},
        PixelCase{"LeftTipChord", 9, 270, {DarkGrey}},
        PixelCase{"RightTipChord", 594, 270, {DarkGrey}},
        PixelCase{"CentreLineUpper", 301, 100, {DarkGrey}},
        PixelCase{"CentreLineLower", 301, 180, {DarkGrey}},
        PixelCase{"NoseLevelStart", 269, 40, {DarkBlue}},
        PixelCase{"NoseLevelMiddle", 450, 40, {DarkBlue}},
        PixelCase{"NoseLevelEnd", 626, 40, {DarkBlue}},
        PixelCase{"BeforeNoseLevel", 267, 40, {White}},
        PixelCase{"CgLevelStart", 269, 148, {DarkBlue}},
        PixelCase{"CgLevelMiddle", 287, 148, {DarkBlue}},
        PixelCase{"RootLevelUpperRow", 315, 202, {SecondBlue}},
        PixelCase{"RootLevelLowerRow", 315, 203, {SecondBlue}},
        PixelCase{"RootLevelEnd", 334, 202, {SecondBlue}},
        PixelCase{"TipLeadingLevel", 600, 235, {DarkBlue}},
        PixelCase{"TipLeadingLevelEnd", 626, 235, {DarkBlue}},
        PixelCase{"TipTrailingLevel", 600, 300, {DarkBlue}},
        PixelCase{"TipTrailingLevelEnd", 626, 300, {DarkBlue}},
        PixelCase{"TipTrailingLevelFaintEnd", 627, 300, {6, 7}},
        PixelCase{"CgArrowShaft", 280, 100, {Red}}, PixelCase{"RArrowShaft", 321, 120, {Red}},
        PixelCase{"SArrowShaft", 610, 140, {Red}}, PixelCase{"TArrowShaft", 610, 270, {Red}},
        PixelCase{"CgArrowTopTip", 280, 40, {Crossing}},
        PixelCase{"CgArrowBottomTip", 280, 148, {Crossing}},
        PixelCase{"RArrowTopTip", 321, 40, {Crossing}},
        PixelCase{"RArrowBottomTipOnRowAboveLine", 321, 202, {Crossing}},
        PixelCase{"BelowRArrowTip", 321, 203, {SecondBlue}},
        PixelCase{"SArrowTopTip", 610, 40, {Crossing}},
        PixelCase{"SAndTArrowsMeet", 610, 235, {Crossing}},
        PixelCase{"TArrowBottomTip", 610, 300, {Crossing}},
        PixelCase{"CgArrowCrossesLeadingEdge", 280, 54, {Crossing}},
        PixelCase{"RArrowCrossesLeadingEdge", 321, 53, {Crossing}},
        PixelCase{"SymbolUpperRightFilled", 305, 145, {Red}},
        PixelCase{"SymbolLowerLeftFilled", 298, 152, {Red}},
        PixelCase{"SymbolUpperLeftWhite", 298, 145, {White}},
        PixelCase{"SymbolLowerRightWhite", 305, 152, {White}},
        PixelCase{"CentreLineHiddenUnderSymbol", 301, 145, {White}},
        PixelCase{"SymbolRimMeetsCentreLineAbove", 301, 141, {Crossing}},
        PixelCase{"SymbolRimMeetsCentreLineBelow", 301, 156, {Crossing}},
        PixelCase{"SymbolRimMeetsCgLevel", 294, 148, {Crossing}},
        PixelCase{"SymbolRimRight", 309, 149, {8, 9, 10, 11}},
        PixelCase{"InsideWing", 200, 200, {White}}, PixelCase{"PictureCorner", 0, 0, {White}}),
    CaseName());

// Rows are counted from the tip into the arrow, so one set of distances serves both directions.
// For CgBottom, with its tip in row 148 and inward -1, the base is in row 139 and the shaft begins
// in row 138.
struct HeadCase {
    const char* name;
    int x, tipRow, inward; // inward: +1 for a head pointing up, -1 for one pointing down
    friend void PrintTo(const HeadCase& c, std::ostream* os) { *os << c.name; }
};

class ArrowHead : public WingPicture, public ::testing::WithParamInterface<HeadCase> {};

// A solid head ten pixels long and nine wide at its base, on a one-pixel shaft.
TEST_P(ArrowHead, IsTenLongAndNineWide) {
    const HeadCase& c = GetParam();
    // The tip row is itself the first of the ten, so the base is nine rows further in and the
    // shaft starts at ten. For CgTop those are rows 49 and 50, clear of the crossing pixel in row
    // 54, which is not solid red and would end a run.
    EXPECT_EQ(StrongRedRun(c.x, c.tipRow + c.inward * 9), 9) << "base of the head";
    EXPECT_LE(StrongRedRun(c.x, c.tipRow + c.inward * 4), 5) << "head narrows to its tip";
    EXPECT_EQ(StrongRedRun(c.x, c.tipRow + c.inward * 10), 1) << "shaft behind the head";
}

// Row 235 appears twice in column 610 because two arrows meet there tip to tip, one head reaching
// up from it and the other down.
INSTANTIATE_TEST_SUITE_P(
    Drawing, ArrowHead,
    ::testing::Values(HeadCase{"CgTop", 280, 40, 1}, HeadCase{"CgBottom", 280, 148, -1},
                      HeadCase{"RTop", 321, 40, 1}, HeadCase{"RBottom", 321, 202, -1},
                      HeadCase{"STop", 610, 40, 1}, HeadCase{"SBottom", 610, 235, -1},
                      HeadCase{"TTop", 610, 235, 1}, HeadCase{"TBottom", 610, 300, -1}),
    CaseName());

// Seven of the places are arrow tips, one of them shared by two arrows; two are where a shaft
// crosses the leading edge; three are where the symbol's rim meets a line. Comparing whole sets
// catches an extra pixel as well as a missing one.
TEST_F(WingPicture, DarkRedOnlyAtTheTwelvePlacesWhereRedMeetsALine) {
    const std::set<std::pair<int, int>> expected = {{280, 40},  {321, 40},  {610, 40},  {321, 53},
                                                    {280, 54},  {301, 141}, {280, 148}, {294, 148},
                                                    {301, 156}, {321, 202}, {610, 235}, {610, 300}};
    std::set<std::pair<int, int>> found;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (Pixel(x, y) == Crossing) {
                found.insert({x, y});
            }
        }
    }
    EXPECT_EQ(found, expected);
}

// The rim and the filled quarters, without their faintest smoothing, span about 15 pixels across
// and down.
TEST_F(WingPicture, SymbolIsAboutFifteenPixelsAcross) {
    // Wider than IsStrongRed: it adds the crossing colour, which the rim takes on where it meets a
    // line, and shade 11, but not the paler 12 to 14.
    auto isSymbolInk = [](int i) { return i == Crossing || (i >= 8 && i <= 11); };
    // Starting inside out lets the first ink pixel set both ends. If none is found, the width
    // comes to -636 and fails the lower bound.
    int left = W, right = -1, top = H, bottom = -1;
    // The range stops short of the arrows in columns 280 and 321, whose red would otherwise count
    // as the symbol's.
    for (int x = 286; x <= 318; ++x) {
        if (isSymbolInk(Pixel(x, 149))) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    for (int y = 132; y <= 165; ++y) {
        if (isSymbolInk(Pixel(302, y))) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // The range leaves room for smoothing. Rim pixels in columns 294 and 309 make a span of 16.
    EXPECT_GE(right - left + 1, 14);
    EXPECT_LE(right - left + 1, 17);
    EXPECT_GE(bottom - top + 1, 14);
    EXPECT_LE(bottom - top + 1, 17);
}

TEST_F(WingPicture, MostlyWhite) {
    int white = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            white += Pixel(x, y) == White;
        }
    }
    // Of 202248 pixels, between 4045 and 12134 may be inked. The upper limit on white catches a
    // drawing with parts missing, the lower one an area filled by mistake.
    const double fraction = static_cast<double>(white) / (W * H);
    EXPECT_GT(fraction, 0.94);
    EXPECT_LT(fraction, 0.98);
}

// Even the faintest smoothing counts here, so the box reaches slightly beyond the inked corners:
// column 7 against the tip chord in column 9, and row 39 against the apex in row 40. A shift of
// the whole figure by one pixel fails.
TEST_F(WingPicture, FigureFillsItsBoundingBoxExactly) {
    int left = W, right = -1, top = H, bottom = -1;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (Pixel(x, y) != White) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    EXPECT_EQ(left, 7);
    EXPECT_EQ(right, 627);
    EXPECT_EQ(top, 39);
    EXPECT_EQ(bottom, 302);
}

// Every non-white pixel is reachable from every other through non-white neighbours, diagonals
// included: no stray specks, no detached parts.
TEST_F(WingPicture, FigureIsOneConnectedShape) {
    // One flag for each pixel, row by row. The element type is char because the loop below takes a
    // reference to an element, which vector<bool> cannot give as a plain reference.
    std::vector<char> seen(static_cast<std::size_t>(W) * H, 0);
    int components = 0;
    for (int y0 = 0; y0 < H; ++y0) {
        for (int x0 = 0; x0 < W; ++x0) {
            if (Pixel(x0, y0) == White || seen[(static_cast<std::size_t>(y0) * W + x0)]) {
                continue;
            }
            // Everything connected to an earlier start has been marked by now, so an unmarked
            // inked pixel must belong to a new shape.
            ++components;
            std::vector<std::pair<int, int>> stack = {{x0, y0}};
            seen[(static_cast<std::size_t>(y0) * W + x0)] = 1;
            // Flood fill with a stack of its own, so the size of the figure does not set the depth
            // of the call stack.
            while (!stack.empty()) {
                // The pair is copied, not bound by reference, because pop_back destroys the
                // element.
                auto [x, y] = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        // The bounds come before Pixel, which would otherwise take column -1 or W
                        // from bytes that do not belong to this row's picture.
                        if (nx < 0 || ny < 0 || nx >= W || ny >= H || Pixel(nx, ny) == White) {
                            continue;
                        }
                        char& s = seen[(static_cast<std::size_t>(ny) * W + nx)];
                        if (!s) {
                            // Marked when pushed, not when popped, so a pixel with several inked
                            // neighbours goes on the stack only once.
                            s = 1;
                            stack.push_back({nx, ny});
                        }
                    }
                }
            }
        }
    }
    // An entirely white picture would give 0 and fail as well.
    EXPECT_EQ(components, 1);
}

TEST(WingGenerator, RegeneratesTheCommittedPictureByteForByte) {
    arttest::ScratchDir dir("wing");
    const auto out = dir.Path() / "wing.bmp";
    ASSERT_EQ(arttest::RunWingdraw({out.string()}), 0);
    const std::vector<std::uint8_t> generated = arttest::ReadBytes(out);
    const std::vector<std::uint8_t> committed = arttest::ReadBytes(WINGCG_WING_BMP);
    // Two empty vectors would compare equal, so the committed file must be shown to have content
    // first.
    ASSERT_FALSE(committed.empty());
    EXPECT_TRUE(generated == committed)
        << "resources/wing.bmp is out of date: regenerate it with wingdraw";
}

// Exit code 2 stands apart from the 0 of a successful run, so a script can tell that nothing was
// drawn.
TEST(WingGenerator, RejectsAMissingArgument) {
    EXPECT_EQ(arttest::RunWingdraw({}), 2);
}

} // namespace
