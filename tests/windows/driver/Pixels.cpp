// SPDX-License-Identifier: MIT
#include "Pixels.h"

#include <cstdio>

namespace pixels {
namespace {

// Brings a BMP file, a part of the screen, a stretched picture or an icon into one pixel format,
// and writes such pixels back out as a BMP. Stretch, Screen and DrawnIcon pass a drawing callback
// to Render, which supplies a 32-bit target and has FromBitmap copy its pixels; Load calls
// FromBitmap directly. The header built here has a negative height, which is how GDI marks rows as
// running from the top down.
BITMAPINFO TopDown32(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

Picture FromBitmap(HDC dc, HBITMAP bitmap, int width, int height) {
    Picture p;
    BITMAPINFO info = TopDown32(width, height);
    std::vector<std::uint32_t> bgra(static_cast<std::size_t>(width) * height);
    // GetDIBits returns the number of rows copied, so a partial copy gives an empty picture whose
    // width and height are still 0.
    if (GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), bgra.data(), &info, DIB_RGB_COLORS) !=
        height) {
        return p;
    }
    p.width = width;
    p.height = height;
    p.rgb.resize(bgra.size());
    for (std::size_t i = 0; i < bgra.size(); ++i) {
        p.rgb[i] = bgra[i] & 0xFFFFFF; // BI_RGB 32-bit is 0x00RRGGBB already
    }
    return p;
}

// Draws through a 32-bit DIB section so that the result has no palette to depend on.
template <class Draw> Picture Render(int width, int height, Draw draw) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO info = TopDown32(width, height);
    void* bits = nullptr;
    HBITMAP target = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, target);
    const bool drawn = draw(dc, screen);
    // GDI batches drawing, so it is flushed before the pixels are read. The target is then
    // deselected, because GetDIBits needs a bitmap that is not selected into a device context.
    GdiFlush();
    SelectObject(dc, old);
    Picture p = drawn ? FromBitmap(dc, target, width, height) : Picture{};
    DeleteObject(target);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return p;
}

} // namespace

Picture Load(const std::wstring& path) {
    auto* bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                                   LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (bitmap == nullptr) {
        return {};
    }
    BITMAP b{};
    GetObjectW(bitmap, sizeof b, &b);
    HDC dc = CreateCompatibleDC(nullptr);
    Picture p = FromBitmap(dc, bitmap, b.bmWidth, b.bmHeight);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return p;
}

Picture Stretch(const Picture& picture, int width, int height) {
    return Render(width, height, [&](HDC dc, HDC) {
        BITMAPINFO info = TopDown32(picture.width, picture.height);
        // Smoothed, as the program stretches its picture.
        SetStretchBltMode(dc, HALFTONE);
        // HALFTONE needs the brush origin set after the mode is chosen, or its brushes may be
        // misaligned.
        SetBrushOrgEx(dc, 0, 0, nullptr);
        return StretchDIBits(dc, 0, 0, width, height, 0, 0, picture.width, picture.height,
                             picture.rgb.data(), &info, DIB_RGB_COLORS, SRCCOPY) != 0;
    });
}

Picture Screen(const RECT& wanted) {
    RECT r{};
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // A rectangle from x = -10 to 100 is cut to 0 to 100, so the picture is 100 wide and its first
    // column is screen column 0. One wholly off the screen gives an empty picture.
    if (!IntersectRect(&r, &wanted, &screen)) {
        return {};
    }
    return Render(r.right - r.left, r.bottom - r.top, [&](HDC dc, HDC screenDc) {
        return BitBlt(dc, 0, 0, r.right - r.left, r.bottom - r.top, screenDc, r.left, r.top,
                      SRCCOPY) != 0;
    });
}

Picture DrawnIcon(HICON icon, int width, int height, std::uint32_t background) {
    return Render(width, height, [&](HDC dc, HDC) {
        // A COLORREF keeps red in its lowest byte, so the background is taken apart first:
        // 0x112233 becomes 0x332211.
        HBRUSH brush =
            CreateSolidBrush(RGB(background >> 16, (background >> 8) & 0xFF, background & 0xFF));
        const RECT all{0, 0, width, height};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        return DrawIconEx(dc, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL) != 0;
    });
}

bool Save(const Picture& picture, const std::wstring& path) {
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 gives 15 + 3 = 18, rounded down
    // to 16.
    const int rowBytes = (picture.width * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = picture.width;
    header.biHeight = picture.height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biSizeImage = static_cast<DWORD>(rowBytes * picture.height);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + header.biSizeImage;
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (f == nullptr) {
        return false;
    }
    std::fwrite(&file, sizeof file, 1, f);
    std::fwrite(&header, sizeof header, 1, f);
    std::vector<unsigned char> row(static_cast<std::size_t>(rowBytes));
    // The positive biHeight means the bottom row comes first in the file. Pixels go out as blue,
    // green, red, and the padding keeps the zeros the row was made with.
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t c = picture.At(x, y);
            row[static_cast<std::size_t>(x) * 3] = static_cast<unsigned char>(c);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<unsigned char>(c >> 8);
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<unsigned char>(c >> 16);
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    return std::fclose(f) == 0;
}

} // namespace pixels
