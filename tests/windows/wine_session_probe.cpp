// SPDX-License-Identifier: MIT
// Checks that the Wine session the Windows tests run in is the one they are written for: a
// Western system code page (1252, not the Chinese 936, so that nothing passes only because the
// system happens to be Chinese), 96 pixels per inch, the session's own Xvfb screen, and the
// labels' font SimSun, under its English and its Chinese name, standing in with every glyph the
// window shows. Prints what it finds, one line each, and exits with 1 if anything differs.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) {
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    }
    return out;
}

int failures = 0;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::printf("FAILED: %s\n", what);
        ++failures;
    }
}

// The face Windows picks for `face` in the Chinese character set, and whether every character
// of the window's Chinese texts has a glyph in it.
void CheckFont(HDC dc, const wchar_t* face) {
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, face);
    HGDIOBJ old = SelectObject(dc, font);
    wchar_t chosen[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, chosen);
    const wchar_t text[] = L"重心计算工具中心长度后掠翼尖推荐";
    WORD glyphs[sizeof text / sizeof text[0]] = {};
    const int length = static_cast<int>(wcslen(text));
    const DWORD converted = GetGlyphIndicesW(dc, text, length, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
    int missing = 0;
    for (int i = 0; i < length; ++i) {
        missing += glyphs[i] == 0xFFFF ? 1 : 0;
    }
    std::printf("font %s: face %s, %d of %d glyphs missing\n", Utf8(face).c_str(),
                Utf8(chosen).c_str(), missing, length);
    Check(wcscmp(chosen, face) == 0, "the font does not report itself under the name asked for");
    Check(converted == static_cast<DWORD>(length) && missing == 0,
          "the font lacks glyphs of the window's texts");
    SelectObject(dc, old);
    DeleteObject(font);
}

} // namespace

int main() {
    const UINT acp = GetACP();
    std::printf("ANSI code page %u\n", acp);
    Check(acp != 936, "the ANSI code page is the Chinese one, 936");
    Check(acp == 1252, "the ANSI code page is not 1252");

    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    std::printf("%d dpi, screen %dx%d\n", dpi, width, height);
    Check(dpi == 96, "the system DPI is not 96");
    Check(width == 2560 && height == 1600, "not on the session's 2560x1600 Xvfb screen");

    CheckFont(screen, L"SimSun");
    CheckFont(screen, L"宋体");
    ReleaseDC(nullptr, screen);
    return failures == 0 ? 0 : 1;
}
