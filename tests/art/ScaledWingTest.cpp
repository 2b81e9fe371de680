// SPDX-License-Identifier: MIT
// Checks the wing picture at the window's scales (text height m over 12): its size, that the
// outline, lines, arrows, crossings and symbol land where the window scales the 96-dpi geometry,
// that lines are drawn sharp and round(m / 12) pixels wide rather than resampled from the 96-dpi
// picture, and that every label and field the window's stored layout places on it stands on white
// and leaves the CG result room for ten characters, not eleven. At 12 the window shows the
// committed picture itself, so that is the picture checked there.
#include "art/WingArt.h"
#include "calc/tests/CaseName.h"
#include "tests/art/PictureControls.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using wingart::CrossingRed;
using wingart::DarkBlue;
using wingart::DarkGrey;
using wingart::Red;
using wingart::White;

struct ScaleCase {
    const char* name;
    int m;             // text height; the scale is m / 12
    int width, height; // of the picture
    int lineWidth;     // round(m / 12), at least one
    friend void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }
};

// The scales the picture is drawn afresh at. Each has its labels' line heights in
// arttest::MeasuredLineHeights.
const ScaleCase scales[] = {
    {"m11_72dpi", 11, 583, 292, 1},   {"m15_120dpi", 15, 795, 398, 1},
    {"m20_144dpi", 20, 1060, 530, 2}, {"m24_2x", 24, 1272, 636, 2},
    {"m26_192dpi", 26, 1378, 689, 2}, {"m36_3x", 36, 1908, 954, 3},
};

// The window's scales: those and the layout's own, where it shows the committed picture (checked
// pixel by pixel in WingPictureTest.cpp rather than by the rules for a drawing made afresh).
std::vector<ScaleCase> WindowScales() {
    std::vector<ScaleCase> all = {{"m12_96dpi", 12, 636, 318, 1}};
    all.insert(all.end(), std::begin(scales), std::end(scales));
    return all;
}

// The committed 96-dpi picture as palette indices, through the reader the window uses. Throws
// std::runtime_error when it cannot be read as an indexed picture.
wingart::IndexedPicture Committed() {
    QImage image;
    if (!image.load(QStringLiteral(WINGCG_WING_BMP)) || image.format() != QImage::Format_Indexed8) {
        throw std::runtime_error("cannot read " WINGCG_WING_BMP " as an indexed picture");
    }
    wingart::IndexedPicture picture;
    picture.width = image.width();
    picture.height = image.height();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            picture.index.push_back(static_cast<std::uint8_t>(image.pixelIndex(x, y)));
        }
    }
    return picture;
}

// Each scale is drawn once for all the tests; at 12 the committed picture stands for the drawing.
const wingart::IndexedPicture& Drawn(int m) {
    static std::map<int, wingart::IndexedPicture> pictures;
    auto it = pictures.find(m);
    if (it == pictures.end()) {
        it = pictures.emplace(m, m == 12 ? Committed() : wingart::DrawWing({m, 12})).first;
    }
    return it->second;
}

// Solid red: the ink of arrows and symbol and its two darkest smoothing shades.
bool IsStrongRed(int i) {
    return i >= 8 && i <= 10;
}

// At least about half inked: the full colours and the darker smoothing shades of each.
bool IsHalfInk(int i) {
    return (i >= 0 && i <= 5) || (i >= 8 && i <= 11);
}

// Reads a picture drawn at one scale in terms of the 96-dpi geometry.
class ScaledPicture {
public:
    explicit ScaledPicture(const ScaleCase& c) : c_(c), pic_(Drawn(c.m)) {}

    int W() const { return c_.lineWidth; }
    double F() const { return c_.m / 12.0; }

    // Where a 96-dpi edge or pixel column lands, as the window scales its controls' edges.
    int E(int v) const { return wingart::ScaleEdge(v, {c_.m, 12}); }

    // The first row or column of a line drawn at 96-dpi position p; the line at 202.5, between two
    // rows at 96 dpi, lands on the nearer whole pixel.
    int LineStart(double p) const {
        return wingart::ScaleEdge(static_cast<int>(std::lround(2 * p)), {c_.m, 24});
    }

    int At(int x, int y) const { return pic_.At(x, y); }

    bool AllWhite(const QRect& r) const {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                if (At(x, y) != White) {
                    return false;
                }
            }
        }
        return true;
    }

    // The run of solid red pixels in row y through column x, as its first and last column; an
    // empty run (last < first) where (x, y) is not solid red.
    std::pair<int, int> StrongRedRun(int x, int y) const {
        if (!IsStrongRed(At(x, y))) {
            return {x, x - 1};
        }
        int left = x, right = x;
        while (left > 0 && IsStrongRed(At(left - 1, y))) {
            --left;
        }
        while (right < pic_.width - 1 && IsStrongRed(At(right + 1, y))) {
            ++right;
        }
        return {left, right};
    }

    const wingart::IndexedPicture& Pic() const { return pic_; }

private:
    const ScaleCase& c_;
    const wingart::IndexedPicture& pic_;
};

class ScaledWing : public ::testing::TestWithParam<ScaleCase> {
protected:
    ScaledPicture P() const { return ScaledPicture(GetParam()); }
};

TEST_P(ScaledWing, HasTheScaledSizeAndOnlyPaletteIndices) {
    const ScaledPicture p = P();
    ASSERT_EQ(p.Pic().width, GetParam().width);
    ASSERT_EQ(p.Pic().height, GetParam().height);
    ASSERT_EQ(p.Pic().index.size(), static_cast<std::size_t>(p.Pic().width * p.Pic().height));
    int white = 0;
    for (std::uint8_t i : p.Pic().index) {
        ASSERT_LE(i, 15);
        white += i == White;
    }
    // Lines and marks stay a small part of it, as at 96 dpi.
    const double fraction = static_cast<double>(white) / static_cast<double>(p.Pic().index.size());
    EXPECT_GT(fraction, 0.94);
    EXPECT_LT(fraction, 0.985);
}

struct LineCase {
    const char* name;
    bool vertical;
    double at;  // the line's 96-dpi column or row
    int along;  // where along it to look, at 96 dpi
    int ink;    // its colour
    bool shade; // the outline's lines cast a faint shadow to the left
};

const LineCase straightLines[] = {
    {"LeftTipChord", true, 9, 270, DarkGrey, true},
    {"RightTipChord", true, 594, 270, DarkGrey, true},
    {"CentreLine", true, 301, 100, DarkGrey, true},
    {"CgArrowShaft", true, 280, 100, Red, false},
    {"RArrowShaft", true, 321, 120, Red, false},
    {"SArrowShaft", true, 610, 140, Red, false},
    {"TArrowShaft", true, 610, 270, Red, false},
    {"NoseLevel", false, 40, 450, DarkBlue, false},
    {"CgLevel", false, 148, 289, DarkBlue, false},
    {"RootLevel", false, 202.5, 315, DarkBlue, false},
    {"TipLeadingLevel", false, 235, 620, DarkBlue, false},
    {"TipTrailingLevel", false, 300, 620, DarkBlue, false},
};

// Across each straight line: exactly round(f) pixels of full ink where the window puts the line's
// 96-dpi column or row, a one-pixel fringe on either side, and white beyond. A picture resampled
// from the 96-dpi one would show f-wide lines smeared over partly inked pixels instead.
TEST_P(ScaledWing, StraightLinesAreSharpAndRoundFWide) {
    const ScaledPicture p = P();
    for (const LineCase& l : straightLines) {
        SCOPED_TRACE(l.name);
        const int start = p.LineStart(l.at);
        const int along = p.E(l.along);
        auto across = [&](int offset) {
            return l.vertical ? p.At(start + offset, along) : p.At(along, start + offset);
        };
        for (int k = 0; k < p.W(); ++k) {
            EXPECT_EQ(across(k), l.ink) << "pixel " << k << " of the line";
        }
        for (int outside : {-1, p.W()}) {
            EXPECT_NE(across(outside), l.ink) << "line wider than " << p.W();
            EXPECT_NE(across(outside), White) << "no fringe at " << outside;
        }
        EXPECT_EQ(across(p.W() + 1), White);
        if (!l.shade) {
            EXPECT_EQ(across(-2), White);
        }
    }
}

// The outline's corners, in order round the figure, at 96 dpi.
const std::pair<int, double> outlineCorners[] = {{301, 40},    {9, 235},   {9, 300},
                                                 {301, 202.5}, {594, 300}, {594, 235}};

// At each corner of the outline, the pixel just inside the angle between its two edges, where
// the edges' lines overlap, is fully inked in the outline's grey. The corner itself is the middle
// of the scaled lines through it, a pixel corner where they are an even number of pixels wide.
TEST_P(ScaledWing, OutlineCornersAreAtTheirScaledPositions) {
    const ScaledPicture p = P();
    const int n = static_cast<int>(std::size(outlineCorners));
    auto corner = [&](int i) {
        const auto [x, y] = outlineCorners[(i + n) % n];
        return QPointF(p.E(x) + p.W() / 2.0, p.LineStart(y) + p.W() / 2.0);
    };
    auto unit = [](QPointF v) { return v / std::hypot(v.x(), v.y()); };
    for (int i = 0; i < n; ++i) {
        const QPointF c = corner(i);
        const QPointF inside = unit(unit(corner(i - 1) - c) + unit(corner(i + 1) - c));
        const QPointF probe = c + 0.25 * inside;
        const int x = static_cast<int>(std::floor(probe.x()));
        const int y = static_cast<int>(std::floor(probe.y()));
        EXPECT_EQ(p.At(x, y), DarkGrey) << "corner " << outlineCorners[i].first << ","
                                        << outlineCorners[i].second << " at " << x << "," << y;
    }
    // The nose covers the nose level over the centre line's width and the level's height, as
    // its one pixel does at 96 dpi.
    for (int dy = 0; dy < p.W(); ++dy) {
        for (int dx = 0; dx < p.W(); ++dx) {
            EXPECT_EQ(p.At(p.E(301) + dx, p.E(40) + dy), DarkGrey) << "nose " << dx << "," << dy;
        }
    }
}

// Along the four slanted edges, the darkest pixel of each column lies within a pixel of the
// straight line between the scaled corners: fully inked where the line is two or more pixels
// wide, at least half inked where it is one.
TEST_P(ScaledWing, SlantedEdgesRunBetweenTheScaledCorners) {
    const ScaledPicture p = P();
    struct Edge {
        const char* name;
        int x0;
        double y0;
        int x1;
        double y1;
    };
    const Edge edges[] = {{"LeftLeading", 301, 40, 9, 235},
                          {"RightLeading", 301, 40, 594, 235},
                          {"LeftTrailing", 9, 300, 301, 202.5},
                          {"RightTrailing", 301, 202.5, 594, 300}};
    // The outline's grey shades from darkest to lightest.
    const std::vector<int> greys = {DarkGrey, 3, 5, 6, 7};
    for (const Edge& e : edges) {
        // The middle of the line at each corner, in pixel edge coordinates.
        const double ax = p.E(e.x0) + p.W() / 2.0, ay = p.LineStart(e.y0) + p.W() / 2.0;
        const double bx = p.E(e.x1) + p.W() / 2.0, by = p.LineStart(e.y1) + p.W() / 2.0;
        for (double t : {0.15, 0.35, 0.5, 0.65, 0.85}) {
            const int column = static_cast<int>(std::floor(ax + t * (bx - ax)));
            const double ideal = ay + (column + 0.5 - ax) * (by - ay) / (bx - ax);
            SCOPED_TRACE(std::string(e.name) + " at column " + std::to_string(column));
            // The darkest shade in the column, and the middle of the rows that have it.
            int bestRank = static_cast<int>(greys.size());
            int first = -1, last = -1;
            for (int y = static_cast<int>(ideal) - p.W() - 3; y <= ideal + p.W() + 3; ++y) {
                const auto rank = std::find(greys.begin(), greys.end(), p.At(column, y));
                const int r = static_cast<int>(rank - greys.begin());
                if (r < bestRank) {
                    bestRank = r;
                    first = y;
                }
                if (r == bestRank) {
                    last = y;
                }
            }
            ASSERT_GE(first, 0) << "no outline in this column";
            EXPECT_LE(std::abs((first + last + 1) / 2.0 - ideal), 1.0);
            if (p.W() >= 2) {
                EXPECT_EQ(greys[static_cast<std::size_t>(bestRank)], DarkGrey);
            } else {
                EXPECT_LE(bestRank, 2) << "darkest is grey index " << greys[bestRank];
            }
        }
    }
}

struct HeadCase {
    const char* name;
    int x;
    double lineY; // the line the tip stands on, at 96 dpi
    int inward;   // +1 for a head pointing up, -1 for one pointing down
};

const HeadCase heads[] = {
    {"CgTop", 280, 40, 1},       {"CgBottom", 280, 148, -1}, {"RTop", 321, 40, 1},
    {"RBottom", 321, 202.5, -1}, {"STop", 610, 40, 1},       {"SBottom", 610, 235, -1},
    {"TTop", 610, 235, 1},       {"TBottom", 610, 300, -1},
};

// Each head is a solid triangle about 10 f long and 9 f wide at its base, symmetric about its
// shaft, narrowing to the tip, with the shaft alone behind it.
TEST_P(ScaledWing, ArrowHeadsScaleWithTheFactorAndStaySymmetric) {
    const ScaledPicture p = P();
    for (const HeadCase& h : heads) {
        SCOPED_TRACE(h.name);
        const int shaftLeft = p.E(h.x);
        const int shaftRight = shaftLeft + p.W() - 1;
        // The tip sits in the line's outermost row on the arrow's side.
        const int tip = p.LineStart(h.lineY) + (h.inward > 0 ? 0 : p.W() - 1);
        auto width = [&](int k) {
            const auto [left, right] = p.StrongRedRun(shaftLeft, tip + h.inward * k);
            return right - left + 1;
        };
        // Rows inside the line are crossings; the head is measured from beyond it.
        int base = -1;
        for (int k = p.W(); k < 20 * p.F(); ++k) {
            if (width(k) > p.W()) {
                base = k;
            }
        }
        ASSERT_GT(base, 0) << "no head";
        EXPECT_LE(std::abs(base + 1 - 10 * p.F()), 1.0) << "head length " << base + 1;
        const auto [left, right] = p.StrongRedRun(shaftLeft, tip + h.inward * base);
        EXPECT_LE(std::abs(right - left + 1 - 9 * p.F()), 2.0) << "base width " << right - left + 1;
        EXPECT_EQ(shaftLeft - left, right - shaftRight) << "head leans to one side";
        EXPECT_LT(width(base / 2 + 1), right - left + 1) << "head does not narrow to its tip";
        EXPECT_EQ(width(base + 1), p.W()) << "shaft behind the head";
    }
}

struct Place {
    int x;
    double y;
};

// Where a shaft's tip stands on a line, the pixels they share are dark red.
const Place tipCrossings[] = {{280, 40},    {321, 40},  {610, 40}, {280, 148},
                              {321, 202.5}, {610, 235}, {610, 300}};
// Where red meets a line elsewhere: shafts across the leading edges, the symbol's rim across the
// centre line and the CG level.
const Place otherCrossings[] = {{280, 54}, {321, 53}, {301, 141}, {301, 156}, {294, 148}};

TEST_P(ScaledWing, DarkRedMarksWhereRedMeetsALineAndNowhereElse) {
    const ScaledPicture p = P();
    for (const Place& c : tipCrossings) {
        SCOPED_TRACE("tip at " + std::to_string(c.x) + "," + std::to_string(c.y));
        for (int dy = 0; dy < p.W(); ++dy) {
            for (int dx = 0; dx < p.W(); ++dx) {
                EXPECT_EQ(p.At(p.E(c.x) + dx, p.LineStart(c.y) + dy), CrossingRed);
            }
        }
    }
    const int reach = p.W() + 2;
    auto near = [&](int x, int y, const Place& c) {
        return std::abs(x - p.E(c.x)) <= reach && std::abs(y - p.LineStart(c.y)) <= reach;
    };
    std::vector<int> found(std::size(otherCrossings), 0);
    for (int y = 0; y < p.Pic().height; ++y) {
        for (int x = 0; x < p.Pic().width; ++x) {
            if (p.At(x, y) != CrossingRed) {
                continue;
            }
            bool expected = false;
            for (const Place& c : tipCrossings) {
                expected = expected || near(x, y, c);
            }
            for (std::size_t i = 0; i < std::size(otherCrossings); ++i) {
                if (near(x, y, otherCrossings[i])) {
                    expected = true;
                    ++found[i];
                }
            }
            EXPECT_TRUE(expected) << "stray dark red at " << x << "," << y;
        }
    }
    for (std::size_t i = 0; i < std::size(otherCrossings); ++i) {
        EXPECT_GT(found[i], 0) << "no dark red where red meets a line near " << otherCrossings[i].x
                               << "," << otherCrossings[i].y;
    }
}

// The symbol is about 16 f across, centred on the crossing of the centre line and the CG level
// (half a pixel off where the lines are an odd number of pixels wide), its upper-right and
// lower-left quarters filled, and opaque: the centre line does not show through the white ones.
TEST_P(ScaledWing, SymbolIsScaledAndCentredOnTheLines) {
    const ScaledPicture p = P();
    auto isSymbolInk = [](int i) { return i == CrossingRed || (i >= 8 && i <= 11); };
    const double cx = p.E(301) + p.W() / 2.0; // middle of the centre line, edge coordinates
    const double cy = p.E(148) + p.W() / 2.0; // middle of the CG level
    const double d = 16 * p.F();

    const int row = p.E(148) - 1; // just above the CG level
    int left = p.Pic().width, right = -1;
    for (int x = static_cast<int>(cx - d); x <= cx + d; ++x) {
        if (isSymbolInk(p.At(x, row))) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    const int column = p.E(301) + p.W(); // just right of the centre line
    int top = p.Pic().height, bottom = -1;
    for (int y = static_cast<int>(cy - d); y <= cy + d; ++y) {
        if (isSymbolInk(p.At(column, y))) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_LE(std::abs(right - left + 1 - d), 2.0) << "across " << right - left + 1;
    EXPECT_LE(std::abs(bottom - top + 1 - d), 2.0) << "down " << bottom - top + 1;
    EXPECT_LE(std::abs((left + right + 1) / 2.0 - cx), 0.5) << "off-centre across";
    EXPECT_LE(std::abs((top + bottom + 1) / 2.0 - cy), 0.5) << "off-centre down";

    // Inside each quarter, a sixth of the diameter across and down from the middle.
    auto quarter = [&](int sx, int sy) {
        return p.At(static_cast<int>(std::floor(cx + sx * d / 6)),
                    static_cast<int>(std::floor(cy + sy * d / 6)));
    };
    EXPECT_EQ(quarter(1, -1), Red) << "upper right";
    EXPECT_EQ(quarter(-1, 1), Red) << "lower left";
    EXPECT_EQ(quarter(-1, -1), White) << "upper left";
    EXPECT_EQ(quarter(1, 1), White) << "lower right";
    EXPECT_EQ(p.At(p.E(301), static_cast<int>(std::floor(cy - d / 6))), White)
        << "centre line shows through the symbol";
}

// Every mark lies within two pixels of a pixel at least half inked: the smoothing is a one-pixel
// fringe and a two-pixel shadow at any scale. A picture resampled from the 96-dpi one would spread
// them f times as far from the lines.
TEST_P(ScaledWing, SmoothingStaysNextToTheInk) {
    const ScaledPicture p = P();
    const int w = p.Pic().width, h = p.Pic().height;
    // Distance to the nearest half-inked pixel, two passes of a chessboard distance transform.
    std::vector<int> dist(static_cast<std::size_t>(w) * h, 1 << 20);
    auto d = [&](int x, int y) -> int& { return dist[static_cast<std::size_t>(y) * w + x]; };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (IsHalfInk(p.At(x, y))) {
                d(x, y) = 0;
            }
        }
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < w * h; ++i) {
            const int j = pass == 0 ? i : w * h - 1 - i;
            const int x = j % w, y = j / w;
            const int step = pass == 0 ? -1 : 1;
            for (auto [dx, dy] : {std::pair{step, 0}, {step, step}, {0, step}, {-step, step}}) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < w && ny < h) {
                    d(x, y) = std::min(d(x, y), d(nx, ny) + 1);
                }
            }
        }
    }
    int farthest = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (p.At(x, y) != White) {
                farthest = std::max(farthest, d(x, y));
            }
        }
    }
    EXPECT_LE(farthest, 2);
}

INSTANTIATE_TEST_SUITE_P(WindowScales, ScaledWing, ::testing::ValuesIn(scales), CaseName());

struct ControlCase {
    const char* name;     // in the layout
    int resultCharacters; // for a label sized to its longest result rather than its caption
};

// Labels size themselves to their captions, LabelCG to the longest result that must fit; fields
// keep their stored size, scaled.
const ControlCase controls[] = {
    {"Label3", 0}, {"Label4", 0}, {"Label5", 0}, {"Label6", 0},
    {"Label7", 0}, {"Label8", 0}, {"Label2", 0}, {"LabelCG", arttest::LongestCgResult},
    {"Label9", 0}, {"Edit1", 0},  {"Edit2", 0},  {"Edit3", 0},
};

// Each control at each scale, named by both.
struct ControlAtScale {
    std::string name;
    ScaleCase scale;
    ControlCase control;
    friend void PrintTo(const ControlAtScale& c, std::ostream* os) { *os << c.name; }
};

std::vector<ControlAtScale> ControlsAtScales() {
    std::vector<ControlAtScale> cases;
    for (const ScaleCase& s : WindowScales()) {
        for (const ControlCase& c : controls) {
            cases.push_back({std::string(c.name) + "_" + s.name, s, c});
        }
    }
    return cases;
}

class ControlOnPicture : public ::testing::TestWithParam<ControlAtScale> {};

// Where the window may put the control at the scale lies on the picture and on white only.
TEST_P(ControlOnPicture, StandsOnWhiteOnly) {
    const ScaleCase& s = GetParam().scale;
    const ControlCase& c = GetParam().control;
    const ScaledPicture p(s);
    const QRect r =
        arttest::Placed(s.m, arttest::FindOnPicture(QString::fromUtf8(c.name)), c.resultCharacters);
    ASSERT_TRUE(QRect(0, 0, p.Pic().width, p.Pic().height).contains(r));
    EXPECT_TRUE(p.AllWhite(r)) << c.name << " at " << r.x() << "," << r.y() << " " << r.width()
                               << " x " << r.height();
}

INSTANTIATE_TEST_SUITE_P(Window, ControlOnPicture, ::testing::ValuesIn(ControlsAtScales()),
                         CaseName());

class CgCaption : public ::testing::TestWithParam<ScaleCase> {};

// "CG=12345.6" fits between LabelCG's left edge and the CG arrow; "CG=123456.7" runs into the
// arrow's shaft, at every scale as at 96 dpi.
TEST_P(CgCaption, TenCharactersClearTheCgArrowAndElevenDoNot) {
    const ScaleCase& s = GetParam();
    const ScaledPicture p(s);
    const arttest::PictureControl cg = arttest::FindOnPicture(QStringLiteral("LabelCG"));
    const int px = p.E(cg.font.height);
    const int lineHeight = arttest::LineHeight(s.m, cg.font);
    const QPoint topLeft = arttest::ScaledOnPicture(s.m, cg).topLeft();
    const QRect ten(topLeft,
                    QSize(arttest::CaptionWidth(0, arttest::LongestCgResult, px), lineHeight));
    const QRect eleven(
        topLeft, QSize(arttest::CaptionWidth(0, arttest::LongestCgResult + 1, px), lineHeight));
    EXPECT_TRUE(p.AllWhite(ten));
    EXPECT_FALSE(p.AllWhite(eleven));
    // What it runs into is the shaft, at its scaled column.
    const int shaft = p.E(arttest::CgArrowColumn);
    EXPECT_LT(ten.right(), shaft);
    EXPECT_GE(eleven.right(), shaft);
    EXPECT_EQ(p.At(shaft, topLeft.y()), Red);
}

INSTANTIATE_TEST_SUITE_P(WindowScales, CgCaption, ::testing::ValuesIn(WindowScales()), CaseName());

} // namespace
