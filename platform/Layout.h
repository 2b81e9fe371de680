// SPDX-License-Identifier: MIT
// A form's stored layout as plain data, and the one reader that makes it from the stored file.
//
// The layout is a Designer-format XML file (ui/Unit1.ui for the main window). ParseLayout reads
// the part of that format a fixed layout of our components needs: the form and its components as
// a tree in creation order, each with its class, name and rectangle, every other property and
// attribute (a page's "title") as typed text, and the tab stops. It checks what the layout means
// as far as no toolkit is needed: every component names a class of the window layer, and every
// value is of a type the layer takes. Nothing here makes a window; each back end builds its
// controls from what is read, and the tests and tools read the same file through it. Plain
// standard C++, so that it builds for every back end and for the Windows test driver alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wingcg {

struct LayoutRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const LayoutRect&) const = default;
};

// One stored setting: a <property>, or an <attribute> such as a page's title.
struct LayoutSetting {
    std::string name;
    // The value element's name: string, cstring, number, double, bool, enum, set, pixmap, rect,
    // size or point.
    std::string type;
    // The value as text (numbers in decimal, booleans "true" or "false", enumerations as stored);
    // for rect, size and point the parts, by name, in `parts`.
    std::string text;
    std::vector<std::pair<std::string, int>> parts;
    bool attribute = false;
};

struct LayoutNode {
    std::string className;
    std::string name;
    std::optional<LayoutRect> geometry;
    std::vector<LayoutSetting> settings; // in stored order, geometry excepted
    std::vector<LayoutNode> children;    // in creation order

    const LayoutSetting* Find(std::string_view setting) const;
    // The setting's text, or empty when it is not stored.
    std::string Text(std::string_view setting) const;
    // Throws Exception when the stored text is not a whole number.
    int Int(std::string_view setting, int fallback) const;
    bool Bool(std::string_view setting, bool fallback) const;
};

struct Layout {
    LayoutNode form;
    std::vector<std::string> tabStops;

    // The form's components, depth first in creation order (the form itself not among them).
    std::vector<const LayoutNode*> Components() const;
    // The component of that name, or nullptr.
    const LayoutNode* Find(std::string_view name) const;
    // The component's parent: the form or a container; nullptr for the form or an unknown one.
    const LayoutNode* ParentOf(const LayoutNode& node) const;
};

// The component classes a layout may name, besides its form.
inline constexpr std::string_view kComponentClasses[] = {"TLabel", "TEdit",        "TButton",
                                                         "TImage", "TPageControl", "TTabSheet"};

// Reads a stored layout. className is the form's class, for the messages. Throws Exception
// "Error reading <class>: <why>" when the text is not well-formed XML (the why names the line and
// column), is not a form layout, names a class other than the layer's components, or holds a
// value the layer does not take.
Layout ParseLayout(std::string_view xml, const std::string& className);

} // namespace wingcg
