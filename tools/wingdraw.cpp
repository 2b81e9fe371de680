// SPDX-License-Identifier: MIT
// wingdraw: makes the artwork files of wingcg.
// clang-format off
//   wingdraw OUT.bmp                     draws the wing picture as a 4-bit bitmap
//   wingdraw --scale M/D OUT.bmp         draws it at M/D of its 96-dpi size (15/12 for 120 dpi)
//   wingdraw --scale M/D --rle4 OUT.bmp  the same, run-length encoded (the Windows program's
//                                        pictures)
//   wingdraw [--scale M/D] OUT.png       the same pixels as a palette PNG (for the web page)
//   wingdraw --icon-png IN.xpm OUT.png   turns the icon's pixel grid into the desktop icon
//   wingdraw --icons MAIN.xpm GRIDS OUTDIR  writes the desktop icon at its other sizes:
//       OUTDIR/wingcg-N.png for N = 16, 22, 24 and 48 from the grids drawn for those sizes,
//       GRIDS/wingcg-N.xpm; for N = 64, 128 and 256 from the 32 x 32 grid MAIN.xpm, each pixel made
//       a square block; and OUTDIR/wingcg.svg, the same grid as one path per colour, a run of
//       pixels at a time.
//   wingdraw --ico MAIN.xpm GRIDS OUT.ico  writes the Windows program's icon: 16, 24 and 48 from
//       GRIDS/wingcg-N.xpm and 64 from MAIN.xpm doubled, as 32-bit images with a mask; 32 from
//       MAIN.xpm as a classic 16-colour image with a mask; 256 from MAIN.xpm enlarged eight times,
//       stored as PNG. The same pixels as the desktop icon's PNGs of those sizes.
//   wingdraw --web-icon MAIN.xpm FACTOR SIZE OUT.png  writes an icon of the installable web app:
//       the 32 x 32 grid MAIN.xpm enlarged FACTOR times; when SIZE is larger than that, centred
//       on a SIZE x SIZE square of the window's button-face colour, which also fills the grid's
//       transparent pixels (home screens that mask or round an icon want it opaque).
// clang-format on
// The committed files come from
//   wingdraw --icon-png resources/mainicon.xpm resources/wingcg.png
//   wingdraw --icons resources/mainicon.xpm resources/icons resources/icons
//   wingdraw --scale M/12 --rle4 resources/windows/wing-M.bmp
//       for each M but 12 in resources/windows/factors.h (12 is resources/wing.bmp)
//   wingdraw --ico resources/mainicon.xpm resources/icons resources/windows/wingcg.ico
//   wingdraw --web-icon resources/mainicon.xpm F S resources/web/NAME.png for the web app's
//       icons (tests/art/CMakeLists.txt lists them)
#include "art/Bmp4.h"
#include "art/WingArt.h"
#include "platform/ColorTable.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <array>
#include <charconv>
#include <cstdint>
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
        "       wingdraw --scale M/D --rle4 OUT.bmp\n"
        "       wingdraw --icon-png IN.xpm OUT.png\n"
        "       wingdraw --icons MAIN.xpm GRIDS OUTDIR\n"
        "       wingdraw --ico MAIN.xpm GRIDS OUT.ico\n"
        "       wingdraw --web-icon MAIN.xpm FACTOR SIZE OUT.png\n"
        "--icons writes OUTDIR/wingcg-N.png for N = 16, 22, 24 and 48 from GRIDS/wingcg-N.xpm,\n"
        "for N = 64, 128 and 256 from the 32 x 32 MAIN.xpm enlarged block by block, and\n"
        "OUTDIR/wingcg.svg from MAIN.xpm.\n"
        "--ico writes the Windows icon: 16, 24 and 48 from GRIDS/wingcg-N.xpm, 32 from MAIN.xpm\n"
        "in 16 colours, 64 and 256 (as PNG) from MAIN.xpm enlarged block by block.\n"
        "--web-icon enlarges the 32 x 32 MAIN.xpm FACTOR times; a larger SIZE centres it on an\n"
        "opaque square of the button-face colour.\n",
        stderr);
    return 2;
}

// "M/D" with two positive whole numbers and nothing else.
std::optional<wingart::ScaleRatio> ParseScale(std::string_view text) {
    wingart::ScaleRatio s;
    const char* end = text.data() + text.size();
    auto [slash, ec] = std::from_chars(text.data(), end, s.numerator);
    if (ec != std::errc() || slash == end || *slash != '/') {
        return std::nullopt;
    }
    auto [last, ec2] = std::from_chars(slash + 1, end, s.denominator);
    if (ec2 != std::errc() || last != end || s.numerator <= 0 || s.denominator <= 0) {
        return std::nullopt;
    }
    return s;
}

bool WriteBytes(const std::vector<std::uint8_t>& bytes, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "wingdraw: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

int WriteWing(const char* path, wingart::ScaleRatio scale,
              wingart::Bmp4Storage storage = wingart::Bmp4Storage::Uncompressed) {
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
        bytes = wingart::EncodeBmp4(picture, wingart::WingPalette, storage);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "wingdraw: %s\n", e.what());
        return 2;
    }
    return WriteBytes(bytes, path) ? 0 : 1;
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

int WriteWebIcon(const char* xpmPath, std::string_view factorText, std::string_view sizeText,
                 const char* pngPath) {
    const auto whole = [](std::string_view text, int low, int high) -> std::optional<int> {
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || value < low ||
            value > high) {
            return std::nullopt;
        }
        return value;
    };
    const std::optional<int> factor = whole(factorText, 1, 64);
    const std::optional<int> size = factor ? whole(sizeText, 32 * *factor, 2048) : std::nullopt;
    if (!size) {
        std::fprintf(stderr, "wingdraw: FACTOR must be 1 to 64, and SIZE 32 x FACTOR to 2048\n");
        return 2;
    }
    const QImage grid = ReadGrid(xpmPath);
    if (grid.isNull()) {
        return 1;
    }
    if (grid.size() != QSize(32, 32)) {
        std::fprintf(stderr, "wingdraw: %s is not 32 x 32\n", xpmPath);
        return 1;
    }
    const QImage big = Enlarge(grid, *factor);
    if (*size == big.width()) {
        return WritePng(big, pngPath) ? 0 : 1;
    }
    QRgb face = 0;
    for (const NamedColor& colour : kNamedColors) {
        if (colour.name == "clBtnFace") {
            face = qRgb(colour.red, colour.green, colour.blue);
        }
    }
    QImage icon(*size, *size, QImage::Format_RGB32);
    icon.fill(face);
    const int offset = (*size - big.width()) / 2;
    for (int y = 0; y < big.height(); ++y) {
        for (int x = 0; x < big.width(); ++x) {
            const QRgb pixel = big.pixel(x, y);
            if (qAlpha(pixel) == 255) {
                icon.setPixel(offset + x, offset + y, pixel);
            }
        }
    }
    return WritePng(icon, pngPath) ? 0 : 1;
}

// The grid as a picture of the same design at any size: one path per colour, in the order the
// colours first appear, drawing each run of equal opaque pixels in a row as a rectangle. A browser
// styles and lays out each element of an SVG, so a few paths cost it far less than a rectangle
// element per run. Crisp edges keep the renderer from blending neighbouring squares when it
// scales.
std::string Svg(const QImage& grid) {
    std::vector<std::pair<QRgb, std::string>> paths;
    for (int y = 0; y < grid.height(); ++y) {
        for (int x = 0; x < grid.width();) {
            const QRgb pixel = grid.pixel(x, y);
            int end = x + 1;
            while (end < grid.width() && grid.pixel(end, y) == pixel) {
                ++end;
            }
            if (qAlpha(pixel) != 0) {
                auto path = paths.begin();
                while (path != paths.end() && path->first != pixel) {
                    ++path;
                }
                if (path == paths.end()) {
                    path = paths.insert(path, {pixel, {}});
                }
                const std::string w = std::to_string(end - x);
                path->second +=
                    "M" + std::to_string(x) + " " + std::to_string(y) + "h" + w + "v1h-" + w + "z";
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
    for (const auto& [colour, runs] : paths) {
        svg += "<path fill=\"" + QColor(colour).name().toStdString() + "\" d=\"" + runs + "\"/>\n";
    }
    return svg + "</svg>\n";
}

// The grid at the given size: MAIN.xpm for 32, GRIDS/wingcg-N.xpm for the others. A null image
// (with a message) when it cannot be read or is drawn at another size than it stands for.
QImage ReadSizedGrid(const std::string& mainXpm, const std::string& gridDir, int size) {
    const std::string path =
        size == 32 ? mainXpm : gridDir + "/wingcg-" + std::to_string(size) + ".xpm";
    const QImage grid = ReadGrid(path);
    if (!grid.isNull() && grid.size() != QSize(size, size)) {
        std::fprintf(stderr, "wingdraw: %s is not %d x %d\n", path.c_str(), size, size);
        return {};
    }
    return grid;
}

int WriteIconSet(const std::string& mainXpm, const std::string& gridDir,
                 const std::string& outDir) {
    // The enlargements are named after their size, so the grid must be the 32 x 32 one.
    const QImage main = ReadSizedGrid(mainXpm, gridDir, 32);
    if (main.isNull()) {
        return 1;
    }
    const std::string out = outDir + "/wingcg-";
    for (const int size : {16, 22, 24, 48}) {
        const QImage grid = ReadSizedGrid(mainXpm, gridDir, size);
        if (grid.isNull() || !WritePng(grid, out + std::to_string(size) + ".png")) {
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

// The Windows icon file: a directory of images, each a BITMAPINFOHEADER with a doubled height (the
// colour bitmap and the mask), the colour bitmap and a 1-bit AND mask that is set where the desktop
// shows through, rows bottom-up and padded to four bytes; or, for 256, a PNG file.
using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(Bytes& out, std::uint32_t value) {
    Put16(out, value & 0xffffu);
    Put16(out, value >> 16);
}

// The sixteen standard colours in the order of the Windows palette, which a classic icon uses.
constexpr std::array<QRgb, 16> kStandardColours = {
    0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080, 0xff008080, 0xffc0c0c0,
    0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00, 0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff};

int MaskRowBytes(int width) {
    return (width + 31) / 32 * 4;
}

void PutInfoHeader(Bytes& out, const QImage& image, int bitCount, std::size_t pixelBytes) {
    const std::size_t maskBytes = static_cast<std::size_t>(MaskRowBytes(image.width())) *
                                  static_cast<std::size_t>(image.height());
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(image.width()));
    Put32(out, static_cast<std::uint32_t>(image.height() * 2));
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(bitCount));
    Put32(out, 0); // BI_RGB
    Put32(out, static_cast<std::uint32_t>(pixelBytes + maskBytes));
    for (int unused = 0; unused < 4; ++unused) { // resolution, colours used and important
        Put32(out, 0);
    }
}

void PutMask(Bytes& out, const QImage& image) {
    for (int y = image.height() - 1; y >= 0; --y) {
        Bytes row(static_cast<std::size_t>(MaskRowBytes(image.width())), 0);
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 0) {
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

// 32-bit blue, green, red and alpha; transparent pixels all zero.
Bytes TrueColourIconImage(const QImage& image) {
    Bytes out;
    PutInfoHeader(out, image, 32, static_cast<std::size_t>(image.width()) * 4 * image.height());
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = qAlpha(image.pixel(x, y)) == 0 ? 0 : image.pixel(x, y);
            Put32(out, p); // 0xAARRGGBB stored little-endian is B, G, R, A
        }
    }
    PutMask(out, image);
    return out;
}

// 4-bit with the standard palette, as icons were before alpha; transparent pixels are black under
// the mask. Empty (with a message) when a pixel is neither transparent nor a standard colour.
Bytes ClassicIconImage(const QImage& image, const std::string& path) {
    const int rowBytes = wingart::Bmp4RowBytes(image.width());
    Bytes out;
    PutInfoHeader(out, image, 4, static_cast<std::size_t>(rowBytes) * image.height());
    for (const QRgb colour : kStandardColours) {
        Put32(out, colour & 0xffffffu);
    }
    for (int y = image.height() - 1; y >= 0; --y) {
        Bytes row(static_cast<std::size_t>(rowBytes), 0);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            std::size_t index = 0;
            if (qAlpha(p) != 0) {
                while (index < kStandardColours.size() && kStandardColours[index] != p) {
                    ++index;
                }
                if (index == kStandardColours.size()) {
                    std::fprintf(stderr, "wingdraw: %s: pixel %d,%d is not a standard colour\n",
                                 path.c_str(), x, y);
                    return {};
                }
            }
            row[static_cast<std::size_t>(x / 2)] |=
                static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    PutMask(out, image);
    return out;
}

// The same bytes WritePng puts in a file; empty when Qt cannot encode it.
Bytes PngBytes(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG")) {
        return {};
    }
    return {png.begin(), png.end()};
}

struct IconImage {
    int size;
    int bitCount;
    int colours; // in the palette, 0 for none
    Bytes data;
};

Bytes IcoFile(const std::vector<IconImage>& images) {
    Bytes out;
    Put16(out, 0);
    Put16(out, 1); // an icon, not a cursor
    Put16(out, static_cast<unsigned>(images.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (const IconImage& image : images) {
        out.push_back(static_cast<std::uint8_t>(image.size % 256)); // 0 stands for 256
        out.push_back(static_cast<std::uint8_t>(image.size % 256));
        out.push_back(static_cast<std::uint8_t>(image.colours));
        out.push_back(0);
        Put16(out, 1); // planes
        Put16(out, static_cast<unsigned>(image.bitCount));
        Put32(out, static_cast<std::uint32_t>(image.data.size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(image.data.size());
    }
    for (const IconImage& image : images) {
        out.insert(out.end(), image.data.begin(), image.data.end());
    }
    return out;
}

int WriteIco(const std::string& mainXpm, const std::string& gridDir, const std::string& outPath) {
    const QImage main = ReadSizedGrid(mainXpm, gridDir, 32);
    if (main.isNull()) {
        return 1;
    }
    std::vector<IconImage> images;
    for (const int size : {16, 24, 32, 48}) {
        const QImage grid = size == 32 ? main : ReadSizedGrid(mainXpm, gridDir, size);
        if (grid.isNull()) {
            return 1;
        }
        if (size == 32) {
            Bytes classic = ClassicIconImage(grid, mainXpm);
            if (classic.empty()) {
                return 1;
            }
            images.push_back({size, 4, 16, std::move(classic)});
        } else {
            images.push_back({size, 32, 0, TrueColourIconImage(grid)});
        }
    }
    images.push_back({64, 32, 0, TrueColourIconImage(Enlarge(main, 2))});
    Bytes png = PngBytes(Enlarge(main, 8));
    if (png.empty()) {
        std::fprintf(stderr, "wingdraw: cannot encode the 256 x 256 image as PNG\n");
        return 1;
    }
    images.push_back({256, 32, 0, std::move(png)});
    return WriteBytes(IcoFile(images), outPath) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && argv[1][0] != '-') {
        return WriteWing(argv[1], {});
    }
    const bool rle4 = argc == 5 && std::strcmp(argv[3], "--rle4") == 0;
    if ((argc == 4 || rle4) && std::strcmp(argv[1], "--scale") == 0) {
        const std::optional<wingart::ScaleRatio> scale = ParseScale(argv[2]);
        if (!scale) {
            std::fprintf(stderr, "wingdraw: %s is not a scale M/D\n", argv[2]);
            return Usage();
        }
        return WriteWing(argv[argc - 1], *scale,
                         rle4 ? wingart::Bmp4Storage::Rle4 : wingart::Bmp4Storage::Uncompressed);
    }
    if (argc == 4 && std::strcmp(argv[1], "--icon-png") == 0) {
        return WriteIconPng(argv[2], argv[3]);
    }
    if (argc == 5 && std::strcmp(argv[1], "--icons") == 0) {
        return WriteIconSet(argv[2], argv[3], argv[4]);
    }
    if (argc == 6 && std::strcmp(argv[1], "--web-icon") == 0) {
        return WriteWebIcon(argv[2], argv[3], argv[4], argv[5]);
    }
    if (argc == 5 && std::strcmp(argv[1], "--ico") == 0) {
        return WriteIco(argv[2], argv[3], argv[4]);
    }
    return Usage();
}
