// SPDX-License-Identifier: MIT
#include "art/Bmp4.h"

#include <algorithm>
#include <stdexcept>

namespace wingart {

namespace {

constexpr int FileHeaderBytes = 14;
constexpr int InfoHeaderBytes = 40;
constexpr int PaletteBytes = 16 * 4;
// 96 pixels per inch, the density the window layout is made for.
constexpr std::uint32_t PixelsPerMetre = 3780;

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

// One row in the 4-bit run-length scheme: a run of one colour as (count, colour in both nibbles);
// anything else as an absolute block (0, count, the pixels two a byte, padded to a whole word),
// which needs at least three pixels, so shorter stretches go as runs of their own.
void PutRle4Row(std::vector<std::uint8_t>& out, const IndexedPicture& picture, int y) {
    const int width = picture.width;
    const auto runAt = [&](int x) {
        int n = 1;
        while (x + n < width && n < 255 && picture.At(x + n, y) == picture.At(x, y)) {
            ++n;
        }
        return n;
    };
    const auto putRun = [&](int x, int n) {
        const std::uint8_t colour = picture.At(x, y);
        out.push_back(static_cast<std::uint8_t>(n));
        out.push_back(static_cast<std::uint8_t>(colour << 4 | colour));
    };
    int x = 0;
    while (x < width) {
        const int run = runAt(x);
        if (run >= 3) {
            putRun(x, run);
            x += run;
            continue;
        }
        // Pixels up to the next run of three or more go in one absolute block.
        int end = x + run;
        while (end < width && end - x < 255) {
            const int next = runAt(end);
            if (next >= 3) {
                break;
            }
            end = std::min(end + next, std::min(width, x + 255));
        }
        const int count = end - x;
        if (count < 3) {
            for (int i = x; i < end; ++i) {
                putRun(i, 1);
            }
        } else {
            out.push_back(0);
            out.push_back(static_cast<std::uint8_t>(count));
            const std::size_t blockStart = out.size();
            for (int i = x; i < end; i += 2) {
                const std::uint8_t hi = picture.At(i, y);
                const std::uint8_t lo = i + 1 < end ? picture.At(i + 1, y) : 0;
                out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
            }
            if ((out.size() - blockStart) % 2 != 0) {
                out.push_back(0);
            }
        }
        x = end;
    }
    out.push_back(0); // end of the row
    out.push_back(0);
}

} // namespace

void CheckPicture(const IndexedPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0) {
        throw std::invalid_argument("empty picture");
    }
    if (picture.index.size() != static_cast<std::size_t>(picture.width) * picture.height) {
        throw std::invalid_argument("pixel count does not match the picture size");
    }
    // One pass with no early exit: it vectorises, and a drawn picture is checked whole anyway.
    std::uint8_t bits = 0;
    for (std::uint8_t i : picture.index) {
        bits |= i;
    }
    if (bits > 15) {
        throw std::invalid_argument("palette index above 15");
    }
}

int Bmp4RowBytes(int width) {
    return ((width + 1) / 2 + 3) / 4 * 4;
}

std::vector<std::uint8_t> EncodeBmp4(const IndexedPicture& picture, const Palette16& palette,
                                     Bmp4Storage storage) {
    CheckPicture(picture);

    std::vector<std::uint8_t> pixels;
    if (storage == Bmp4Storage::Rle4) {
        for (int y = picture.height - 1; y >= 0; --y) {
            PutRle4Row(pixels, picture, y);
        }
        pixels.back() = 1; // the last row's end marks the end of the picture
    } else {
        const auto rowBytes = static_cast<std::size_t>(Bmp4RowBytes(picture.width));
        pixels.reserve(rowBytes * static_cast<std::size_t>(picture.height));
        for (int y = picture.height - 1; y >= 0; --y) {
            const std::size_t rowStart = pixels.size();
            for (int x = 0; x < picture.width; x += 2) {
                const std::uint8_t hi = picture.At(x, y);
                const std::uint8_t lo = x + 1 < picture.width ? picture.At(x + 1, y) : 0;
                pixels.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
            }
            pixels.resize(rowStart + rowBytes, 0);
        }
    }
    const auto imageBytes = static_cast<std::uint32_t>(pixels.size());
    const std::uint32_t pixelOffset = FileHeaderBytes + InfoHeaderBytes + PaletteBytes;

    std::vector<std::uint8_t> out;
    out.reserve(pixelOffset + imageBytes);

    out.push_back('B');
    out.push_back('M');
    Put32(out, pixelOffset + imageBytes);
    Put32(out, 0); // two reserved words
    Put32(out, pixelOffset);

    Put32(out, InfoHeaderBytes);
    Put32(out, static_cast<std::uint32_t>(picture.width));
    Put32(out, static_cast<std::uint32_t>(picture.height)); // positive: rows bottom-up
    Put16(out, 1);                                          // planes
    Put16(out, 4);                                          // bits per pixel
    Put32(out, storage == Bmp4Storage::Rle4 ? 2 : 0);       // BI_RLE4 or none
    Put32(out, imageBytes);
    Put32(out, PixelsPerMetre);
    Put32(out, PixelsPerMetre);
    Put32(out, 16); // colours used
    Put32(out, 0);  // all colours important

    for (const Rgb& c : palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

} // namespace wingart
