// Checks the application icon: its editable pixel grid loads as a 32 x 32 image with a transparent
// background in the colours of the standard 16-colour palette, and the committed desktop icon is
// that same image.
#include "tests/art/ArtFiles.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <set>

namespace {

const std::set<QRgb> standard16 = {
    qRgb(0, 0, 0),          qRgb(0x80, 0, 0),    qRgb(0, 0x80, 0),    qRgb(0x80, 0x80, 0),
    qRgb(0, 0, 0x80),       qRgb(0x80, 0, 0x80), qRgb(0, 0x80, 0x80), qRgb(0x80, 0x80, 0x80),
    qRgb(0xc0, 0xc0, 0xc0), qRgb(0xff, 0, 0),    qRgb(0, 0xff, 0),    qRgb(0xff, 0xff, 0),
    qRgb(0, 0, 0xff),       qRgb(0xff, 0, 0xff), qRgb(0, 0xff, 0xff), qRgb(0xff, 0xff, 0xff),
};

QImage LoadArgb(const char* path) {
    return QImage(QString::fromUtf8(path)).convertToFormat(QImage::Format_ARGB32);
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

} // namespace
