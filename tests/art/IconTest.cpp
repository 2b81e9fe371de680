// SPDX-License-Identifier: MIT
// Checks the application icon: its editable pixel grid loads as a 32 x 32 image with a transparent
// background in the colours of the standard 16-colour palette, and the committed desktop icon is
// that same image. Then the icon at every size the desktop is given: the grids drawn for 16, 22, 24
// and 48, the 32 x 32 grid enlarged to 64, 128 and 256 without smoothing, the scalable picture of
// that grid, and that the generator still writes every one of those files.
#include "tests/art/ArtFiles.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QString>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <QPainter>
#include <QSvgRenderer>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

const std::set<QRgb> standard16 = {
    qRgb(0, 0, 0),          qRgb(0x80, 0, 0),    qRgb(0, 0x80, 0),    qRgb(0x80, 0x80, 0),
    qRgb(0, 0, 0x80),       qRgb(0x80, 0, 0x80), qRgb(0, 0x80, 0x80), qRgb(0x80, 0x80, 0x80),
    qRgb(0xc0, 0xc0, 0xc0), qRgb(0xff, 0, 0),    qRgb(0, 0xff, 0),    qRgb(0xff, 0xff, 0),
    qRgb(0, 0, 0xff),       qRgb(0xff, 0, 0xff), qRgb(0, 0xff, 0xff), qRgb(0xff, 0xff, 0xff),
};

QImage LoadArgb(const std::string& path) {
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_ARGB32);
}

TEST(Icon, GridLoadsAs32By32WithTransparentCorners) {
    const QImage icon = LoadArgb(WINGCG_ICON_XPM);
    ASSERT_FALSE(icon.isNull());
    ASSERT_EQ(icon.size(), QSize(32, 32));
    for (QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)}) {
        EXPECT_EQ(qAlpha(icon.pixel(corner)), 0) << corner.x() << "," << corner.y();
    }
}

// Each pixel is either fully transparent or one of the sixteen standard colours, and the drawing
// uses the colours of the letter (black outline, red, yellow and dark red legs, grey shadow) and of
// the wing (white and silver).
TEST(Icon, UsesOnlyStandardColoursOrTransparency) {
    const QImage icon = LoadArgb(WINGCG_ICON_XPM);
    ASSERT_EQ(icon.size(), QSize(32, 32));
    std::set<QRgb> used;
    int transparent = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb p = icon.pixel(x, y);
            if (qAlpha(p) == 0) {
                ++transparent;
                continue;
            }
            EXPECT_EQ(qAlpha(p), 255) << x << "," << y;
            EXPECT_TRUE(standard16.count(p | 0xff000000u))
                << x << "," << y << " is " << QColor(p).name().toStdString();
            used.insert(p);
        }
    }
    const std::set<QRgb> expected = {
        qRgb(0, 0, 0),          qRgb(0xff, 0, 0),       qRgb(0xff, 0xff, 0),   qRgb(0x80, 0, 0),
        qRgb(0x80, 0x80, 0x80), qRgb(0xff, 0xff, 0xff), qRgb(0xc0, 0xc0, 0xc0)};
    EXPECT_EQ(used, expected);
    EXPECT_GT(transparent, 32 * 32 / 4) << "the background shows through";
    EXPECT_LT(transparent, 32 * 32 * 3 / 4) << "the letter fills much of the square";
}

TEST(Icon, DesktopPngIsTheSameImageAsTheGrid) {
    const QImage grid = LoadArgb(WINGCG_ICON_XPM);
    const QImage png = LoadArgb(WINGCG_ICON_PNG);
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png, grid);
}

TEST(Icon, GeneratorWritesTheCommittedDesktopPng) {
    arttest::ScratchDir dir("icon");
    const auto out = dir.Path() / "wingcg.png";
    ASSERT_EQ(arttest::RunWingdraw({"--icon-png", WINGCG_ICON_XPM, out.string()}), 0);
    EXPECT_TRUE(arttest::ReadBytes(out) == arttest::ReadBytes(WINGCG_ICON_PNG))
        << "resources/wingcg.png is out of date: regenerate it with wingdraw --icon-png";
}

TEST(Icon, GeneratorFailsOnAGridItCannotRead) {
    arttest::ScratchDir dir("badicon");
    EXPECT_EQ(arttest::RunWingdraw({"--icon-png", (dir.Path() / "missing.xpm").string(),
                                    (dir.Path() / "out.png").string()}),
              1);
}

// The desktop's sizes. 32 is the grid above; the others live under resources/icons.
const int installedSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
// Drawn pixel by pixel on grids of their own.
const int drawnSizes[] = {16, 22, 24, 48};
// The 32 x 32 grid with each pixel made a square block this many pixels a side.
const int enlargements[] = {2, 4, 8};

std::string IconPng(int size) {
    return size == 32 ? WINGCG_ICON_PNG
                      : WINGCG_ICONS_DIR "/wingcg-" + std::to_string(size) + ".png";
}

std::string DrawnGrid(int size) {
    return WINGCG_ICONS_DIR "/wingcg-" + std::to_string(size) + ".xpm";
}

const char* const scalableIcon = WINGCG_ICONS_DIR "/wingcg.svg";

std::string SizeName(const testing::TestParamInfo<int>& info) {
    return "Px" + std::to_string(info.param);
}

std::string Where(int x, int y, QRgb p) {
    return std::to_string(x) + "," + std::to_string(y) + " is " +
           QColor::fromRgba(p).name(QColor::HexArgb).toStdString();
}

// Empty when the two images are the same; otherwise where they first differ.
std::string Difference(const QImage& actual, const QImage& expected) {
    if (actual.size() != expected.size()) {
        return "size " + std::to_string(actual.width()) + " x " + std::to_string(actual.height()) +
               ", expected " + std::to_string(expected.width()) + " x " +
               std::to_string(expected.height());
    }
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y)) {
                return Where(x, y, actual.pixel(x, y)) + ", expected " +
                       QColor::fromRgba(expected.pixel(x, y)).name(QColor::HexArgb).toStdString();
            }
        }
    }
    return {};
}

// The opaque colours an image uses; a pixel that is neither fully transparent nor one of the
// sixteen standard colours fails the calling test (the first one found is named).
std::set<QRgb> StandardColoursUsed(const QImage& image) {
    std::set<QRgb> used;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) == 0) {
                continue;
            }
            if (qAlpha(p) != 255 || !standard16.count(p)) {
                ADD_FAILURE() << Where(x, y, p) << ": not transparent nor a standard colour";
                return used;
            }
            used.insert(p);
        }
    }
    return used;
}

class IconFile : public testing::TestWithParam<int> {};

// A smoothed or mislabelled file shows here: soft edges bring in colours between the palette's.
TEST_P(IconFile, HasTheSizeItsNameSaysInStandardColoursOnTransparency) {
    const int size = GetParam();
    const QImage png = LoadArgb(IconPng(size));
    ASSERT_EQ(png.size(), QSize(size, size)) << IconPng(size);
    StandardColoursUsed(png);
    for (QPoint corner :
         {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)}) {
        EXPECT_EQ(qAlpha(png.pixel(corner)), 0) << corner.x() << "," << corner.y();
    }
}

INSTANTIATE_TEST_SUITE_P(Installed, IconFile, testing::ValuesIn(installedSizes), SizeName);

class DrawnIcon : public testing::TestWithParam<int> {};

// The grid is the size it is named for, drawn in all seven colours of the 32 x 32 (the letter's
// outline, legs and shadow, the wing's white and silver), and the PNG is exactly that grid.
TEST_P(DrawnIcon, PngIsItsGridInTheColoursOfThe32) {
    const int size = GetParam();
    const QImage grid = LoadArgb(DrawnGrid(size));
    ASSERT_EQ(grid.size(), QSize(size, size)) << DrawnGrid(size);
    const std::set<QRgb> expected = {
        qRgb(0, 0, 0),          qRgb(0xff, 0, 0),       qRgb(0xff, 0xff, 0),   qRgb(0x80, 0, 0),
        qRgb(0x80, 0x80, 0x80), qRgb(0xff, 0xff, 0xff), qRgb(0xc0, 0xc0, 0xc0)};
    EXPECT_EQ(StandardColoursUsed(grid), expected);
    EXPECT_EQ(Difference(LoadArgb(IconPng(size)), grid), "");
}

INSTANTIATE_TEST_SUITE_P(Grids, DrawnIcon, testing::ValuesIn(drawnSizes), SizeName);

class EnlargedIcon : public testing::TestWithParam<int> {};

TEST_P(EnlargedIcon, IsThe32GridInSquareBlocks) {
    const int factor = GetParam();
    const QImage grid = LoadArgb(WINGCG_ICON_XPM);
    const QImage png = LoadArgb(IconPng(32 * factor));
    ASSERT_EQ(png.size(), grid.size() * factor);
    for (int y = 0; y < png.height(); ++y) {
        for (int x = 0; x < png.width(); ++x) {
            if (png.pixel(x, y) != grid.pixel(x / factor, y / factor)) {
                FAIL() << Where(x, y, png.pixel(x, y)) << ", the grid's pixel "
                       << Where(x / factor, y / factor, grid.pixel(x / factor, y / factor));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Factors, EnlargedIcon, testing::ValuesIn(enlargements),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Times" + std::to_string(info.param);
                         });

TEST(IconSet, GeneratorWritesTheCommittedFiles) {
    arttest::ScratchDir dir("iconset");
    ASSERT_EQ(arttest::RunWingdraw({"--icons", WINGCG_ICON_XPM, WINGCG_ICONS_DIR, dir.Path()}), 0);
    std::vector<std::string> names = {"wingcg.svg"};
    for (const int size : installedSizes) {
        if (size != 32) { // the 32 x 32 is --icon-png's, checked above
            names.push_back("wingcg-" + std::to_string(size) + ".png");
        }
    }
    for (const std::string& name : names) {
        EXPECT_TRUE(arttest::ReadBytes(dir.Path() / name) ==
                    arttest::ReadBytes(WINGCG_ICONS_DIR "/" + name))
            << "resources/icons/" << name << " is out of date: regenerate it with wingdraw --icons";
    }
}

// A grid that is missing, or drawn at another size than its name says, stops the generator.
TEST(IconSet, GeneratorFailsOnAGridItCannotUse) {
    namespace fs = std::filesystem;
    arttest::ScratchDir dir("badgrids");
    const fs::path grids = dir.Path() / "grids";
    fs::create_directories(grids);
    for (const int size : drawnSizes) {
        fs::copy_file(DrawnGrid(size), grids / fs::path(DrawnGrid(size)).filename());
    }
    fs::copy_file(DrawnGrid(22), grids / "wingcg-24.xpm", fs::copy_options::overwrite_existing);
    EXPECT_EQ(arttest::RunWingdraw({"--icons", WINGCG_ICON_XPM, grids, dir.Path()}), 1);
    fs::remove(grids / "wingcg-24.xpm");
    EXPECT_EQ(arttest::RunWingdraw({"--icons", WINGCG_ICON_XPM, grids, dir.Path()}), 1);
}

// Reads the scalable icon as any XML reader would and paints each path's runs pixel by pixel: a
// move to the run's first pixel, then around it, one pixel high.
TEST(ScalableIcon, IsThe32GridAsRunsOfPixelsOnA32By32ViewBox) {
    QFile file(QString::fromUtf8(scalableIcon));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    ASSERT_TRUE(xml.readNextStartElement());
    ASSERT_EQ(xml.name(), u"svg");
    EXPECT_EQ(xml.namespaceUri(), u"http://www.w3.org/2000/svg");
    EXPECT_EQ(xml.attributes().value("viewBox"), u"0 0 32 32");
    EXPECT_EQ(xml.attributes().value("shape-rendering"), u"crispEdges");

    static const QRegularExpression run(R"(M(\d+) (\d+)h(\d+)v1h-(\d+)z)");
    QImage painted(32, 32, QImage::Format_ARGB32);
    painted.fill(0);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            continue;
        }
        ASSERT_EQ(xml.name(), u"path");
        const QXmlStreamAttributes a = xml.attributes();
        const QColor fill(a.value("fill").toString());
        ASSERT_TRUE(fill.isValid()) << "a path without a colour";
        const QString d = a.value("d").toString();
        ASSERT_FALSE(d.isEmpty());
        for (qsizetype at = 0; at < d.size();) {
            const QRegularExpressionMatch m =
                run.match(d, at, QRegularExpression::NormalMatch,
                          QRegularExpression::AnchorAtOffsetMatchOption);
            ASSERT_TRUE(m.hasMatch()) << "not a run: " << d.mid(at, 24).toStdString();
            const int x = m.captured(1).toInt();
            const int y = m.captured(2).toInt();
            const int w = m.captured(3).toInt();
            ASSERT_EQ(m.captured(4).toInt(), w) << "a run that does not close at " << x << "," << y;
            ASSERT_TRUE(x + w <= 32 && y < 32 && w > 0) << "run " << x << "," << y << " " << w;
            for (int px = x; px < x + w; ++px) {
                painted.setPixel(px, y, fill.rgba());
            }
            at = m.capturedEnd();
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(Difference(painted, LoadArgb(WINGCG_ICON_XPM)), "");
}

// What a desktop sees: the picture drawn by a real renderer at the grid's size and at the largest
// PNG's, where crisp edges must leave exactly the blocks of the enlarged PNG.
TEST(ScalableIcon, RendersAsTheGridAndAsTheLargestPng) {
    QSvgRenderer renderer(QString::fromUtf8(scalableIcon));
    ASSERT_TRUE(renderer.isValid());
    for (const int size : {32, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        EXPECT_EQ(Difference(image.convertToFormat(QImage::Format_ARGB32), LoadArgb(IconPng(size))),
                  "")
            << "rendered at " << size;
    }
}

} // namespace
