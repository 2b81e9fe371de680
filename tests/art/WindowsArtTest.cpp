// SPDX-License-Identifier: MIT
// Checks the Windows edition's artwork beyond what the byte-for-byte comparisons with the
// generator show: that the header the program picks a picture from and the resource script it
// loads them by list the same pictures, that the icon file holds the desktop icon's own pixels at
// its six sizes, is laid out as Windows reads it (a classic 16-colour 32 x 32, the 256 as the
// desktop's PNG), and that the generator refuses a grid it cannot store in 16 colours.
#include "resources/windows/factors.h"
#include "tests/art/ArtFiles.h"

#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path windowsDir = WINGCG_WINDOWS_DIR;
const fs::path icoPath = windowsDir / "wingcg.ico";

// WINGm BITMAP "file" as the resource script lists them, in its order.
std::vector<std::pair<int, std::string>> ListedPictures() {
    std::ifstream in(windowsDir / "pictures.rc");
    const std::regex line(R"re(WING(\d+) BITMAP "([^"]+)")re");
    std::vector<std::pair<int, std::string>> listed;
    for (std::string text; std::getline(in, text);) {
        if (text.empty() || text.starts_with("//")) {
            continue;
        }
        std::smatch m;
        EXPECT_TRUE(std::regex_match(text, m, line)) << "pictures.rc: " << text;
        if (!m.empty()) {
            listed.emplace_back(std::stoi(m[1]), m[2]);
        }
    }
    return listed;
}

TEST(WindowsPictures, HeaderAndResourceScriptListTheSamePictures) {
    const std::vector<int> heights(std::begin(kWingPictureHeights), std::end(kWingPictureHeights));
    ASSERT_FALSE(heights.empty());
    EXPECT_EQ(heights.front(), 12) << "the 96-dpi picture comes first";
    EXPECT_TRUE(std::adjacent_find(heights.begin(), heights.end(), std::greater_equal<>()) ==
                heights.end())
        << "the heights must rise, each listed once, for the nearest one to be found";

    std::vector<std::pair<int, std::string>> expected;
    for (const int m : heights) {
        expected.emplace_back(m, m == 12 ? "../wing.bmp" : "wing-" + std::to_string(m) + ".bmp");
    }
    EXPECT_EQ(ListedPictures(), expected);

    // A picture left behind when a height is dropped would still be committed but never used.
    for (const fs::directory_entry& entry : fs::directory_iterator(windowsDir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("wing-") && name.ends_with(".bmp")) {
            EXPECT_TRUE(std::any_of(expected.begin(), expected.end(),
                                    [&](const auto& e) { return e.second == name; }))
                << name << " is in no list";
        }
    }
}

// The desktop icon's PNG of a size: the Windows icon must show the same pixels.
QImage DesktopIcon(int size) {
    const std::string path =
        size == 32 ? WINGCG_ICON_PNG : WINGCG_ICONS_DIR "/wingcg-" + std::to_string(size) + ".png";
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_ARGB32);
}

// The colour under a fully transparent pixel is not shown, so it is not compared.
QImage Normalised(QImage image) {
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 0) {
                image.setPixel(x, y, 0);
            }
        }
    }
    return image;
}

const int icoSizes[] = {16, 24, 32, 48, 64, 256};

TEST(WindowsIcon, HoldsTheDesktopIconsPixelsAtEachSize) {
    QImageReader reader(QString::fromStdString(icoPath.string()), "ico");
    ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
    ASSERT_EQ(reader.imageCount(), static_cast<int>(std::size(icoSizes)));
    std::set<int> seen;
    for (int i = 0; i < reader.imageCount(); ++i) {
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << "image " << i << ": " << reader.errorString().toStdString();
        const int size = image.width();
        ASSERT_EQ(image.height(), size) << "image " << i;
        EXPECT_TRUE(seen.insert(size).second) << size << " px twice";
        const QImage desktop = DesktopIcon(size);
        ASSERT_FALSE(desktop.isNull()) << "no desktop icon of " << size << " px";
        EXPECT_TRUE(Normalised(image) == Normalised(desktop)) << size << " px differs";
    }
    EXPECT_EQ(seen, std::set<int>(std::begin(icoSizes), std::end(icoSizes)));
}

std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = v << 8 | b.at(at + static_cast<std::size_t>(i));
    }
    return v;
}

// The standard palette in the order Windows keeps it, as blue, green, red and a zero byte.
const std::uint32_t windowsPalette[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xc0c0c0,
    0x808080, 0xff0000, 0x00ff00, 0xffff00, 0x0000ff, 0xff00ff, 0x00ffff, 0xffffff};

TEST(WindowsIcon, IsLaidOutAsWindowsReadsIt) {
    const std::vector<std::uint8_t> ico = arttest::ReadBytes(icoPath);
    ASSERT_GE(ico.size(), 6u);
    EXPECT_EQ(Le(ico, 0, 2), 0u);
    EXPECT_EQ(Le(ico, 2, 2), 1u) << "an icon, not a cursor";
    const std::size_t count = Le(ico, 4, 2);
    ASSERT_EQ(count, std::size(icoSizes));
    // The images follow the directory one after another, nothing between and nothing after.
    std::size_t end = 6 + 16 * count;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * i;
        const int size = ico.at(entry) == 0 ? 256 : ico.at(entry);
        SCOPED_TRACE(std::to_string(size) + " px");
        EXPECT_EQ(ico.at(entry + 1), ico.at(entry));
        const std::uint32_t colours = ico.at(entry + 2);
        const std::uint32_t bitCount = Le(ico, entry + 6, 2);
        const std::size_t bytes = Le(ico, entry + 8, 4);
        const std::size_t offset = Le(ico, entry + 12, 4);
        EXPECT_EQ(Le(ico, entry + 4, 2), 1u) << "planes";
        ASSERT_EQ(offset, end);
        ASSERT_LE(offset + bytes, ico.size());
        end = offset + bytes;
        const std::vector<std::uint8_t> data(ico.begin() + static_cast<std::ptrdiff_t>(offset),
                                             ico.begin() + static_cast<std::ptrdiff_t>(end));
        if (size == 256) {
            EXPECT_TRUE(data == arttest::ReadBytes(WINGCG_ICONS_DIR "/wingcg-256.png"))
                << "not the desktop's 256 px PNG";
            continue;
        }
        // BITMAPINFOHEADER: the height counts the colour bitmap and the mask.
        EXPECT_EQ(Le(data, 0, 4), 40u);
        EXPECT_EQ(Le(data, 4, 4), static_cast<std::uint32_t>(size));
        EXPECT_EQ(Le(data, 8, 4), static_cast<std::uint32_t>(2 * size));
        EXPECT_EQ(Le(data, 14, 2), bitCount) << "the directory and the image disagree";
        EXPECT_EQ(Le(data, 16, 4), 0u) << "uncompressed";
        const std::size_t palette = size == 32 ? 16 * 4 : 0;
        const std::size_t side = static_cast<std::size_t>(size);
        // Rows of the colour bitmap and the mask are padded to four bytes.
        const std::size_t pixels = side * ((side * bitCount + 31) / 32 * 4);
        const std::size_t mask = side * ((side + 31) / 32 * 4);
        EXPECT_EQ(bytes, 40 + palette + pixels + mask);
        if (size == 32) {
            EXPECT_EQ(bitCount, 4u);
            EXPECT_EQ(colours, 16u);
            for (std::size_t c = 0; c < 16; ++c) {
                EXPECT_EQ(Le(data, 40 + 4 * c, 4), windowsPalette[c]) << "colour " << c;
            }
        } else {
            EXPECT_EQ(bitCount, 32u);
            EXPECT_EQ(colours, 0u);
        }
    }
    EXPECT_EQ(end, ico.size());
}

// The 32 x 32 goes in as a 16-colour image, so a colour outside the standard sixteen must stop
// the generator rather than be changed to another.
TEST(WindowsIcon, GeneratorRefusesAColourOutsideTheStandardSixteen) {
    arttest::ScratchDir dir("ico");
    std::string xpm = "/* XPM */\nstatic const char* const grid[] = {\n\"32 32 2 1\",\n"
                      "\". c None\",\n\"x c #123456\",\n";
    for (int row = 0; row < 32; ++row) {
        xpm += "\"" + std::string(31, '.') + (row == 5 ? 'x' : '.') + "\",\n";
    }
    xpm += "};\n";
    const fs::path grid = dir.Path() / "main.xpm";
    std::ofstream(grid) << xpm;
    const fs::path out = dir.Path() / "wingcg.ico";
    EXPECT_EQ(arttest::RunWingdraw({"--ico", grid.string(), WINGCG_ICONS_DIR, out.string()}), 1);
    EXPECT_FALSE(fs::exists(out));
    // The same grid in a standard colour goes through, so it is the colour that was refused.
    const std::string black = std::regex_replace(xpm, std::regex("#123456"), "#000000");
    std::ofstream(grid, std::ios::trunc) << black;
    EXPECT_EQ(arttest::RunWingdraw({"--ico", grid.string(), WINGCG_ICONS_DIR, out.string()}), 0);
}

} // namespace
