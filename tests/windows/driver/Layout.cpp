// SPDX-License-Identifier: MIT
#include "Layout.h"

#include <windows.h>

#include "platform/Layout.h"
#include "platform/StoredFont.h"

#include <cstdio>
#include <stdexcept>

namespace layout {

// Turns a stored layout file into a flat list of components that can be looked up by name. Read
// loads the bytes, has wingcg parse them, and lets Collect walk the resulting tree into
// Form::components, turning UTF-8 into wide strings on the way. The order of that list matters to
// the callers: the form sits at index 0 and ControlId hands out the other indexes as IDs. Parents
// are kept as names, which ShownFont follows upwards through Find.
std::string ReadFile(const std::wstring& path) {
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (f == nullptr) {
        throw std::runtime_error("cannot open a file the driver reads");
    }
    std::string bytes;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        bytes.append(buffer, n);
    }
    std::fclose(f);
    return bytes;
}

namespace {

// The first conversion call only measures and the second fills. Empty input returns early because
// MultiByteToWideChar treats a length of 0 as an error.
std::wstring Widen(const std::string& utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

// Adds a node before its children, so a form holding a panel with a label, and then a button,
// gives indexes 0, 1, 2 and 3. Another order would change the control IDs.
void Collect(const wingcg::LayoutNode& node, const std::wstring& parent, Form& form) {
    Component c;
    c.className = Widen(node.className);
    c.name = Widen(node.name);
    c.parent = parent;
    if (node.geometry) {
        c.x = node.geometry->x;
        c.y = node.geometry->y;
        c.width = node.geometry->width;
        c.height = node.geometry->height;
    }
    c.caption = Widen(node.Find("Caption") ? node.Text("Caption") : node.Text("title"));
    c.text = Widen(node.Text("text"));
    c.accessibleName = Widen(node.Text("accessibleName"));
    c.fontSpec = Widen(node.Text("Font"));
    form.components.push_back(c);
    for (const wingcg::LayoutNode& child : node.children) {
        Collect(child, c.name, form);
    }
}

} // namespace

Form Read(const std::wstring& path) {
    wingcg::Layout layout;
    try {
        layout = wingcg::ParseLayout(ReadFile(path), "the driver's layout");
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
    Form form;
    Collect(layout.form, L"", form);
    form.title = Widen(layout.form.Text("windowTitle"));
    form.clientWidth = layout.form.Int("ClientWidth", 0);
    form.clientHeight = layout.form.Int("ClientHeight", 0);
    form.left = layout.form.Int("Left", 0);
    form.top = layout.form.Int("Top", 0);
    form.textHeight = layout.form.Int("TextHeight", 0);
    // Both numbers were read with 0 as the fallback, so 0 counts as absent here.
    if (form.clientWidth == 0 || form.textHeight == 0) {
        throw std::runtime_error("the layout names no form with a client size and text height");
    }
    return form;
}

const Component& Form::Find(const std::wstring& name) const {
    for (const Component& c : components) {
        if (c.name == name) {
            return c;
        }
    }
    throw std::runtime_error("the layout has no component of that name");
}

int Form::ControlId(const std::wstring& name) const {
    // Index 0 is the form, which is skipped, so 0 is not returned as an ID.
    for (std::size_t i = 1; i < components.size(); ++i) {
        if (components[i].name == name) {
            return static_cast<int>(i);
        }
    }
    throw std::runtime_error("the layout has no component of that name");
}

Font Form::ShownFont(const Component& component) const {
    const Component* c = &component;
    // Climbs until a stored font is found or the parent name is empty, as it is for the form. A
    // label without a font, in a panel without one, ends at the form.
    while (c->fontSpec.empty() && !c->parent.empty()) {
        c = &Find(c->parent);
    }
    wingcg::StoredFont stored;
    try {
        int size =
            WideCharToMultiByte(CP_UTF8, 0, c->fontSpec.data(),
                                static_cast<int>(c->fontSpec.size()), nullptr, 0, nullptr, nullptr);
        std::string utf8(static_cast<std::size_t>(size), '\0');
        WideCharToMultiByte(CP_UTF8, 0, c->fontSpec.data(), static_cast<int>(c->fontSpec.size()),
                            utf8.data(), size, nullptr, nullptr);
        stored = wingcg::StoredFont::Parse(utf8);
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
    Font font;
    font.face = Widen(stored.face);
    font.height = stored.height;
    if (stored.color) {
        font.color = Widen(std::string(stored.color->name));
    }
    font.bold = stored.bold;
    font.underline = stored.underline;
    return font;
}

} // namespace layout
