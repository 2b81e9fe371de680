// wingdraw: makes the artwork files of wingcg.
//   wingdraw OUT.bmp                    draws the wing picture as a 4-bit bitmap
//   wingdraw --scale M/D OUT.bmp        draws it at M/D of its 96-dpi size (15/12 for 120 dpi)
//   wingdraw --icon-png IN.xpm OUT.png  turns the icon's pixel grid into the desktop icon
#include "art/Bmp4.h"
#include "art/WingArt.h"

#include <QImage>
#include <QString>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace {

int Usage() {
    std::fputs("usage: wingdraw OUT.bmp\n"
               "       wingdraw --scale M/D OUT.bmp\n"
               "       wingdraw --icon-png IN.xpm OUT.png\n",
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
        bytes = wingart::EncodeBmp4(wingart::DrawWing(scale), wingart::WingPalette);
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

int WriteIconPng(const char* xpmPath, const char* pngPath) {
    QImage icon(QString::fromLocal8Bit(xpmPath), "XPM");
    if (icon.isNull()) {
        std::fprintf(stderr, "wingdraw: cannot read %s as XPM\n", xpmPath);
        return 1;
    }
    // A fixed pixel format keeps the file the same whichever way the reader stored the grid.
    if (!icon.convertToFormat(QImage::Format_ARGB32).save(QString::fromLocal8Bit(pngPath), "PNG")) {
        std::fprintf(stderr, "wingdraw: cannot write %s\n", pngPath);
        return 1;
    }
    return 0;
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
    return Usage();
}
