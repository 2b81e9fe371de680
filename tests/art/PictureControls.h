// SPDX-License-Identifier: MIT
// The window's controls that stand on the wing picture, as the stored layout places them, so that
// the artwork tests check the picture against the layout itself rather than a copy of its numbers.
#pragma once

#include "tests/support/StoredLayout.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <stdexcept>
#include <utility>
#include <vector>

namespace arttest {

// LabelCG shows results of up to ten Latin characters, such as "CG=12345.6"; its stored caption
// is only the placeholder shown before the first result.
constexpr int LongestCgResult = 10;

// The main window's stored layout, read once.
inline const std::vector<storedlayout::Component>& WindowLayout() {
    static const std::vector<storedlayout::Component> layout =
        storedlayout::Read(QStringLiteral(WINGCG_UNIT1_UI));
    return layout;
}

// A control as the layout stores it, beside the picture it stands on.
struct PictureControl {
    QRect rect; // its stored rectangle, in the coordinates of the page it shares with the picture
    QPoint picture; // the picture's stored top-left corner on that page
    QString caption;
    storedlayout::Font font; // the font it shows
    bool label = false;      // a label takes the size of its caption where that is larger

    // Its stored rectangle in the picture's own pixels at 96 dpi.
    QRect OnPicture() const { return rect.translated(-picture); }
};

// Throws std::runtime_error when the layout lacks the control or the picture, or when the two
// are not on the same page.
inline PictureControl FindOnPicture(const QString& name) {
    const std::vector<storedlayout::Component>& layout = WindowLayout();
    const storedlayout::Component& picture = storedlayout::Find(layout, QStringLiteral("Image1"));
    const storedlayout::Component& control = storedlayout::Find(layout, name);
    if (control.parent != picture.parent) {
        throw std::runtime_error(name.toStdString() + " is not on the picture's page");
    }
    PictureControl found;
    found.rect = control.rect;
    found.picture = picture.rect.topLeft();
    found.caption = control.caption;
    found.font = storedlayout::ShownFont(layout, control);
    found.label = control.className == u"TLabel";
    return found;
}

// A caption's characters as CJK ones, as wide as the font is high, and Latin ones, half as wide.
inline std::pair<int, int> WideAndNarrow(const QString& caption) {
    int wide = 0;
    int narrow = 0;
    for (const auto c : caption.toUcs4()) {
        if (c < 0x80) {
            ++narrow;
        } else {
            ++wide;
        }
    }
    return {wide, narrow};
}

// The width of a caption in the labels' font at px pixels: CJK characters px wide, Latin ones
// px / 2 on average.
inline int CaptionWidth(int wide, int narrow, int px) {
    return wide * px + (narrow * px + 1) / 2;
}

} // namespace arttest
