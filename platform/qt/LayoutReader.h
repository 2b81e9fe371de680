// SPDX-License-Identifier: MIT
// The reader of a form's stored layout, and the stored font it shares with the form's scaling.
//
// ReadLayout fills a form from the layout stored under the resource ":/" plus the form's class
// name in capitals, as the layer's one layout reader (platform/Layout.h) reads it: it creates our
// component classes by the class names the layout uses, sets the Qt properties they declare,
// keeps the other settings as dynamic properties, puts each page of a page control under its
// title, and follows the tab stops. Fonts ("Font") and colours ("Color") are applied as each
// component is made, so that children made later inherit them just as they inherit Qt's own
// settings.
#pragma once

#include "platform/Layout.h"
#include "platform/StoredFont.h"

#include <QFont>
#include <QString>

#include <string>
#include <vector>

class QObject;
class QWidget;

using wingcg::StoredFont;

// The stored font as a Qt font for a screen of the given device pixel ratio.
QFont ToQFont(const StoredFont& font, qreal devicePixelRatio);
// Gives the widget the font and, when the font names a colour, the colour to its text.
void ApplyStoredFont(QWidget* widget, const StoredFont& font);
// Parses a font the layout stores; throws Exception for one that is not.
StoredFont ParseStoredFont(const QString& text);

// The layout stored for the form class. Throws EResNotFound when there is none of that name and
// Exception when it cannot be read.
wingcg::Layout LoadLayout(const std::string& className);

// Builds the layout onto root, the form, and returns the components it created, in the layout's
// creation order. Throws Exception for a setting that cannot be applied.
std::vector<QWidget*> BuildLayout(QWidget* root, const wingcg::Layout& layout,
                                  const std::string& className);

// A setting the layout stores as a dynamic property, or fallback when the layout has none.
int StoredInt(const QObject* object, const char* name, int fallback);
// A setting the layout stores as a dynamic property; empty when the layout has none.
QString StoredString(const QObject* object, const char* name);
