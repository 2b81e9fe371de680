// SPDX-License-Identifier: MIT
// The public drawing API: the palette, and the picture rendered band by band from the geometry
// (art/WingGeometry.h) through the raster buffers (art/WingRaster.h).
#include "art/WingArt.h"

#include "art/WingGeometry.h"
#include "art/WingRaster.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace wingart {

const Palette16 WingPalette = {{
    {46, 71, 126},   // dark blue: extension lines
    {112, 103, 105}, // dark grey: outline and centre line
    {52, 115, 187},  // blue: a line that falls between two pixel rows
    {140, 146, 158}, // grey smoothing
    {200, 64, 77},   // dark red: where red meets a blue or grey line
    {188, 184, 193}, // light grey smoothing
    {209, 217, 229}, // pale blue-grey smoothing
    {239, 239, 239}, // faint grey, outermost smoothing
    {255, 24, 24},   // red: arrows and symbol
    {255, 41, 41},
    {255, 57, 57},
    {255, 123, 123},
    {255, 189, 189},
    {255, 214, 214},
    {255, 239, 239},
    {255, 255, 255}, // white background
}};

namespace {

using namespace detail;

// Rows composed from one painting of the bands.
constexpr int BandRows = 32;

// Pictures beyond this would be no use on any screen and only cost memory.
constexpr int MaxSide = 16384;

void Render(const ScaleGrid& at, IndexedPicture& out) {
    const Drawing drawing(at);
    const Symbol& symbol = drawing.TheSymbol();

    // The rim alone, for its crossings, and the disc the symbol hides.
    Patch rim(symbol.Disc()), under(symbol.Disc());
    symbol.DrawRim(*rim.Painter());
    {
        auto p = under.Painter();
        p->setPen(Qt::NoPen);
        p->setBrush(Qt::black);
        p->drawEllipse(symbol.Disc());
    }

    const int rows = std::min(BandRows, out.height) + Reach + 1;
    Band grey(out.width, rows), blue(out.width, rows), red(out.width, rows);
    Composer composer(drawing, grey, blue, red, rim, under, out);
    for (int first = 0; first < out.height; first += BandRows) {
        const int last = std::min(first + BandRows, out.height);
        const int top = first - Reach;
        const int bottom = last + 1;
        drawing.PaintGrey(grey.Start(top), top, bottom);
        drawing.PaintBlue(blue.Start(top), top, bottom);
        drawing.PaintRed(red.Start(top), top, bottom);
        composer.Rows(first, last);
    }
}

} // namespace

int ScaleEdge(int v, ScaleRatio s) {
    if (s.denominator <= 0) {
        throw std::invalid_argument("scale denominator must be positive");
    }
    return static_cast<int>(
        RoundedQuotient(static_cast<long long>(v) * s.numerator, s.denominator));
}

IndexedPicture DrawWing(ScaleRatio s) {
    if (s.numerator <= 0 || s.denominator <= 0) {
        throw std::invalid_argument("scale must be positive");
    }
    const long long w =
        RoundedQuotient(static_cast<long long>(PictureWidth) * s.numerator, s.denominator);
    const long long h =
        RoundedQuotient(static_cast<long long>(PictureHeight) * s.numerator, s.denominator);
    if (h < 1 || w > MaxSide) {
        throw std::invalid_argument("scale gives no usable picture");
    }
    IndexedPicture out;
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.index.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height),
                     White);
    const ScaleGrid at(s);
    RunInPool([&] { Render(at, out); });
    return out;
}

QImage ToImage(const IndexedPicture& picture, const Palette16& palette) {
    CheckPicture(picture);
    QImage image(picture.width, picture.height, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const Rgb& c : palette) {
        table.push_back(qRgb(c.r, c.g, c.b));
    }
    image.setColorTable(table);
    for (int y = 0; y < picture.height; ++y) {
        std::memcpy(image.scanLine(y),
                    picture.index.data() + static_cast<std::size_t>(y) * picture.width,
                    static_cast<std::size_t>(picture.width));
    }
    return image;
}

} // namespace wingart
