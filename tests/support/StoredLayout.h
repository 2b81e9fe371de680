// SPDX-License-Identifier: MIT
// A form's stored layout (.ui file) as the Qt tests check the window against it, so that they
// compare with the file itself rather than with a copy of its numbers. The file is read by the
// window layer's own reader (platform/Layout.h); this only turns what it reads into Qt's types.
// Needs QtCore only, so Qt Test and GoogleTest code can both use it without an application object.
// The Python side reads the same files through tools/storedlayout.py; tests/layout holds the two
// readers to the same picture.
#pragma once

#include "platform/Layout.h"
#include "platform/StoredFont.h"

#include <QFile>
#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace storedlayout {

// A font as the layout stores it: "face, height[, colour][, fsBold][, fsUnderline]".
struct Font {
    QString face;
    int height = 0; // character height in pixels at the layout's density, without its sign
    QString color;  // the colour's name, e.g. "clBlue"; empty when the font names none
    bool bold = false;
    bool underline = false;
};

struct Component {
    QString name;
    QString className;
    QString parent;           // the enclosing widget's name; empty for the form itself
    QRect rect;               // "geometry"; for the form Left, Top, ClientWidth, ClientHeight
    QString caption;          // "Caption", or "text" for a field; empty when it has neither
    std::optional<Font> font; // its own stored font; without one it shows the enclosing one
    QString color;            // its own stored "Color" name; empty when it has none
    // Every property and attribute but the geometry, by name, as its text ("true", "12").
    QMap<QString, QString> properties;
};

// Throws std::runtime_error for text that is not a stored font.
inline Font ParseFont(const QString& text) {
    wingcg::StoredFont stored;
    try {
        stored = wingcg::StoredFont::Parse(text.toStdString());
    } catch (const std::exception&) {
        throw std::runtime_error("not a stored font: " + text.toStdString());
    }
    Font font;
    font.face = QString::fromStdString(stored.face);
    font.height = std::abs(stored.height);
    font.bold = stored.bold;
    font.underline = stored.underline;
    if (stored.color) {
        font.color = QString::fromUtf8(stored.color->name.data(),
                                       static_cast<qsizetype>(stored.color->name.size()));
    }
    return font;
}

namespace detail {

inline Component ToComponent(const wingcg::LayoutNode& node, const QString& parent) {
    Component component;
    component.name = QString::fromStdString(node.name);
    component.className = QString::fromStdString(node.className);
    component.parent = parent;
    for (const wingcg::LayoutSetting& setting : node.settings) {
        if (!setting.parts.empty()) {
            continue; // a rectangle, size or point other than the geometry tells the tests nothing
        }
        component.properties.insert(QString::fromStdString(setting.name),
                                    QString::fromStdString(setting.text));
    }
    const auto& p = component.properties;
    if (node.geometry) {
        component.rect =
            QRect(node.geometry->x, node.geometry->y, node.geometry->width, node.geometry->height);
    }
    component.caption = p.value(QStringLiteral("Caption"), p.value(QStringLiteral("text")));
    if (p.contains(QStringLiteral("Font"))) {
        component.font = ParseFont(p.value(QStringLiteral("Font")));
    }
    component.color = p.value(QStringLiteral("Color"));
    if (component.parent.isEmpty()) {
        component.rect =
            QRect(p.value(QStringLiteral("Left")).toInt(), p.value(QStringLiteral("Top")).toInt(),
                  p.value(QStringLiteral("ClientWidth")).toInt(),
                  p.value(QStringLiteral("ClientHeight")).toInt());
    }
    return component;
}

inline void Collect(const wingcg::LayoutNode& node, const QString& parent,
                    std::vector<Component>& into) {
    into.push_back(ToComponent(node, parent));
    const QString name = into.back().name;
    for (const wingcg::LayoutNode& child : node.children) {
        Collect(child, name, into);
    }
}

} // namespace detail

// Every widget of the layout in the order the file lists them, the form first. Throws
// std::runtime_error when the file cannot be read or is no form layout.
inline std::vector<Component> Read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot open " + path.toStdString());
    }
    const QByteArray bytes = file.readAll();
    wingcg::Layout layout;
    try {
        layout = wingcg::ParseLayout(bytes.toStdString(), path.toStdString());
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
    std::vector<Component> components;
    detail::Collect(layout.form, QString(), components);
    return components;
}

// Throws std::runtime_error when the layout has no widget of that name.
inline const Component& Find(const std::vector<Component>& layout, const QString& name) {
    for (const Component& component : layout) {
        if (component.name == name) {
            return component;
        }
    }
    throw std::runtime_error("no widget " + name.toStdString() + " in the layout");
}

// The font a component shows: its own, or else the nearest enclosing widget's. Throws
// std::runtime_error when neither it nor any enclosing widget stores one.
inline Font ShownFont(const std::vector<Component>& layout, const Component& component) {
    for (const Component* c = &component;; c = &Find(layout, c->parent)) {
        if (c->font) {
            return *c->font;
        }
        if (c->parent.isEmpty()) {
            throw std::runtime_error("no font for " + component.name.toStdString());
        }
    }
}

} // namespace storedlayout
