// SPDX-License-Identifier: MIT
#include "platform/win32/Image.h"

#include "platform/Exceptions.h"
#include "platform/win32/Text.h"

#include <cstdlib>
#include <string>

#include "resources/windows/factors.h"

namespace {

// A tie goes to the height listed first, because only a strictly smaller distance replaces the
// current choice: for a height of 14, a table holding 12 and then 16 gives 12. The table must hold
// at least one entry.
int NearestFactor(int height) {
    int nearest = kWingPictureHeights[0];
    for (const int factor : kWingPictureHeights) {
        if (std::abs(factor - height) < std::abs(nearest - height)) {
            nearest = factor;
        }
    }
    return nearest;
}

// The picture drawn for the text height; throws when the program holds none, or when it cannot
// be loaded (out of memory or handles, or damaged).
HBITMAP LoadPicture(int factor) {
    const std::string name = "WING" + std::to_string(factor);
    const std::wstring wide = L"WING" + std::to_wstring(factor);
    const HMODULE program = GetModuleHandleW(nullptr);
    // Looking the resource up first lets a missing picture throw EResNotFound, while one that is
    // present but fails to load throws the general Exception with the system's reason.
    if (!FindResourceW(program, wide.c_str(), MAKEINTRESOURCEW(2) /* RT_BITMAP */)) {
        throw EResNotFound::ForResource(name);
    }
    // Zero width and height keep the bitmap's own size, and the DIB section keeps its stored
    // colour format. The caller owns the returned handle.
    const auto loaded = static_cast<HBITMAP>(
        LoadImageW(program, wide.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!loaded) {
        throw Exception("Cannot load the picture " + name + ": " + SystemErrorText(GetLastError()));
    }
    return loaded;
}

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    return SIZE{info.bmWidth, info.bmHeight};
}

// A copy of the picture at the given size, smoothed.
HBITMAP Stretched(HBITMAP source, SIZE from, SIZE to) {
    const HDC screen = GetDC(nullptr);
    // Made from the screen's DC, because a fresh memory DC holds a monochrome bitmap and would
    // give a monochrome copy.
    const HBITMAP target = CreateCompatibleBitmap(screen, to.cx, to.cy);
    if (!target) {
        ReleaseDC(nullptr, screen);
        return nullptr;
    }
    const HDC sourceDc = CreateCompatibleDC(screen);
    const HDC targetDc = CreateCompatibleDC(screen);
    const HGDIOBJ oldSource = SelectObject(sourceDc, source);
    const HGDIOBJ oldTarget = SelectObject(targetDc, target);
    SetStretchBltMode(targetDc, HALFTONE);
    // HALFTONE requires the brush origin to be set again after the mode is chosen, or the brush
    // can be misaligned.
    SetBrushOrgEx(targetDc, 0, 0, nullptr);
    StretchBlt(targetDc, 0, 0, to.cx, to.cy, sourceDc, 0, 0, from.cx, from.cy, SRCCOPY);
    // Both bitmaps must leave their DCs before the caller can delete the source or use the copy.
    SelectObject(sourceDc, oldSource);
    SelectObject(targetDc, oldTarget);
    DeleteDC(sourceDc);
    DeleteDC(targetDc);
    ReleaseDC(nullptr, screen);
    return target;
}

} // namespace

WinImage::WinImage(const wingcg::LayoutNode& node, WinControl* parent, TObject& owner)
    : WinControl(node, parent, owner), autoSize_(node.Bool("AutoSize", false)) {}

void WinImage::Layout(const LayoutContext& context) {
    const int height = context.textHeight;
    const int factor = NearestFactor(height);
    const HBITMAP loaded = LoadPicture(factor);
    SIZE size = BitmapSize(loaded);
    if (factor == height) {
        picture_.Reset(loaded);
    } else {
        const wingcg::LayoutRect& stored = StoredBounds();
        const SIZE scaled{context.scale(stored.width), context.scale(stored.height)};
        const HBITMAP stretched = Stretched(loaded, size, scaled);
        // Saved before DeleteObject, which could overwrite the error. The loaded bitmap is then
        // freed whether or not stretching worked.
        const DWORD error = GetLastError();
        DeleteObject(loaded);
        if (!stretched) {
            throw Exception("Cannot scale the picture WING" + std::to_string(factor) + " to " +
                            std::to_string(scaled.cx) + " x " + std::to_string(scaled.cy) + ": " +
                            SystemErrorText(error));
        }
        // Reached only on success, so a failed load or stretch throws with the earlier picture and
        // rectangle still in place.
        picture_.Reset(stretched);
        size = scaled;
    }
    pictureSize_ = size;
    shown_ = ScaledBounds(context);
    if (autoSize_) {
        shown_.right = shown_.left + size.cx;
        shown_.bottom = shown_.top + size.cy;
    }
}

void WinImage::Paint(HDC dc, const RECT& area) const {
    RECT overlap{};
    if (!picture_.Get() || !IntersectRect(&overlap, &area, &shown_)) {
        return;
    }
    const HDC pictureDc = CreateCompatibleDC(dc);
    const HGDIOBJ old = SelectObject(pictureDc, picture_.Get());
    // Copies just the overlap, offset into the picture: with shown_.left at 40 and the overlap
    // starting at 100, reading starts at picture column 60.
    BitBlt(dc, overlap.left, overlap.top, overlap.right - overlap.left,
           overlap.bottom - overlap.top, pictureDc, overlap.left - shown_.left,
           overlap.top - shown_.top, SRCCOPY);
    SelectObject(pictureDc, old);
    DeleteDC(pictureDc);
}
