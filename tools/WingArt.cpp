#include "WingArt.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace wingart {

const Palette16 wingPalette = {{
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

// All coordinates below are pixel centres: x = 9 is the tenth column, y = 202.5 lies between two
// rows.

struct HLine {
    double y, x0, x1; // inclusive pixel columns
};

struct Arrow {
    double x, y0, y1; // tips on the lines at y0 (top) and y1 (bottom)
};

const QPolygonF outline = QPolygonF()
                          << QPointF(301, 40) << QPointF(9, 235) << QPointF(9, 300)
                          << QPointF(301, 202.5) << QPointF(594, 300) << QPointF(594, 235);
const double centreX = 301;
const double noseY = 40;
const double rootY = 202.5;

// The tip trailing edge level ends one column short of the others' drawn end, so that its faint end
// pixel at 627 closes the figure on the right.
const HLine extensionLines[] = {
    {40, 269, 626}, {148, 269, 301}, {202.5, 301, 334}, {235, 594, 626}, {300, 594, 626},
};

const Arrow arrows[] = {{280, 40, 148}, {321, 40, 202.5}, {610, 40, 235}, {610, 235, 300}};

const QPointF symbolCentre(301.5, 148.5);
const double symbolRimRadius = 7.5; // to the middle of the one-pixel rim; 16 pixels outside
const double headLength = 10;
const double headHalfWidth = 4.5;

// Smoothing: inked pixels spread a faint fringe to their four sides, and the outline casts a
// fainter shadow one and two pixels down and to the left. Both go with the square of the coverage,
// so the partly inked pixels along a slanted line spread little.
const double fringeSide = 0.25;
const double fringeShadow = 0.07;

// Coverage of one colour family, 0 (none) to 1 (the pixel fully inked).
class Layer {
public:
    Layer() : image_(PictureWidth, PictureHeight, QImage::Format_ARGB32_Premultiplied) {
        image_.fill(Qt::transparent);
    }

    // A painter whose coordinates are pixel centres.
    std::unique_ptr<QPainter> painter() {
        auto p = std::make_unique<QPainter>(&image_);
        p->setRenderHint(QPainter::Antialiasing, true);
        p->translate(0.5, 0.5);
        return p;
    }

    double at(int x, int y) const {
        if (x < 0 || y < 0 || x >= PictureWidth || y >= PictureHeight)
            return 0;
        return qAlpha(reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x]) / 255.0;
    }

    // Coverage with the fringe of the neighbouring pixels added.
    double withFringe(int x, int y, bool castsShadow) const {
        double c = at(x, y);
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const double n = at(x + dx, y + dy);
            c = std::max(c, n * n * fringeSide);
        }
        if (castsShadow) {
            for (auto [dx, dy] : {std::pair{-1, 1}, {-2, 2}}) {
                const double n = at(x - dx, y - dy);
                c = std::max(c, n * n * fringeShadow);
            }
        }
        return c;
    }

private:
    QImage image_;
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

std::uint8_t nearestShade(const std::vector<Shade>& ramp, double coverage) {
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

// The outline of a one-pixel line along the path, with sharp mitred corners. Filling it, rather
// than stroking with a one-pixel pen, gives full coverage at the corners and smooth shades.
QPainterPath onePixelStroke(const QPainterPath& path) {
    QPainterPathStroker stroker;
    stroker.setWidth(1.0);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    return stroker.createStroke(path);
}

void fillRow(QPainter& p, const HLine& l) {
    p.fillRect(QRectF(l.x0 - 0.5, l.y - 0.5, l.x1 - l.x0 + 1, 1), Qt::black);
}

// The pixel row an arrow tip sits in: on the line, or on the nearer row of a line between rows.
double tipRow(double lineY, bool top) {
    return top ? std::ceil(lineY) : std::floor(lineY);
}

void drawShaft(QPainter& p, const Arrow& a) {
    const double top = tipRow(a.y0, true) - 0.5;
    const double bottom = tipRow(a.y1, false) + 0.5;
    p.fillRect(QRectF(a.x - 0.5, top, 1, bottom - top), Qt::black);
}

void drawHeads(QPainter& p, const Arrow& a) {
    const double top = tipRow(a.y0, true) - 0.5;
    const double bottom = tipRow(a.y1, false) + 0.5;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF() << QPointF(a.x, top) << QPointF(a.x + headHalfWidth, top + headLength)
                              << QPointF(a.x - headHalfWidth, top + headLength));
    p.drawPolygon(QPolygonF() << QPointF(a.x, bottom)
                              << QPointF(a.x - headHalfWidth, bottom - headLength)
                              << QPointF(a.x + headHalfWidth, bottom - headLength));
}

QRectF circleRect(double radius) {
    return QRectF(symbolCentre.x() - radius, symbolCentre.y() - radius, 2 * radius, 2 * radius);
}

void drawRim(QPainter& p) {
    QPainterPath path;
    path.addEllipse(circleRect(symbolRimRadius));
    p.fillPath(onePixelStroke(path), Qt::black);
}

// The upper-right and lower-left quarters, filled to the middle of the rim.
void drawFilledQuarters(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const QRectF r = circleRect(symbolRimRadius);
    p.drawPie(r, 0 * 16, 90 * 16);
    p.drawPie(r, 180 * 16, 90 * 16);
}

} // namespace

IndexedPicture drawWing() {
    Layer grey, blue, red, redStrokes, symbol;
    {
        QPainterPath path;
        path.addPolygon(outline);
        path.closeSubpath();
        path.moveTo(centreX, noseY);
        path.lineTo(centreX, rootY);
        grey.painter()->fillPath(onePixelStroke(path), Qt::black);
    }
    {
        auto p = blue.painter();
        for (const HLine& l : extensionLines)
            fillRow(*p, l);
    }
    {
        auto p = red.painter();
        for (const Arrow& a : arrows) {
            drawShaft(*p, a);
            drawHeads(*p, a);
        }
        drawFilledQuarters(*p);
        drawRim(*p);
    }
    {
        // Only the one-pixel strokes: where they cross a line, that pixel turns dark red.
        auto p = redStrokes.painter();
        for (const Arrow& a : arrows)
            drawShaft(*p, a);
        drawRim(*p);
    }
    {
        // The symbol is opaque: the lines under it do not show through its white quarters.
        auto p = symbol.painter();
        p->setPen(Qt::NoPen);
        p->setBrush(Qt::black);
        p->drawEllipse(circleRect(symbolRimRadius + 0.5));
    }

    IndexedPicture out;
    out.width = PictureWidth;
    out.height = PictureHeight;
    out.index.assign(static_cast<std::size_t>(PictureWidth * PictureHeight), White);

    // Where a red stroke crosses or touches a line, the one pixel where both are strongest turns
    // dark red. Of equal neighbours, the first in reading order wins.
    std::vector<double> meet(out.index.size());
    for (int y = 0; y < PictureHeight; ++y)
        for (int x = 0; x < PictureWidth; ++x)
            meet[static_cast<std::size_t>(y * PictureWidth + x)] =
                redStrokes.at(x, y) * std::max(grey.at(x, y), blue.at(x, y));
    auto meetAt = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= PictureWidth || y >= PictureHeight)
            return 0.0;
        return meet[static_cast<std::size_t>(y * PictureWidth + x)];
    };
    auto isCrossing = [&](int x, int y) {
        const double m = meetAt(x, y);
        if (m < 0.25)
            return false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const bool earlier = dy < 0 || (dy == 0 && dx < 0);
                if ((dx != 0 || dy != 0) &&
                    (earlier ? meetAt(x + dx, y + dy) >= m : meetAt(x + dx, y + dy) > m))
                    return false;
            }
        return true;
    };

    for (int y = 0; y < PictureHeight; ++y) {
        for (int x = 0; x < PictureWidth; ++x) {
            std::uint8_t& px = out.index[static_cast<std::size_t>(y * PictureWidth + x)];
            if (isCrossing(x, y)) {
                px = CrossingRed;
                continue;
            }
            const double under = symbol.at(x, y);
            double g, b, r;
            if (under > 0) {
                // Inside the symbol only its own ink counts, with no fringe from outside.
                g = grey.at(x, y) * (1 - under);
                b = blue.at(x, y) * (1 - under);
                r = red.at(x, y);
            } else {
                g = grey.withFringe(x, y, true);
                b = blue.withFringe(x, y, false);
                r = red.withFringe(x, y, false);
            }
            // Red lies on top of the outline, the outline on top of the extension lines.
            if (r >= g && r >= b)
                px = nearestShade(redRamp, r);
            else if (g >= b)
                px = nearestShade(greyRamp, g);
            else
                px = nearestShade(blueRamp, b);
        }
    }
    return out;
}

} // namespace wingart
