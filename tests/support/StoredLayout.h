// SPDX-License-Identifier: MIT
// Reads a form's stored layout (.ui file) as plain data, so that tests check the window against
// the file itself rather than against a copy of its numbers. Needs QtCore only, so Qt Test and
// GoogleTest code can both use it without an application object. The Python side reads the same
// files through tools/storedlayout.py; tests/layout holds the two readers to the same picture.
#pragma once

#include <QFile>
#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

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
    const QStringList parts = text.split(u',');
    bool ok = false;
    const int height = parts.size() >= 2 ? parts[1].trimmed().toInt(&ok) : 0;
    if (!ok || height == 0) {
        throw std::runtime_error("not a stored font: " + text.toStdString());
    }
    Font font;
    font.face = parts[0].trimmed();
    font.height = std::abs(height);
    for (qsizetype i = 2; i < parts.size(); ++i) {
        const QString part = parts[i].trimmed();
        if (part == u"fsBold") {
            font.bold = true;
        } else if (part == u"fsUnderline") {
            font.underline = true;
        } else {
            font.color = part;
        }
    }
    return font;
}

namespace detail {

inline QRect ReadRect(QXmlStreamReader& xml) {
    QRect rect;
    while (xml.readNextStartElement()) {
        const int value = xml.readElementText().toInt();
        if (xml.name() == u"x") {
            rect.moveLeft(value);
        } else if (xml.name() == u"y") {
            rect.moveTop(value);
        } else if (xml.name() == u"width") {
            rect.setWidth(value);
        } else if (xml.name() == u"height") {
            rect.setHeight(value);
        }
    }
    return rect;
}

// Reads one <property> or <attribute> element, the reader standing on its start.
inline void ReadProperty(QXmlStreamReader& xml, Component& component) {
    const QString name = xml.attributes().value(QStringLiteral("name")).toString();
    if (!xml.readNextStartElement()) {
        return; // no value
    }
    if (xml.name() == u"rect") {
        const QRect rect = ReadRect(xml);
        if (name == u"geometry") {
            component.rect = rect;
        }
    } else {
        component.properties.insert(name,
                                    xml.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    xml.skipCurrentElement(); // to the end of the property
}

inline void Complete(Component& component) {
    const auto& p = component.properties;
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
}

} // namespace detail

// Every widget of the layout in the order the file lists them, the form first. Throws
// std::runtime_error when the file cannot be read or holds no form.
inline std::vector<Component> Read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot open " + path.toStdString());
    }
    QXmlStreamReader xml(&file);
    std::vector<Component> layout;
    std::vector<std::size_t> enclosing; // the open <widget> elements, innermost last
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"widget") {
            Component component;
            component.name = xml.attributes().value(QStringLiteral("name")).toString();
            component.className = xml.attributes().value(QStringLiteral("class")).toString();
            if (!enclosing.empty()) {
                component.parent = layout[enclosing.back()].name;
            }
            layout.push_back(component);
            enclosing.push_back(layout.size() - 1);
        } else if (xml.isStartElement() && !enclosing.empty() &&
                   (xml.name() == u"property" || xml.name() == u"attribute")) {
            detail::ReadProperty(xml, layout[enclosing.back()]);
        } else if (xml.isEndElement() && xml.name() == u"widget") {
            detail::Complete(layout[enclosing.back()]);
            enclosing.pop_back();
        }
    }
    if (xml.hasError()) {
        throw std::runtime_error(path.toStdString() + ": " + xml.errorString().toStdString());
    }
    if (layout.empty()) {
        throw std::runtime_error(path.toStdString() + " holds no form");
    }
    return layout;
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
