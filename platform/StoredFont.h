// SPDX-License-Identifier: MIT
// A font as a stored layout writes it: "face, height[, colour][, fsBold][, fsUnderline]". A
// negative height is the character height in pixels without internal leading, a positive one the
// cell height. Each back end makes its native font from this; the parsing is the same for all.
#pragma once

#include "platform/ColorTable.h"

#include <string>
#include <string_view>

namespace wingcg {

struct StoredFont {
    std::string face;
    int height = 0;
    const NamedColor* color = nullptr; // nullptr when the font names no colour
    bool bold = false;
    bool underline = false;

    // Throws Exception for text that is not a stored font or names an unknown colour.
    static StoredFont Parse(std::string_view text);
};

} // namespace wingcg
