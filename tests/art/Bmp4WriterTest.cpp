// SPDX-License-Identifier: MIT
// Checks the 4-bit bitmap writer on its own, with pictures whose width leaves half a byte and
// padding at the end of each row, read back by Qt's bitmap reader.
#include "art/Bmp4.h"

#include "calc/tests/CaseName.h"

#include <QImage>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Encodes small pictures with wingart::EncodeBmp4, checks chosen bytes of the file, then has
// QImage decode it and compares each pixel with the source. Plain and run-length storage are both
// covered, as is input the encoder must refuse. GreyPalette gives its sixteen entries different
// colours, so a wrong index shows as a wrong colour; entry 5 is 85, 170, 5, so swapped channels
// show too.
wingart::Palette16 GreyPalette() {
    wingart::Palette16 p{};
    for (int i = 0; i < 16; ++i) {
        const auto v = static_cast<std::uint8_t>(i * 17);
        p[static_cast<std::size_t>(i)] = {v, static_cast<std::uint8_t>(255 - v),
                                          static_cast<std::uint8_t>(i)};
    }
    return p;
}

TEST(Bmp4Writer, OddWidthReadsBackPixelForPixel) {
    wingart::IndexedPicture pic;
    pic.width = 5;
    pic.height = 3;
    for (int i = 0; i < 15; ++i) {
        // Since 7 and 16 share no factor, the fifteen indices all differ. The top row is 0, 7, 14,
        // 5, 12.
        pic.index.push_back(static_cast<std::uint8_t>((i * 7) % 16));
    }
    const wingart::Palette16 palette = GreyPalette();
    const std::vector<std::uint8_t> bytes = wingart::EncodeBmp4(pic, palette);

    // Five pixels take three bytes, padded to four; the half byte after the last pixel is zero.
    ASSERT_EQ(bytes.size(), 118u + 3 * 4);
    // The pixels start at 118, after a 14-byte file header, a 40-byte info header and 16 palette
    // entries of 4 bytes. Rows are stored bottom up, so the top one is third, at 126.
    const std::size_t topRow = 118 + 2 * 4; // stored last
    EXPECT_EQ(bytes[topRow], pic.At(0, 0) << 4 | pic.At(1, 0)) << "left pixel in the high nibble";
    // The fifth pixel, index 12, has no partner, so its byte is 0xC0.
    EXPECT_EQ(bytes[topRow + 2], pic.At(4, 0) << 4);
    EXPECT_EQ(bytes[topRow + 3], 0);

    QImage image;
    ASSERT_TRUE(image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP"));
    ASSERT_EQ(image.size(), QSize(5, 3));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            const wingart::Rgb c = palette[pic.At(x, y)];
            EXPECT_EQ(image.pixel(x, y), qRgb(c.r, c.g, c.b)) << x << "," << y;
        }
    }
}

// Rows that exercise every path of the run-length scheme: runs longer than one count can hold,
// absolute blocks of odd and even length (padded to a word), blocks longer than 255 pixels, and
// lone pixels between runs.
struct Rle4Case {
    const char* name;
    int width;
    // A plain function pointer, so the lambdas in the table below must not capture anything.
    std::uint8_t (*pixel)(int x, int y);
};

class Bmp4Rle4 : public testing::TestWithParam<Rle4Case> {};

TEST_P(Bmp4Rle4, ReadsBackPixelForPixel) {
    const Rle4Case& c = GetParam();
    wingart::IndexedPicture pic;
    pic.width = c.width;
    pic.height = 4;
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            pic.index.push_back(c.pixel(x, y));
        }
    }
    const wingart::Palette16 palette = GreyPalette();
    const std::vector<std::uint8_t> bytes =
        wingart::EncodeBmp4(pic, palette, wingart::Bmp4Storage::Rle4);
    // Byte 30 is the low byte of the header's compression field.
    ASSERT_EQ(bytes[30], 2) << "BI_RLE4";
    // Bytes 2 to 5 hold the file size, lowest byte first; with run-length storage it depends on
    // the picture, so it is compared with the real length.
    const std::uint32_t fileSize = bytes[2] | bytes[3] << 8 | bytes[4] << 16 | bytes[5] << 24;
    EXPECT_EQ(fileSize, bytes.size());
    EXPECT_EQ(bytes[bytes.size() - 2], 0);
    EXPECT_EQ(bytes[bytes.size() - 1], 1) << "ends with the end-of-picture mark";

    QImage image;
    ASSERT_TRUE(image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP"));
    ASSERT_EQ(image.size(), QSize(pic.width, pic.height));
    int wrong = 0;
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            const wingart::Rgb p = palette[pic.At(x, y)];
            // The counter moves only on a mismatch, so at most five pixels are named while all the
            // wrong ones are counted.
            if (image.pixel(x, y) != qRgb(p.r, p.g, p.b) && wrong++ < 5) {
                ADD_FAILURE() << "pixel " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// One count holds at most 255 pixels, so a row of 600 equal ones needs at least three runs, such
// as 255, 255 and 90. The row of 601 has no equal neighbours and an odd length.
INSTANTIATE_TEST_SUITE_P(
    Rows, Bmp4Rle4,
    testing::Values(
        Rle4Case{"OneColourLongerThanOneRun", 600, [](int, int) -> std::uint8_t { return 15; }},
        Rle4Case{
            "EveryPixelDifferent", 601,
            [](int x, int y) -> std::uint8_t { return static_cast<std::uint8_t>((x + y) % 16); }},
        Rle4Case{"ThreePixelBlocksBetweenRuns", 40,
                 [](int x, int) -> std::uint8_t {
                     // Each period is five pixels of 15, then 5, 6, 7. Three is the shortest
                     // absolute block the format allows, and its two bytes already fill a word.
                     return x % 8 < 5 ? 15 : static_cast<std::uint8_t>(x % 8);
                 }},
        Rle4Case{"FivePixelBlocksNeedAPadByte", 43,
                 [](int x, int) -> std::uint8_t {
                     // Here the block is 5 to 9: five pixels take three bytes, so a fourth is
                     // needed to reach a word. Width 43 ends the row inside a run.
                     return x % 10 < 5 ? 15 : static_cast<std::uint8_t>(x % 10);
                 }},
        Rle4Case{"LonePixelsBetweenRuns", 37,
                 [](int x, int y) -> std::uint8_t { return x % 6 == y ? 8 : 15; }},
        Rle4Case{"PairsBetweenRuns", 33,
                 [](int x, int) -> std::uint8_t {
                     // Each period is 1, 2, then five pixels of 15. A pair is too short for an
                     // absolute block, as counts below 3 after a zero byte are commands.
                     return x % 7 < 2 ? static_cast<std::uint8_t>(x % 7 + 1) : 15;
                 }},
        Rle4Case{"SinglePixel", 1,
                 [](int, int y) -> std::uint8_t { return static_cast<std::uint8_t>(y); }}),
    CaseName());

TEST(Bmp4Writer, RejectsWhatItCannotStore) {
    const wingart::Palette16 palette = GreyPalette();
    // Index 16 is one past the last of the sixteen palette entries.
    wingart::IndexedPicture badIndex{2, 1, {3, 16}};
    EXPECT_THROW(wingart::EncodeBmp4(badIndex, palette), std::invalid_argument);
    // A picture of 2 by 2 needs four indices and gets three.
    wingart::IndexedPicture shortData{2, 2, {1, 2, 3}};
    EXPECT_THROW(wingart::EncodeBmp4(shortData, palette), std::invalid_argument);
    wingart::IndexedPicture empty{};
    EXPECT_THROW(wingart::EncodeBmp4(empty, palette), std::invalid_argument);
}

} // namespace
