// SPDX-License-Identifier: MIT
// The stored layout (ui/Unit1.ui) as the driver checks the running window against it: each
// component's class, name, parent, rectangle, caption, font and accessible name, in creation
// order. The file is read by the window layer's own reader (platform/Layout.h), so that the
// expected places come from the file the program is built from and not from a copy of its
// numbers; this only puts what it reads into the driver's wide strings.
#pragma once

#include <string>
#include <vector>

namespace layout {

struct Font {
    std::wstring face;
    int height = 0; // negative: character height in pixels
    std::wstring color;
    bool bold = false;
    bool underline = false;
};

struct Component {
    std::wstring className;
    std::wstring name;
    std::wstring parent; // empty for the form
    int x = 0, y = 0, width = 0, height = 0;
    std::wstring caption; // Caption, or the page's title
    std::wstring text;
    std::wstring accessibleName;
    std::wstring fontSpec; // as stored, empty when inherited
};

struct Form {
    std::vector<Component> components; // the form first, then its components in creation order
    int clientWidth = 0, clientHeight = 0;
    int left = 0, top = 0;
    int textHeight = 0;
    std::wstring title;

    // Throws std::runtime_error when the layout has no such component.
    const Component& Find(const std::wstring& name) const;
    // The 1-based place in creation order, which the program uses as the control ID.
    int ControlId(const std::wstring& name) const;
    // The font a component shows: its own or the nearest container's.
    Font ShownFont(const Component& component) const;
};

// Throws std::runtime_error when the file cannot be read or is not a layout.
Form Read(const std::wstring& path);

// A file's bytes; throws std::runtime_error when it cannot be opened.
std::string ReadFile(const std::wstring& path);

} // namespace layout
