// SPDX-License-Identifier: MIT
#include "art/WingArt.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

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

// n / d rounded half away from zero; d > 0.
long long RoundedQuotient(long long n, long long d) {
    const long long magnitude = (std::llabs(n) + d / 2) / d;
    return n < 0 ? -magnitude : magnitude;
}

// The geometry, at 96 dpi. All coordinates are pixel centres: x = 9 is the tenth column, y = 202.5
// lies between two rows. Every line is one pixel wide.

struct HLine {
    double y, x0, x1; // inclusive pixel columns
};

struct Arrow {
    double x, y0, y1; // tips on the lines at y0 (top) and y1 (bottom)
};

struct Point {
    double x, y;
};

const Point outline[] = {{301, 40}, {9, 235}, {9, 300}, {301, 202.5}, {594, 300}, {594, 235}};
const double centreX = 301;
const double noseY = 40;
const double rootY = 202.5;

// The levels on the right end at column 626; the fringe of their last pixels closes the figure at
// 627.
const HLine extensionLines[] = {
    {40, 269, 626}, {148, 269, 301}, {202.5, 301, 334}, {235, 594, 626}, {300, 594, 626},
};

const Arrow arrows[] = {{280, 40, 148}, {321, 40, 202.5}, {610, 40, 235}, {610, 235, 300}};

// The symbol sits where the centre line crosses the CG level.
const double symbolX = 301;
const double symbolY = 148;
const int symbolDiameter = 16; // outside of the rim
const int headLength = 10;
const int headWidth = 9; // at the base

// Smoothing: inked pixels spread a faint fringe to their four sides, and the outline casts a
// fainter shadow one and two pixels down and to the left. Both go with the square of the coverage,
// so the partly inked pixels along a slanted line spread little. The fringe stays one pixel at
// every scale: it smooths pixel steps, which do not grow with the picture.
const double fringeSide = 0.25;
const double fringeShadow = 0.07;
// How far the fringe and the shadow reach from an inked pixel.
constexpr int Reach = 2;

// Where the 96-dpi geometry lands at one scale. A line in 96-dpi pixel column c becomes LineWidth()
// columns starting at ScaleEdge(c), the column a control's edge at c lands on, so the controls keep
// their places on the lines; lengths are scaled and rounded to whole pixels so that marks keep
// crisp edges.
class ScaleGrid {
public:
    explicit ScaleGrid(Scale s)
        : s_(s), lineWidth_(std::max(1, static_cast<int>(RoundedQuotient(s.num, s.den)))) {}

    int LineWidth() const { return lineWidth_; }

    // The edge coordinate (0 = left edge of the first pixel) where a line drawn at pixel-centre
    // coordinate p at 96 dpi starts.
    double LineStart(double p) const {
        const long long halves = std::llround(2 * p);
        if (halves % 2 == 0) {
            return static_cast<double>(RoundedQuotient(halves / 2 * s_.num, s_.den));
        }
        // A line between two rows. One pixel wide and landing exactly halfway again, it keeps
        // half its ink on each row as at 96 dpi; otherwise it moves to the nearer whole pixel.
        const long long twice = halves * s_.num; // the position times 2 * den
        if (lineWidth_ == 1 && twice % (2LL * s_.den) == s_.den) {
            return static_cast<double>(twice) / (2.0 * s_.den);
        }
        return static_cast<double>(RoundedQuotient(twice, 2LL * s_.den));
    }

    // The pixel-centre coordinate of the middle of that line.
    double Centre(double p) const { return LineStart(p) + (lineWidth_ - 1) / 2.0; }

    // A 96-dpi length in whole pixels, at least one.
    int Length(int v) const {
        return std::max(
            1, static_cast<int>(RoundedQuotient(static_cast<long long>(v) * s_.num, s_.den)));
    }

    // A 96-dpi width of a mark centred on a line, made to differ from the line's width by an even
    // number of pixels so that both sides of the mark end on whole pixels.
    int WidthAround(int v) const {
        const long long excess = static_cast<long long>(v) * s_.num - lineWidth_ * 1LL * s_.den;
        return lineWidth_ + 2 * static_cast<int>(RoundedQuotient(excess, 2LL * s_.den));
    }

private:
    Scale s_;
    int lineWidth_;
};

// A colour family: the shades it may use, each with the coverage it stands for. For grey and red
// that is where the shade lies between the family's ink and white.
struct Shade {
    std::uint8_t index;
    double coverage;
};

const std::vector<Shade> greyRamp = {{1, 1.0}, {3, 0.72}, {5, 0.45}, {6, 0.25}, {7, 0.11}};
// Half coverage maps to the second blue, so a line between two rows shows as two rows of it.
const std::vector<Shade> blueRamp = {{0, 1.0}, {2, 0.5}, {3, 0.35}, {6, 0.2}, {7, 0.07}};
const std::vector<Shade> redRamp = {{8, 1.0},   {9, 0.93},  {10, 0.86}, {11, 0.57},
                                    {12, 0.29}, {13, 0.18}, {14, 0.07}};

std::uint8_t NearestShade(const std::vector<Shade>& ramp, double coverage) {
    std::uint8_t best = White;
    double bestDistance = coverage; // distance to white, coverage 0
    for (const Shade& s : ramp) {
        const double d = std::abs(s.coverage - coverage);
        if (d < bestDistance) {
            best = s.index;
            bestDistance = d;
        }
    }
    return best;
}

// Coverage bytes as fractions, and what a neighbour of that coverage spreads. The fringe grows with
// the coverage, so the largest neighbour decides and is looked up once.
struct CoverageTables {
    std::array<double, 256> coverage{}, side{}, shadow{};

    CoverageTables() {
        for (int a = 0; a < 256; ++a) {
            const double n = a / 255.0;
            coverage[a] = n;
            side[a] = n * n * fringeSide;
            shadow[a] = n * n * fringeShadow;
        }
    }
};

const CoverageTables& Tables() {
    static const CoverageTables tables;
    return tables;
}

// The outline of a line of the given width along the path, with sharp mitred corners. Filling it,
// rather than stroking with a pen, gives full coverage at the corners and smooth shades.
QPainterPath Stroke(const QPainterPath& path, int width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    return stroker.createStroke(path);
}

// An arrow at one scale: its shaft's pixels, and in pixel-centre coordinates the shaft's middle and
// the outer edges of the rows its tips sit in.
struct PlacedArrow {
    QRect shaft;
    double x, top, bottom;
};

// A tip sits in the line's outermost row on the arrow's side, or, for a line between two rows, in
// the nearer of them. The shaft runs from tip to tip, on whole pixels.
PlacedArrow Place(const ScaleGrid& at, const Arrow& a) {
    const int left = static_cast<int>(at.LineStart(a.x));
    const int top = static_cast<int>(std::ceil(at.LineStart(a.y0)));
    const int bottom = static_cast<int>(std::floor(at.LineStart(a.y1) + at.LineWidth()));
    return {QRect(left, top, at.LineWidth(), bottom - top), at.Centre(a.x), top - 0.5,
            bottom - 0.5};
}

// A rectangle of whole pixels in pixel-centre coordinates.
QRectF CentreRect(const QRect& pixels) {
    return QRectF(pixels).translated(-0.5, -0.5);
}

// The centre-of-gravity symbol: a circle with its upper-right and lower-left quarters filled.
class Symbol {
public:
    explicit Symbol(const ScaleGrid& at) : lineWidth_(at.LineWidth()) {
        // An even diameter puts the centre on a pixel corner, so that the rim and the edges of
        // the quarters all fall on whole pixels. That centres it on lines of even width; on lines
        // of odd width it sits half a pixel right and down, as at 96 dpi.
        const int diameter = 2 * at.Length(symbolDiameter / 2);
        const double shift = lineWidth_ % 2 != 0 ? 0.5 : 0.0;
        centre_ = QPointF(at.Centre(symbolX) + shift, at.Centre(symbolY) + shift);
        rimRadius_ = diameter / 2.0 - lineWidth_ / 2.0; // to the middle of the rim
        QPainterPath path;
        path.addEllipse(CircleRect(rimRadius_));
        rim_ = Stroke(path, lineWidth_);
    }

    // Everything the symbol covers, rim included.
    QRectF Disc() const { return CircleRect(rimRadius_ + lineWidth_ / 2.0); }

    void DrawRim(QPainter& p) const { p.fillPath(rim_, Qt::black); }

    // The upper-right and lower-left quarters, filled to the middle of the rim.
    void DrawFilledQuarters(QPainter& p) const {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        const QRectF r = CircleRect(rimRadius_);
        p.drawPie(r, 0 * 16, 90 * 16);
        p.drawPie(r, 180 * 16, 90 * 16);
    }

private:
    QRectF CircleRect(double radius) const {
        return QRectF(centre_.x() - radius, centre_.y() - radius, 2 * radius, 2 * radius);
    }

    int lineWidth_;
    QPointF centre_;
    double rimRadius_;
    QPainterPath rim_;
};

// The whole drawing placed at one scale, ready to paint a band of rows at a time.
class Drawing {
public:
    explicit Drawing(const ScaleGrid& at) : symbol_(at) {
        const int lineWidth = at.LineWidth();
        QPolygonF polygon;
        for (const Point& v : outline) {
            polygon << QPointF(at.Centre(v.x), at.Centre(v.y));
        }
        QPainterPath path;
        path.addPolygon(polygon);
        path.closeSubpath();
        // The centre line starts at the top of the nose's rows, so that the nose is drawn over
        // the whole width of the line level with it, as its one pixel is at 96 dpi.
        path.moveTo(at.Centre(centreX), at.LineStart(noseY) - 0.5);
        path.lineTo(at.Centre(centreX), at.Centre(rootY));
        outline_ = Stroke(path, lineWidth);
        outlineBounds_ = outline_.boundingRect();

        for (const HLine& l : extensionLines) {
            const double left = at.LineStart(l.x0);
            extensionLines_.push_back(QRectF(left - 0.5, at.LineStart(l.y) - 0.5,
                                             at.LineStart(l.x1) + lineWidth - left, lineWidth));
        }

        const double length = at.Length(headLength);
        const double half = at.WidthAround(headWidth) / 2.0;
        for (const Arrow& a : arrows) {
            const PlacedArrow p = Place(at, a);
            shafts_.push_back(p.shaft);
            heads_.push_back(QPolygonF()
                             << QPointF(p.x, p.top) << QPointF(p.x + half, p.top + length)
                             << QPointF(p.x - half, p.top + length));
            heads_.push_back(QPolygonF()
                             << QPointF(p.x, p.bottom) << QPointF(p.x - half, p.bottom - length)
                             << QPointF(p.x + half, p.bottom - length));
        }
    }

    const Symbol& TheSymbol() const { return symbol_; }

    // Whether (x, y) lies on an arrow's shaft. The shafts are whole pixels, fully inked.
    bool OnShaft(int x, int y) const {
        for (const QRect& r : shafts_) {
            if (r.contains(x, y)) {
                return true;
            }
        }
        return false;
    }

    // Each of these paints what touches the pixel rows from top to bottom - 1, in pixel-centre
    // coordinates.
    void PaintGrey(QPainter& p, int top, int bottom) const {
        if (Touches(outlineBounds_, top, bottom)) {
            p.fillPath(outline_, Qt::black);
        }
    }

    void PaintBlue(QPainter& p, int top, int bottom) const {
        for (const QRectF& r : extensionLines_) {
            if (Touches(r, top, bottom)) {
                p.fillRect(r, Qt::black);
            }
        }
    }

    void PaintRed(QPainter& p, int top, int bottom) const {
        for (std::size_t i = 0; i < shafts_.size(); ++i) {
            if (Touches(CentreRect(shafts_[i]), top, bottom)) {
                p.fillRect(CentreRect(shafts_[i]), Qt::black);
            }
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            for (const QPolygonF& head : {heads_[2 * i], heads_[2 * i + 1]}) {
                if (Touches(head.boundingRect(), top, bottom)) {
                    p.drawPolygon(head);
                }
            }
        }
        if (Touches(symbol_.Disc(), top, bottom)) {
            symbol_.DrawFilledQuarters(p);
            symbol_.DrawRim(p);
        }
    }

private:
    // Rows run from top - 0.5 to bottom - 0.5 in pixel-centre coordinates; shapes are given by
    // their exact outline, so a shape ending on a row's edge does not touch that row.
    static bool Touches(const QRectF& shape, int top, int bottom) {
        return shape.bottom() > top - 0.5 && shape.top() < bottom - 0.5;
    }

    Symbol symbol_;
    QPainterPath outline_;
    QRectF outlineBounds_;
    std::vector<QRectF> extensionLines_;
    std::vector<QRect> shafts_;
    std::vector<QPolygonF> heads_; // two for each shaft, top then bottom
};

// Coverage of one colour family, 0 (none) to 255 (the pixel fully inked), over a band of picture
// rows and the whole width, with room on both sides for the fringe of the border pixels. The band
// is painted afresh for each stretch of rows, so only a band's worth of memory is ever touched.
class Band {
public:
    Band(int width, int rows) : image_(width + 2 * Reach, rows, QImage::Format_Alpha8) {
        painter_.begin(&image_);
        painter_.setRenderHint(QPainter::Antialiasing, true);
    }

    // Clears the band, places it at picture rows from top on, and returns a painter whose
    // coordinates are the picture's pixel centres.
    QPainter& Start(int top) {
        top_ = top;
        std::memset(image_.bits(), 0, static_cast<std::size_t>(image_.sizeInBytes()));
        painter_.setTransform(QTransform::fromTranslate(0.5 + Reach, 0.5 - top));
        return painter_;
    }

    // Picture row y, with column x at index x + Reach. Unchecked.
    const std::uint8_t* Row(int y) const { return image_.constScanLine(y - top_); }

private:
    QImage image_;
    QPainter painter_;
    int top_ = 0;
};

// Coverage over a small rectangle of the picture, painted once; zero outside it.
class Patch {
public:
    explicit Patch(const QRectF& shape)
        : area_(shape.translated(0.5, 0.5).toAlignedRect().adjusted(-1, -1, 1, 1)),
          image_(area_.size(), QImage::Format_Alpha8) {
        image_.fill(0);
    }

    // A painter whose coordinates are the picture's pixel centres.
    std::unique_ptr<QPainter> Painter() {
        auto p = std::make_unique<QPainter>(&image_);
        p->setRenderHint(QPainter::Antialiasing, true);
        p->translate(0.5 - area_.left(), 0.5 - area_.top());
        return p;
    }

    std::uint8_t At(int x, int y) const {
        const int column = x - area_.left();
        const int row = y - area_.top();
        if (column < 0 || row < 0 || column >= area_.width() || row >= area_.height()) {
            return 0;
        }
        return image_.constScanLine(row)[column];
    }

private:
    QRect area_;
    QImage image_;
};

// Runs the work on a thread of Qt's global pool when one is free, and waits for it. Called from
// outside that pool, Qt's raster engine hands each large batch of spans to the pool and waits;
// the thin lines here make hundreds of such batches, whose hand-offs cost more than the painting
// itself. Inside the pool it paints each batch where it is.
void RunInPool(const std::function<void()>& work) {
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool->contains(QThread::currentThread())) {
        work();
        return;
    }
    QSemaphore done;
    std::exception_ptr failure;
    const bool started = pool->tryStart([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done.release();
    });
    if (!started) {
        work();
        return;
    }
    done.acquire();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Quantises picture rows from first to last - 1 to the palette. The bands hold those rows with
// Reach rows above and one below; out is white to begin with.
class Composer {
public:
    Composer(const Drawing& drawing, const Band& grey, const Band& blue, const Band& red,
             const Patch& rim, const Patch& under, IndexedPicture& out)
        : drawing_(drawing), grey_(grey), blue_(blue), red_(red), rim_(rim), under_(under),
          out_(out), inkNear_(static_cast<std::size_t>(out.width + 2 * Reach) + 16, 0) {}

    void Rows(int first, int last) {
        for (int y = first; y < last; ++y) {
            Row(y);
        }
    }

private:
    // How much a red stroke and a line overlap at (x, y). The shafts are fully inked wherever
    // they are; the rim is painted on its own.
    double Meet(int x, int y) const {
        const CoverageTables& t = Tables();
        const std::uint8_t line = std::max(grey_.Row(y)[x + Reach], blue_.Row(y)[x + Reach]);
        const std::uint8_t stroke = drawing_.OnShaft(x, y) ? 255 : rim_.At(x, y);
        return t.coverage[stroke] * t.coverage[line];
    }

    // Where a red stroke crosses or touches a line, dark red marks the crossing: the pixels fully
    // inside both, and where a one-pixel stroke meets a slanted line, the one pixel where both are
    // strongest. Of equal neighbours, the first in reading order wins.
    bool IsCrossing(int x, int y) const {
        const double m = Meet(x, y);
        if (m < 0.25) {
            return false;
        }
        if (m >= 0.9) {
            return true;
        }
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const bool earlier = dy < 0 || (dy == 0 && dx < 0);
                const double n = Meet(x + dx, y + dy);
                if ((dx != 0 || dy != 0) && (earlier ? n >= m : n > m)) {
                    return false;
                }
            }
        }
        return true;
    }

    void Row(int y) {
        const int width = out_.width;
        const std::uint8_t* rows[3][Reach + 2];
        const Band* full[3] = {&grey_, &blue_, &red_};
        for (int l = 0; l < 3; ++l) {
            for (int dy = -Reach; dy <= 1; ++dy) {
                rows[l][dy + Reach] = full[l]->Row(y + dy);
            }
        }

        // Most of the picture is white. A pixel can be anything else only where a layer has ink
        // within the reach of the fringe and the shadow: a flag for each column marks where that
        // is, and white is passed over eight columns at a time.
        const int stride = width + 2 * Reach;
        int j = 0;
        for (; j + 8 <= stride; j += 8) {
            std::uint64_t any = 0;
            for (const auto& layerRows : rows) {
                for (const std::uint8_t* row : layerRows) {
                    std::uint64_t v;
                    std::memcpy(&v, row + j, 8);
                    any |= v;
                }
            }
            std::memcpy(inkNear_.data() + j, &any, 8);
        }
        for (; j < stride; ++j) {
            std::uint8_t any = 0;
            for (const auto& layerRows : rows) {
                for (const std::uint8_t* row : layerRows) {
                    any |= row[j];
                }
            }
            inkNear_[static_cast<std::size_t>(j)] = any;
        }

        const CoverageTables& t = Tables();
        const std::uint8_t* g0 = rows[0][Reach];
        const std::uint8_t* gUp = rows[0][Reach - 1];
        const std::uint8_t* gUp2 = rows[0][Reach - 2];
        const std::uint8_t* gDown = rows[0][Reach + 1];
        const std::uint8_t* b0 = rows[1][Reach];
        const std::uint8_t* bUp = rows[1][Reach - 1];
        const std::uint8_t* bDown = rows[1][Reach + 1];
        const std::uint8_t* r0 = rows[2][Reach];
        const std::uint8_t* rUp = rows[2][Reach - 1];
        const std::uint8_t* rDown = rows[2][Reach + 1];
        std::uint8_t* outRow = out_.index.data() + static_cast<std::size_t>(y) * width;

        for (int x0 = 0; x0 < width; x0 += 8) {
            // Columns x0 - 1 to x0 + 9 reach x0 to x0 + 7.
            std::uint64_t lo, hi;
            std::memcpy(&lo, inkNear_.data() + x0 + Reach - 1, 8);
            std::memcpy(&hi, inkNear_.data() + x0 + Reach + 3, 8);
            if ((lo | hi) == 0) {
                continue;
            }
            const int x1 = std::min(x0 + 8, width);
            for (int x = x0; x < x1; ++x) {
                const int i = x + Reach;
                std::uint32_t near;
                std::memcpy(&near, inkNear_.data() + i - 1, 4); // columns x - 1 to x + 2
                if (near == 0) {
                    continue;
                }
                if (r0[i] != 0 && (g0[i] | b0[i]) != 0 && IsCrossing(x, y)) {
                    outRow[x] = CrossingRed;
                    continue;
                }
                const double inside = t.coverage[under_.At(x, y)];
                double g, b, r;
                if (inside > 0) {
                    // Inside the symbol only its own ink counts, with no fringe from outside.
                    g = t.coverage[g0[i]] * (1 - inside);
                    b = t.coverage[b0[i]] * (1 - inside);
                    r = t.coverage[r0[i]];
                } else {
                    const std::uint8_t gSide = std::max({g0[i - 1], g0[i + 1], gUp[i], gDown[i]});
                    const std::uint8_t gShadow = std::max(gUp[i + 1], gUp2[i + 2]);
                    g = std::max({t.coverage[g0[i]], t.side[gSide], t.shadow[gShadow]});
                    const std::uint8_t bSide = std::max({b0[i - 1], b0[i + 1], bUp[i], bDown[i]});
                    b = std::max(t.coverage[b0[i]], t.side[bSide]);
                    const std::uint8_t rSide = std::max({r0[i - 1], r0[i + 1], rUp[i], rDown[i]});
                    r = std::max(t.coverage[r0[i]], t.side[rSide]);
                }
                // Red lies on top of the outline, the outline on top of the extension lines.
                if (r >= g && r >= b) {
                    outRow[x] = NearestShade(redRamp, r);
                } else if (g >= b) {
                    outRow[x] = NearestShade(greyRamp, g);
                } else {
                    outRow[x] = NearestShade(blueRamp, b);
                }
            }
        }
    }

    const Drawing& drawing_;
    const Band& grey_;
    const Band& blue_;
    const Band& red_;
    const Patch& rim_;
    const Patch& under_;
    IndexedPicture& out_;
    std::vector<std::uint8_t> inkNear_;
};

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

int ScaleEdge(int v, Scale s) {
    if (s.den <= 0) {
        throw std::invalid_argument("scale denominator must be positive");
    }
    return static_cast<int>(RoundedQuotient(static_cast<long long>(v) * s.num, s.den));
}

IndexedPicture DrawWing(Scale s) {
    if (s.num <= 0 || s.den <= 0) {
        throw std::invalid_argument("scale must be positive");
    }
    const long long w = RoundedQuotient(static_cast<long long>(PictureWidth) * s.num, s.den);
    const long long h = RoundedQuotient(static_cast<long long>(PictureHeight) * s.num, s.den);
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
