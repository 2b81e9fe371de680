// SPDX-License-Identifier: MIT
// The colour names that stored layouts use, and what each stands for.
//
// A fixed colour (clBlue) is the same everywhere. A system colour (clBtnFace, clWindowText, ...)
// follows the desktop's colour scheme: each back end resolves its index, the classic system
// colour number, to its own palette. The value given for a system colour is the usual scheme's,
// for places that have no desktop to ask, such as the browser page.
#pragma once

#include <cstdint>
#include <string_view>

struct NamedColor {
    std::string_view name;
    int systemColor; // the system colour's number, or -1 for a fixed colour
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;

    bool IsSystemColor() const { return systemColor >= 0; }
};

// System colour numbers the layouts use.
constexpr int kColorWindow = 5;
constexpr int kColorWindowText = 8;
constexpr int kColorBtnFace = 15;
constexpr int kColorBtnShadow = 16;
constexpr int kColorBtnHighlight = 20;

inline constexpr NamedColor kNamedColors[] = {
    {"clBlue", -1, 0, 0, 255},
    {"clWindow", kColorWindow, 255, 255, 255},
    {"clWindowText", kColorWindowText, 0, 0, 0},
    {"clBtnFace", kColorBtnFace, 239, 239, 239},
    {"clBtnShadow", kColorBtnShadow, 159, 159, 159},
    {"clBtnHighlight", kColorBtnHighlight, 255, 255, 255},
};

// The colour of that name, or nullptr for a name no layout may use.
inline const NamedColor* FindNamedColor(std::string_view name) {
    for (const NamedColor& color : kNamedColors) {
        if (color.name == name) {
            return &color;
        }
    }
    return nullptr;
}
