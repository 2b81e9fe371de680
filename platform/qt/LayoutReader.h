// SPDX-License-Identifier: MIT
// A form's window built from its stored layout, and the stored font it shares with the form's
// scaling.
//
// The layout of a form is stored under the resource ":/" plus the form's class name in capitals
// (StoredLayoutText) and read by the layer's one layout reader (platform/Layout.h). BuildLayout
// makes the form's widgets from it: one of our widget classes for each component class the
// layout names, the Qt properties they declare set, the other settings kept as dynamic
// properties, each page of a page control under its title, and the tab stops followed. Fonts
// ("Font") and colours ("Color") are applied as each widget is made, so that children made later
// inherit them just as they inherit Qt's own settings.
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

class TControl;

// Builds the layout onto root, the form's window, and returns the widgets it created, in the
// layout's creation order; components are the components they are made for, in the same order.
// Throws Exception for a setting that cannot be applied.
std::vector<QWidget*> BuildLayout(QWidget* root, const wingcg::Layout& layout,
                                  const std::string& className,
                                  const std::vector<TControl*>& components);

// A setting the layout stores as a dynamic property, or fallback when the layout has none.
int StoredInt(const QObject* object, const char* name, int fallback);
// A setting the layout stores as a dynamic property; empty when the layout has none.
QString StoredString(const QObject* object, const char* name);
