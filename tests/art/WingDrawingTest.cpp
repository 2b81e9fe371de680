// SPDX-License-Identifier: MIT
// Checks the drawing library's interface: how it scales an edge, which scales it refuses, that any
// ratio of one draws the committed 96-dpi picture, the picture as a Qt image, and the generator's
// --scale command.
#include "art/WingArt.h"
#include "calc/tests/CaseName.h"
#include "tests/art/ArtFiles.h"

#include <QImage>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Exercises the drawing functions directly, from scaling one edge to drawing a whole picture,
// encoding it and turning it into a QImage, and then the generator run as a program. Each table of
// named cases feeds one parameterised test. Several size checks take their expected value from
// ScaleEdge, so they rest on the fixed numbers in its own table. The tests share no state, and
// those that run the generator write into a scratch directory of their own.
struct EdgeCase {
    const char* name;
    int v, num, den, expected;
    friend void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }
};

class ScaleEdgeTable : public ::testing::TestWithParam<EdgeCase> {};

// The expected value is v * num / den rounded to the nearest whole number, ties going outwards:
// 318 * 15 / 12 is 397.5 and gives 398, while -5 * 1 / 2 is -2.5 and gives -3. In the wide case
// 2000000000 * 3 exceeds 32 bits before the division brings it back into range.
TEST_P(ScaleEdgeTable, RoundsHalfAwayFromZero) {
    const EdgeCase& c = GetParam();
    EXPECT_EQ(wingart::ScaleEdge(c.v, {c.num, c.den}), c.expected);
}

// The picture's sides at the window's densities, ties either way from zero, and a product that
// needs more than 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Edges, ScaleEdgeTable,
    ::testing::Values(
        EdgeCase{"Width120Dpi", 636, 15, 12, 795}, EdgeCase{"HeightTieAt120Dpi", 318, 15, 12, 398},
        EdgeCase{"Width144Dpi", 636, 20, 12, 1060}, EdgeCase{"Height144Dpi", 318, 20, 12, 530},
        EdgeCase{"Width192Dpi", 636, 26, 12, 1378}, EdgeCase{"Height192Dpi", 318, 26, 12, 689},
        EdgeCase{"Height72Dpi", 318, 11, 12, 292}, EdgeCase{"BelowHalfRoundsDown", 7, 13, 12, 8},
        EdgeCase{"PositiveTieRoundsUp", 5, 1, 2, 3},
        EdgeCase{"NegativeTieRoundsDown", -5, 1, 2, -3},
        EdgeCase{"NegativeBelowHalf", -7, 13, 12, -8},
        EdgeCase{"WideProduct", 2000000000, 3, 4, 1500000000},
        EdgeCase{"LargestValueUnchanged", INT_MAX, 7, 7, INT_MAX}),
    CaseName());

// A minus sign belongs in the numerator: {1, -2} is refused, not read as minus one half.
TEST(ScaleEdge, RefusesADenominatorThatIsNotPositive) {
    EXPECT_THROW(wingart::ScaleEdge(10, {1, 0}), std::invalid_argument);
    EXPECT_THROW(wingart::ScaleEdge(10, {1, -2}), std::invalid_argument);
}

struct BadScale {
    const char* name;
    wingart::ScaleRatio scale;
    friend void PrintTo(const BadScale& c, std::ostream* os) { *os << c.name; }
};

class DrawWingRefuses : public ::testing::TestWithParam<BadScale> {};

TEST_P(DrawWingRefuses, WithInvalidArgument) {
    EXPECT_THROW(wingart::DrawWing(GetParam().scale), std::invalid_argument);
}

// {1, 1000} has valid signs but rounds the 318 rows to 0, though the width would still round to 1.
// {26, 1} would be 16536 pixels wide.
INSTANTIATE_TEST_SUITE_P(
    Scales, DrawWingRefuses,
    ::testing::Values(BadScale{"ZeroNumerator", {0, 12}}, BadScale{"ZeroDenominator", {12, 0}},
                      BadScale{"Negative", {-15, 12}}, BadScale{"NegativeDenominator", {15, -12}},
                      BadScale{"NoRowLeft", {1, 1000}}, BadScale{"WiderThanAnyScreen", {26, 1}}),
    CaseName());

// Far from the window's scales the drawing still makes a picture of the scaled size from its own
// palette.
TEST(DrawWing, ExtremeScalesStillGiveAPictureOfTheScaledSize) {
    // These lie inside the refused extremes: 1/200 gives 3 x 2 pixels (3.18 and 1.59 rounded) and
    // 6/1 gives 3816 x 1908.
    for (wingart::ScaleRatio s : {wingart::ScaleRatio{1, 200}, wingart::ScaleRatio{6, 1}}) {
        const wingart::IndexedPicture pic = wingart::DrawWing(s);
        EXPECT_EQ(pic.width, wingart::ScaleEdge(wingart::PictureWidth, s));
        EXPECT_EQ(pic.height, wingart::ScaleEdge(wingart::PictureHeight, s));
        // CheckPicture reports a bad picture by throwing, so returning at all is the result
        // wanted.
        EXPECT_NO_THROW(wingart::CheckPicture(pic));
    }
}

class RatioOfOne : public ::testing::TestWithParam<int> {};

// Whatever the ratio is written as, a ratio of one is the committed picture, byte for byte.
TEST_P(RatioOfOne, DrawsTheCommittedPicture) {
    const int n = GetParam();
    const std::vector<std::uint8_t> drawn =
        wingart::EncodeBmp4(wingart::DrawWing({n, n}), wingart::WingPalette);
    // Comparing to a bool keeps byte listings out of the failure message.
    EXPECT_TRUE(drawn == arttest::ReadBytes(WINGCG_WING_BMP));
}

INSTANTIATE_TEST_SUITE_P(Ratios, RatioOfOne, ::testing::Values(1, 12, 48, 97));

// At 15/12 the picture is 795 x 398. QImage aligns rows to four bytes, so each row ends in one
// padding byte, and a copy that ignored it would shift every row after the first.
TEST(ToImage, IsAnIndexedImageWithThePaletteAndEveryPixel) {
    const wingart::IndexedPicture pic = wingart::DrawWing({15, 12});
    const QImage image = wingart::ToImage(pic, wingart::WingPalette);
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    ASSERT_EQ(image.size(), QSize(pic.width, pic.height));
    const QList<QRgb> table = image.colorTable();
    ASSERT_EQ(table.size(), 16);
    for (int i = 0; i < 16; ++i) {
        const wingart::Rgb c = wingart::WingPalette[static_cast<std::size_t>(i)];
        EXPECT_EQ(table[i], qRgb(c.r, c.g, c.b)) << "entry " << i;
    }
    // The odd width leaves padding at the end of each of the image's rows.
    ASSERT_NE(pic.width % 4, 0);
    int differing = 0;
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            differing += image.pixelIndex(x, y) != pic.At(x, y);
        }
    }
    EXPECT_EQ(differing, 0);
}

// In turn: index 16 is past the last palette entry, three pixels cannot fill 2 x 2, and an empty
// picture has no size.
TEST(ToImage, RefusesWhatIsNotAPicture) {
    EXPECT_THROW(wingart::ToImage({2, 1, {3, 16}}, wingart::WingPalette), std::invalid_argument);
    EXPECT_THROW(wingart::ToImage({2, 2, {1, 2, 3}}, wingart::WingPalette), std::invalid_argument);
    EXPECT_THROW(wingart::ToImage({}, wingart::WingPalette), std::invalid_argument);
}

TEST(WingGenerator, ScaleWritesThePictureDrawnAtThatScale) {
    arttest::ScratchDir dir("scaled");
    const auto out = dir.Path() / "wing26.bmp";
    // An assertion, because without a successful run there is no output to compare.
    ASSERT_EQ(arttest::RunWingdraw({"--scale", "26/12", out.string()}), 0);
    const std::vector<std::uint8_t> written = arttest::ReadBytes(out);
    EXPECT_TRUE(written == wingart::EncodeBmp4(wingart::DrawWing({26, 12}), wingart::WingPalette));

    // Reading the file back through Qt checks the size against fixed numbers, not against the
    // drawing code: 636 * 26 / 12 = 1378 and 318 * 26 / 12 = 689.
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(out.string()), "BMP"));
    EXPECT_EQ(image.size(), QSize(1378, 689));
}

class WingGeneratorScale : public ::testing::TestWithParam<const char*> {};

// A refused scale must end with exit code 2 and leave no output file behind.
TEST_P(WingGeneratorScale, RejectsWhatIsNotARatioOfPositiveWholeNumbers) {
    arttest::ScratchDir dir("badscale");
    const auto out = dir.Path() / "wing.bmp";
    EXPECT_EQ(arttest::RunWingdraw({"--scale", GetParam(), out.string()}), 2);
    EXPECT_FALSE(std::filesystem::exists(out));
}

// The last value, 26/1, is well formed but too wide, the same ratio DrawWing refuses above; it
// must end the same way as a malformed one.
INSTANTIATE_TEST_SUITE_P(Arguments, WingGeneratorScale,
                         ::testing::Values("26", "26/", "/12", "26/0", "0/12", "-26/12", "26/12x",
                                           "2.5/1", "a/b", "26/1"));

} // namespace
