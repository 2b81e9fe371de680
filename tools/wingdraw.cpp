// wingdraw: makes the artwork files of wingcg.
//   wingdraw OUT.bmp                   draws the wing picture as a 4-bit bitmap
//   wingdraw --icon-png IN.xpm OUT.png  turns the icon's pixel grid into the desktop icon
#include "Bmp4.h"
#include "WingArt.h"

#include <QImage>
#include <QString>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

int usage() {
    std::fputs("usage: wingdraw OUT.bmp\n"
               "       wingdraw --icon-png IN.xpm OUT.png\n",
               stderr);
    return 2;
}

int writeWing(const char* path) {
    const std::vector<std::uint8_t> bytes =
        wingart::encodeBmp4(wingart::drawWing(), wingart::wingPalette);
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

int writeIconPng(const char* xpmPath, const char* pngPath) {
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
    if (argc == 2 && argv[1][0] != '-')
        return writeWing(argv[1]);
    if (argc == 4 && std::strcmp(argv[1], "--icon-png") == 0)
        return writeIconPng(argv[2], argv[3]);
    return usage();
}
