// SPDX-License-Identifier: MIT
// wingdraw: makes the artwork files of wingcg.
//   wingdraw OUT.bmp                    draws the wing picture as a 4-bit bitmap
//   wingdraw --scale M/D OUT.bmp        draws it at M/D of its 96-dpi size (15/12 for 120 dpi)
//   wingdraw [--scale M/D] OUT.png      the same pixels as a palette PNG (for the web page)
//   wingdraw --icon-png IN.xpm OUT.png  turns the icon's pixel grid into the desktop icon
//   wingdraw --icons MAIN.xpm GRIDS OUTDIR  writes the desktop icon at its other sizes:
//       OUTDIR/wingcg-N.png for N = 16, 22, 24 and 48 from the grids drawn for those sizes,
//       GRIDS/wingcg-N.xpm; for N = 64, 128 and 256 from the 32 x 32 grid MAIN.xpm, each pixel made
//       a square block; and OUTDIR/wingcg.svg, the same grid as one rectangle per run of pixels.
// The committed files come from
//   wingdraw --icon-png resources/mainicon.xpm resources/wingcg.png
//   wingdraw --icons resources/mainicon.xpm resources/icons resources/icons
#include "art/Bmp4.h"
#include "art/WingArt.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

int Usage() {
    std::fputs(
        "usage: wingdraw OUT.bmp|OUT.png\n"
        "       wingdraw --scale M/D OUT.bmp|OUT.png\n"
        "       wingdraw --icon-png IN.xpm OUT.png\n"
        "       wingdraw --icons MAIN.xpm GRIDS OUTDIR\n"
        "--icons writes OUTDIR/wingcg-N.png for N = 16, 22, 24 and 48 from GRIDS/wingcg-N.xpm,\n"
        "for N = 64, 128 and 256 from the 32 x 32 MAIN.xpm enlarged block by block, and\n"
        "OUTDIR/wingcg.svg from MAIN.xpm.\n",
        stderr);
    return 2;
}

// "M/D" with two positive whole numbers and nothing else.
std::optional<wingart::Scale> ParseScale(std::string_view text) {
    wingart::Scale s;
    const char* end = text.data() + text.size();
    auto [slash, ec] = std::from_chars(text.data(), end, s.num);
    if (ec != std::errc() || slash == end || *slash != '/') {
        return std::nullopt;
    }
    auto [last, ec2] = std::from_chars(slash + 1, end, s.den);
    if (ec2 != std::errc() || last != end || s.num <= 0 || s.den <= 0) {
        return std::nullopt;
    }
    return s;
}

int WriteWing(const char* path, wingart::Scale scale) {
    std::vector<std::uint8_t> bytes;
    try {
        const wingart::IndexedPicture picture = wingart::DrawWing(scale);
        if (std::string_view(path).ends_with(".png")) {
            // Kept as 16 palette entries: the smallest file for the same pixels.
            const QImage image = wingart::ToImage(picture, wingart::WingPalette);
            if (!image.save(QString::fromUtf8(path), "PNG", 0)) {
                std::fprintf(stderr, "wingdraw: cannot write %s\n", path);
                return 1;
            }
            return 0;
        }
        bytes = wingart::EncodeBmp4(picture, wingart::WingPalette);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "wingdraw: %s\n", e.what());
        return 2;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "wingdraw: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

// The grid as 32-bit pixels, or a null image (with a message) when it cannot be read.
QImage ReadGrid(const std::string& path) {
    QImage grid(QString::fromStdString(path), "XPM");
    if (grid.isNull()) {
        std::fprintf(stderr, "wingdraw: cannot read %s as XPM\n", path.c_str());
        return grid;
    }
    return grid.convertToFormat(QImage::Format_ARGB32);
}

bool WritePng(const QImage& image, const std::string& path) {
    // A fixed pixel format keeps the file the same whichever way the reader stored the grid.
    if (!image.convertToFormat(QImage::Format_ARGB32).save(QString::fromStdString(path), "PNG")) {
        std::fprintf(stderr, "wingdraw: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool WriteText(const std::string& text, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "wingdraw: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

int WriteIconPng(const char* xpmPath, const char* pngPath) {
    const QImage icon = ReadGrid(xpmPath);
    if (icon.isNull()) {
        return 1;
    }
    return WritePng(icon, pngPath) ? 0 : 1;
}

// Each pixel of the grid becomes a factor x factor block: no new colours, no soft edges.
QImage Enlarge(const QImage& grid, int factor) {
    QImage big(grid.size() * factor, QImage::Format_ARGB32);
    for (int y = 0; y < big.height(); ++y) {
        for (int x = 0; x < big.width(); ++x) {
            big.setPixel(x, y, grid.pixel(x / factor, y / factor));
        }
    }
    return big;
}

// The grid as a picture of the same design at any size: one rectangle per run of equal opaque
// pixels in a row, grouped by colour in the order the colours first appear. Crisp edges keep the
// renderer from blending neighbouring squares when it scales.
std::string Svg(const QImage& grid) {
    std::vector<std::pair<QRgb, std::string>> groups;
    for (int y = 0; y < grid.height(); ++y) {
        for (int x = 0; x < grid.width();) {
            const QRgb pixel = grid.pixel(x, y);
            int end = x + 1;
            while (end < grid.width() && grid.pixel(end, y) == pixel) {
                ++end;
            }
            if (qAlpha(pixel) != 0) {
                auto group = groups.begin();
                while (group != groups.end() && group->first != pixel) {
                    ++group;
                }
                if (group == groups.end()) {
                    group = groups.insert(group, {pixel, {}});
                }
                group->second += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                                 "\" width=\"" + std::to_string(end - x) + "\" height=\"1\"/>\n";
            }
            x = end;
        }
    }
    const std::string w = std::to_string(grid.width());
    const std::string h = std::to_string(grid.height());
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
                      "\" shape-rendering=\"crispEdges\">\n";
    for (const auto& [colour, rects] : groups) {
        svg += "<g fill=\"" + QColor(colour).name().toStdString() + "\">\n" + rects + "</g>\n";
    }
    return svg + "</svg>\n";
}

int WriteIconSet(const std::string& mainXpm, const std::string& gridDir,
                 const std::string& outDir) {
    const QImage main = ReadGrid(mainXpm);
    if (main.isNull()) {
        return 1;
    }
    // The enlargements are named after their size, so the grid must be the 32 x 32 one.
    if (main.size() != QSize(32, 32)) {
        std::fprintf(stderr, "wingdraw: %s is not 32 x 32\n", mainXpm.c_str());
        return 1;
    }
    const std::string out = outDir + "/wingcg-";
    for (const int size : {16, 22, 24, 48}) {
        const std::string name = std::to_string(size);
        const std::string gridPath = gridDir + "/wingcg-" + name + ".xpm";
        const QImage grid = ReadGrid(gridPath);
        if (grid.isNull()) {
            return 1;
        }
        if (grid.size() != QSize(size, size)) {
            std::fprintf(stderr, "wingdraw: %s is not %d x %d\n", gridPath.c_str(), size, size);
            return 1;
        }
        if (!WritePng(grid, out + name + ".png")) {
            return 1;
        }
    }
    for (const int factor : {2, 4, 8}) {
        if (!WritePng(Enlarge(main, factor), out + std::to_string(32 * factor) + ".png")) {
            return 1;
        }
    }
    return WriteText(Svg(main), outDir + "/wingcg.svg") ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && argv[1][0] != '-') {
        return WriteWing(argv[1], {});
    }
    if (argc == 4 && std::strcmp(argv[1], "--scale") == 0) {
        const std::optional<wingart::Scale> scale = ParseScale(argv[2]);
        if (!scale) {
            std::fprintf(stderr, "wingdraw: %s is not a scale M/D\n", argv[2]);
            return Usage();
        }
        return WriteWing(argv[3], *scale);
    }
    if (argc == 4 && std::strcmp(argv[1], "--icon-png") == 0) {
        return WriteIconPng(argv[2], argv[3]);
    }
    if (argc == 5 && std::strcmp(argv[1], "--icons") == 0) {
        return WriteIconSet(argv[2], argv[3], argv[4]);
    }
    return Usage();
}
