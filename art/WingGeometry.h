// SPDX-License-Identifier: MIT
// The wing drawing's geometry and its vector shapes: the outline, lines, arrows and symbol at 96
// dpi, where each lands at one scale (ScaleGrid), and the shapes placed there (Drawing), ready to
// be painted a band of rows at a time. Internal to the drawing library.
#pragma once

#include "art/WingArt.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QRect>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace wingart::detail {

using wingcg::RoundedQuotient;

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

// Where the 96-dpi geometry lands at one scale. A line in 96-dpi pixel column c becomes LineWidth()
// columns starting at ScaleEdge(c), the column a control's edge at c lands on, so the controls keep
// their places on the lines; lengths are scaled and rounded to whole pixels so that marks keep
// crisp edges.
class ScaleGrid {
public:
    explicit ScaleGrid(ScaleRatio s)
        : s_(s),
          lineWidth_(std::max(1, static_cast<int>(RoundedQuotient(s.numerator, s.denominator)))) {}

    int LineWidth() const { return lineWidth_; }

    // The edge coordinate (0 = left edge of the first pixel) where a line drawn at pixel-centre
    // coordinate p at 96 dpi starts.
    double LineStart(double p) const {
        const long long halves = std::llround(2 * p);
        if (halves % 2 == 0) {
            return static_cast<double>(RoundedQuotient(halves / 2 * s_.numerator, s_.denominator));
        }
        // A line between two rows. One pixel wide and landing exactly halfway again, it keeps
        // half its ink on each row as at 96 dpi; otherwise it moves to the nearer whole pixel.
        const long long twice = halves * s_.numerator; // the position times 2 * denominator
        if (lineWidth_ == 1 && twice % (2LL * s_.denominator) == s_.denominator) {
            return static_cast<double>(twice) / (2.0 * s_.denominator);
        }
        return static_cast<double>(RoundedQuotient(twice, 2LL * s_.denominator));
    }

    // The pixel-centre coordinate of the middle of that line.
    double Centre(double p) const { return LineStart(p) + (lineWidth_ - 1) / 2.0; }

    // A 96-dpi length in whole pixels, at least one.
    int Length(int v) const {
        return std::max(1, static_cast<int>(RoundedQuotient(
                               static_cast<long long>(v) * s_.numerator, s_.denominator)));
    }

    // A 96-dpi width of a mark centred on a line, made to differ from the line's width by an even
    // number of pixels so that both sides of the mark end on whole pixels.
    int WidthAround(int v) const {
        const long long excess =
            static_cast<long long>(v) * s_.numerator - lineWidth_ * 1LL * s_.denominator;
        return lineWidth_ + 2 * static_cast<int>(RoundedQuotient(excess, 2LL * s_.denominator));
    }

private:
    ScaleRatio s_;
    int lineWidth_;
};

// The outline of a line of the given width along the path, with sharp mitred corners. Filling it,
// rather than stroking with a pen, gives full coverage at the corners and smooth shades.
inline QPainterPath Stroke(const QPainterPath& path, int width) {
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
inline PlacedArrow Place(const ScaleGrid& at, const Arrow& a) {
    const int left = static_cast<int>(at.LineStart(a.x));
    const int top = static_cast<int>(std::ceil(at.LineStart(a.y0)));
    const int bottom = static_cast<int>(std::floor(at.LineStart(a.y1) + at.LineWidth()));
    return {QRect(left, top, at.LineWidth(), bottom - top), at.Centre(a.x), top - 0.5,
            bottom - 0.5};
}

// A rectangle of whole pixels in pixel-centre coordinates.
inline QRectF CentreRect(const QRect& pixels) {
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

} // namespace wingart::detail
