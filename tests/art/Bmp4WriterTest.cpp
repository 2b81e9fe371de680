// SPDX-License-Identifier: MIT
// Checks the 4-bit bitmap writer on its own, with pictures whose width leaves half a byte and
// padding at the end of each row, read back by Qt's bitmap reader.
#include "art/Bmp4.h"

#include <QImage>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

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
        pic.index.push_back(static_cast<std::uint8_t>((i * 7) % 16));
    }
    const wingart::Palette16 palette = GreyPalette();
    const std::vector<std::uint8_t> bytes = wingart::EncodeBmp4(pic, palette);

    // Five pixels take three bytes, padded to four; the half byte after the last pixel is zero.
    ASSERT_EQ(bytes.size(), 118u + 3 * 4);
    const std::size_t topRow = 118 + 2 * 4; // stored last
    EXPECT_EQ(bytes[topRow], pic.At(0, 0) << 4 | pic.At(1, 0)) << "left pixel in the high nibble";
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

TEST(Bmp4Writer, RejectsWhatItCannotStore) {
    const wingart::Palette16 palette = GreyPalette();
    wingart::IndexedPicture badIndex{2, 1, {3, 16}};
    EXPECT_THROW(wingart::EncodeBmp4(badIndex, palette), std::invalid_argument);
    wingart::IndexedPicture shortData{2, 2, {1, 2, 3}};
    EXPECT_THROW(wingart::EncodeBmp4(shortData, palette), std::invalid_argument);
    wingart::IndexedPicture empty{};
    EXPECT_THROW(wingart::EncodeBmp4(empty, palette), std::invalid_argument);
}

} // namespace
