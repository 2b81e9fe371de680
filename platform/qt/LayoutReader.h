// SPDX-License-Identifier: MIT
// The reader of a form's stored layout, and the stored font it shares with the form's scaling.
//
// ReadLayout fills a form from the layout stored under the resource ":/" plus the form's class
// name in capitals. The layout is a Qt Designer file, read here directly with the XML reader:
// it creates our component classes by the class names the layout uses, sets the properties they
// declare, keeps the other settings as dynamic properties, puts each page of a page control under
// its title, and follows the tab stops. Fonts ("Font") and colours ("Color") are applied the
// moment they are read, so that children read later inherit them just as they inherit the
// toolkit's own settings.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <string>
#include <vector>

class QObject;
class QWidget;

// A font as the layout stores it: "face, height[, colour][, fsBold][, fsUnderline]". A negative
// height is the character height in pixels without internal leading.
struct StoredFont {
    QString face;
    int height = 0;
    QColor color; // invalid when the stored font names no colour
    bool bold = false;
    bool underline = false;

    // Throws Exception for text that is not a stored font or names an unknown colour.
    static StoredFont Parse(const QString& text);

    QFont ToFont(qreal devicePixelRatio) const;
    // Gives the widget the font and, when the font names a colour, the colour to its text.
    void ApplyTo(QWidget* widget) const;
};

// Reads the layout onto root, the form, and returns the components it created in creation order.
// Throws EResNotFound when there is no layout of that name and Exception when it cannot be read,
// names a class other than our components', or holds a setting that cannot be applied.
std::vector<QWidget*> ReadLayout(QWidget* root, const std::string& className);

// A setting the layout stores as a dynamic property, or fallback when the layout has none.
int StoredInt(const QObject* object, const char* name, int fallback);
// A setting the layout stores as a dynamic property; empty when the layout has none.
QString StoredString(const QObject* object, const char* name);
