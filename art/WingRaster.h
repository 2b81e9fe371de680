// SPDX-License-Identifier: MIT
// The wing drawing's raster side: coverage buffers painted a band of rows at a time (Band, Patch),
// the smoothing and the colour ramps that turn coverage into palette indices, and the composer that
// quantises the bands into the picture. Also the thread-pool hand-off that keeps Qt's raster
// engine fast for thin lines. Internal to the drawing library.
#pragma once

#include "art/WingArt.h"
#include "art/WingGeometry.h"

#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace wingart::detail {

// Smoothing: inked pixels spread a faint fringe to their four sides, and the outline casts a
// fainter shadow one and two pixels down and to the left. Both go with the square of the coverage,
// so the partly inked pixels along a slanted line spread little. The fringe stays one pixel at
// every scale: it smooths pixel steps, which do not grow with the picture.
const double fringeSide = 0.25;
const double fringeShadow = 0.07;
// How far the fringe and the shadow reach from an inked pixel.
inline constexpr int Reach = 2;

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

inline std::uint8_t NearestShade(const std::vector<Shade>& ramp, double coverage) {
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

inline const CoverageTables& Tables() {
    static const CoverageTables tables;
    return tables;
}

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
inline void RunInPool(const std::function<void()>& work) {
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

} // namespace wingart::detail
