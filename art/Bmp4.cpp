// SPDX-License-Identifier: MIT
#include "art/Bmp4.h"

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

std::vector<std::uint8_t> EncodeBmp4(const IndexedPicture& picture, const Palette16& palette) {
    CheckPicture(picture);

    const auto rowBytes = static_cast<std::uint32_t>(Bmp4RowBytes(picture.width));
    const auto imageBytes = rowBytes * static_cast<std::uint32_t>(picture.height);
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
    Put32(out, 0);                                          // no compression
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

    for (int y = picture.height - 1; y >= 0; --y) {
        const std::size_t rowStart = out.size();
        for (int x = 0; x < picture.width; x += 2) {
            const std::uint8_t hi = picture.At(x, y);
            const std::uint8_t lo = x + 1 < picture.width ? picture.At(x + 1, y) : 0;
            out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
        }
        out.resize(rowStart + rowBytes, 0);
    }
    return out;
}

} // namespace wingart
