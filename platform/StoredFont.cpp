// SPDX-License-Identifier: MIT
#include "platform/StoredFont.h"

#include "platform/Exceptions.h"

#include <charconv>
#include <vector>

namespace wingcg {

namespace {

// Returns a view into the caller's characters, so it is valid only as long as they are; a blank
// part comes back empty.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

StoredFont StoredFont::Parse(std::string_view text) {
    std::vector<std::string_view> parts;
    // At the last part comma is npos, and substr clamps the oversized count to the rest of the
    // text. Empty text still yields one empty part, which the size check below rejects.
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(Trimmed(text.substr(start, comma - start)));
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    if (parts.size() < 2 || parts[0].empty()) {
        throw Exception("Invalid font " + std::string(text));
    }
    StoredFont font;
    font.face = parts[0];
    const auto [end, error] =
        std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), font.height);
    // The number must fill the whole part: "12px" parses as 12 but stops at "p", so it is refused.
    if (error != std::errc() || end != parts[1].data() + parts[1].size() || font.height == 0) {
        throw Exception("Invalid font height in " + std::string(text));
    }
    // Styles and colour may come in any order. Repeating a style changes nothing, but a second
    // colour throws, even the same one again.
    for (std::size_t i = 2; i < parts.size(); ++i) {
        if (parts[i] == "fsBold") {
            font.bold = true;
        } else if (parts[i] == "fsUnderline") {
            font.underline = true;
        } else if (const NamedColor* color = FindNamedColor(parts[i])) {
            if (font.color) {
                throw Exception("Two colours in font " + std::string(text));
            }
            font.color = color;
        } else {
            throw Exception("Unknown colour " + std::string(parts[i]));
        }
    }
    return font;
}

} // namespace wingcg
