// SPDX-License-Identifier: MIT
// Writes a 16-colour picture as an uncompressed 4-bit Windows bitmap (BITMAPFILEHEADER followed by
// BITMAPINFOHEADER, palette as blue, green, red and a zero byte, rows bottom-up and padded to four
// bytes, the left pixel of each pair in the high nibble). Qt has no writer for this depth, and the
// drawing is kept in exactly this form so that it can be compared byte for byte.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace wingart {

struct Rgb {
    std::uint8_t r, g, b;
};

using Palette16 = std::array<Rgb, 16>;

// A picture of palette indices 0-15, row by row from the top, left to right.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> index;

    std::uint8_t At(int x, int y) const {
        return index[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)];
    }
};

// Throws std::invalid_argument for an empty picture, an index above 15 or a pixel count that does
// not match the size.
void CheckPicture(const IndexedPicture& picture);

// Stored row length in bytes: two pixels a byte, rounded up to a multiple of four.
int Bmp4RowBytes(int width);

// How the pixels are stored: as they are, or run-length encoded in the bitmap format's own 4-bit
// scheme, which a mostly white drawing shrinks to a tenth or less and which the system's bitmap
// loader reads as it is.
enum class Bmp4Storage { Uncompressed, Rle4 };

// The complete file contents. Throws std::invalid_argument where CheckPicture does.
std::vector<std::uint8_t> EncodeBmp4(const IndexedPicture& picture, const Palette16& palette,
                                     Bmp4Storage storage = Bmp4Storage::Uncompressed);

} // namespace wingart
