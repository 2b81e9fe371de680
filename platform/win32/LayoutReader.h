// SPDX-License-Identifier: MIT
// The reader of a form's stored layout.
//
// A form's layout is the Designer file stored as the RCDATA resource named after the form's class
// in capitals (TFORM1 for TForm1). ReadLayout reads it with the system's XML reader into plain
// data: the form's own settings, its components as a tree in creation order with their settings
// as text, and the tab stops. Nothing here makes a window; the form builds its components from
// what is read. StoredFont is a font as the layout writes it, "face, height[, colour][, fsBold]
// [, fsUnderline]", where a negative height is the character height in pixels.
#pragma once

#include "platform/ColorTable.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct LayoutRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct StoredFont {
    std::string face;
    int height = 0;
    const NamedColor* color = nullptr; // nullptr when the font names no colour
    bool bold = false;
    bool underline = false;

    // Throws Exception for text that is not a stored font or names an unknown colour.
    static StoredFont Parse(std::string_view text);
};

struct LayoutNode {
    std::string className;
    std::string name;
    std::optional<LayoutRect> geometry;
    // Every other property and attribute (such as a page's "title"), as its text: numbers in
    // decimal, booleans as "true" or "false".
    std::vector<std::pair<std::string, std::string>> settings;
    std::vector<LayoutNode> children;

    const std::string* Find(std::string_view setting) const;
    std::string Text(std::string_view setting) const;
    int Int(std::string_view setting, int fallback) const;
    bool Bool(std::string_view setting, bool fallback) const;
};

struct Layout {
    LayoutNode form;
    std::vector<std::string> tabStops;
};

// Throws EResNotFound when the executable holds no layout for the class and Exception when it
// cannot be read.
Layout ReadLayout(const std::string& className);
