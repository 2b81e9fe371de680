// SPDX-License-Identifier: MIT
// font_heights: measures the text height the Windows edition scales its page by. For each system
// DPI given (Windows' standard scales, 96 to 288, when none is), it makes the window's font as the
// program does (face "宋体", GB2312_CHARSET, height MulDiv(-12, dpi, 96)) on the screen and prints
// one line "dpi height" with the cell height of "0". A second line per DPI, on standard error,
// names the face the font got, its metrics, and whether they are those of AR PL UMing CN, the face
// the tests have Wine use for SimSun: any other face would give other heights. Exits with 1 when a
// font cannot be made, the cell height disagrees with tmHeight or the metrics are not AR PL UMing
// CN's, with 2 on a bad argument.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kStandardDpis[] = {96, 120, 144, 168, 192, 216, 240, 288};

// Console output as UTF-8, so that the face's name comes through a pipe as well.
void Print(FILE* stream, const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
}

struct Measured {
    bool ok = false;
    SIZE zero{};
    TEXTMETRICW metrics{};
    std::wstring face;
};

Measured Measure(HDC dc, const wchar_t* face, BYTE charset, int height) {
    Measured m;
    HFONT font =
        CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
    if (font == nullptr) {
        return m;
    }
    HGDIOBJ old = SelectObject(dc, font);
    wchar_t name[LF_FACESIZE] = {};
    m.ok = GetTextExtentPoint32W(dc, L"0", 1, &m.zero) != 0 &&
           GetTextMetricsW(dc, &m.metrics) != 0 && GetTextFaceW(dc, LF_FACESIZE, name) > 0;
    m.face = name;
    SelectObject(dc, old);
    DeleteObject(font);
    return m;
}

bool SameMetrics(const Measured& a, const Measured& b) {
    return a.zero.cx == b.zero.cx && a.zero.cy == b.zero.cy &&
           a.metrics.tmHeight == b.metrics.tmHeight && a.metrics.tmAscent == b.metrics.tmAscent &&
           a.metrics.tmDescent == b.metrics.tmDescent &&
           a.metrics.tmAveCharWidth == b.metrics.tmAveCharWidth &&
           a.metrics.tmMaxCharWidth == b.metrics.tmMaxCharWidth;
}

// Prints the two lines for one DPI; false when something is wrong with the font.
bool Report(HDC dc, int dpi) {
    const int height = MulDiv(-12, dpi, 96);
    const Measured font = Measure(dc, L"宋体", GB2312_CHARSET, height);
    if (!font.ok) {
        Print(stderr, L"font_heights: no font at height " + std::to_wstring(height) + L"\n");
        return false;
    }
    // The face the replacement should give, asked for by its own name.
    const Measured uming = Measure(dc, L"AR PL UMing CN", GB2312_CHARSET, height);
    const bool isUming = uming.ok && uming.face == L"AR PL UMing CN" && SameMetrics(font, uming);
    const bool agrees = font.zero.cy == font.metrics.tmHeight;

    Print(stdout, std::to_wstring(dpi) + L" " + std::to_wstring(font.zero.cy) + L"\n");
    std::wstring detail = std::to_wstring(dpi) + L" dpi: height " + std::to_wstring(height) +
                          L", face " + font.face + L", \"0\" " + std::to_wstring(font.zero.cx) +
                          L" x " + std::to_wstring(font.zero.cy) + L", tmHeight " +
                          std::to_wstring(font.metrics.tmHeight) + L" (ascent " +
                          std::to_wstring(font.metrics.tmAscent) + L", descent " +
                          std::to_wstring(font.metrics.tmDescent) + L")";
    detail += agrees ? L", agrees" : L", DISAGREES with the cell height";
    detail += isUming ? L"; metrics of AR PL UMing CN\n"
                      : L"; NOT AR PL UMing CN's metrics (" + uming.face + L" gives tmHeight " +
                            std::to_wstring(uming.metrics.tmHeight) + L")\n";
    Print(stderr, detail);
    return agrees && isUming;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<int> dpis;
    for (int i = 1; i < argc; ++i) {
        wchar_t* end = nullptr;
        const long dpi = std::wcstol(argv[i], &end, 10);
        if (end == argv[i] || *end != L'\0' || dpi < 1 || dpi > 9600) {
            Print(stderr, L"usage: font_heights [DPI...]\n"
                          L"prints \"dpi height\" for each DPI (96 120 144 168 192 216 240 288 "
                          L"when none is given)\n");
            return 2;
        }
        dpis.push_back(static_cast<int>(dpi));
    }
    if (dpis.empty()) {
        dpis.assign(std::begin(kStandardDpis), std::end(kStandardDpis));
    }
    HDC dc = GetDC(nullptr);
    if (dc == nullptr) {
        Print(stderr, L"font_heights: no screen DC\n");
        return 1;
    }
    bool ok = true;
    for (const int dpi : dpis) {
        ok = Report(dc, dpi) && ok;
    }
    ReleaseDC(nullptr, dc);
    return ok ? 0 : 1;
}
