// SPDX-License-Identifier: MIT
// The window's controls that stand on the wing picture, as the stored layout places them and as
// the window scales them, so that the artwork tests check the picture against the layout itself
// rather than a copy of its numbers, and the window's tests check that the window puts its
// controls within the same rectangles.
#pragma once

#include "art/WingArt.h"
#include "tests/support/StoredLayout.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace arttest {

// LabelCG shows results of up to ten Latin characters, such as "CG=12345.6"; its stored caption
// is only the placeholder shown before the first result.
constexpr int LongestCgResult = 10;

// The CG arrow's shaft: the picture's column at 96 dpi that a too long result runs into.
constexpr int CgArrowColumn = 280;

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

// The line heights of the labels' font, AR PL UMing CN, measured at the text heights m the window
// is checked at: of the regular font at ScaleEdge(12) pixels and of the bold one at ScaleEdge(14).
// At 12 they are the stored labels' heights, which the layout was made with.
struct LineHeights {
    int m;
    int label;
    int boldLabel;
};

inline constexpr LineHeights MeasuredLineHeights[] = {
    {11, 11, 13}, {12, 12, 14}, {15, 15, 20}, {20, 22, 25},
    {24, 26, 31}, {26, 28, 32}, {36, 39, 45},
};

// A label's line height at text height m. Throws std::runtime_error for a height or a font that
// has no measured figure here.
inline int LineHeight(int m, const storedlayout::Font& font) {
    for (const LineHeights& h : MeasuredLineHeights) {
        if (h.m != m) {
            continue;
        }
        if (font.height == 12 && !font.bold) {
            return h.label;
        }
        if (font.height == 14 && font.bold) {
            return h.boldLabel;
        }
        throw std::runtime_error("no measured line height for a font of " +
                                 std::to_string(font.height) + " pixels");
    }
    throw std::runtime_error("no measured line heights for text height " + std::to_string(m));
}

// A 96-dpi edge or column at text height m, as the window scales its controls' edges.
inline int ScaleEdge(int v, int m) {
    return wingart::ScaleEdge(v, {m, 12});
}

// A control's stored rectangle with its edges scaled as the window scales them, in the pixels of
// the picture drawn at text height m.
inline QRect ScaledOnPicture(int m, const PictureControl& control) {
    const QRect& stored = control.rect;
    const QRect r(QPoint(ScaleEdge(stored.left(), m), ScaleEdge(stored.top(), m)),
                  QPoint(ScaleEdge(stored.left() + stored.width(), m) - 1,
                         ScaleEdge(stored.top() + stored.height(), m) - 1));
    return r.translated(-ScaleEdge(control.picture.x(), m), -ScaleEdge(control.picture.y(), m));
}

// The room the window may give a control at text height m, in the picture's pixels: its stored
// edges scaled; a label as wide as its caption, or as resultCharacters Latin characters for one
// sized to its longest result, and as high as its line, where that is more. The window's tests
// check that it keeps its controls within this room. Throws std::runtime_error where LineHeight
// does.
inline QRect Placed(int m, const PictureControl& control, int resultCharacters = 0) {
    QRect r = ScaledOnPicture(m, control);
    if (control.label) {
        const auto [wide, narrow] =
            resultCharacters > 0 ? std::pair(0, resultCharacters) : WideAndNarrow(control.caption);
        const int px = ScaleEdge(control.font.height, m);
        // The font has no bold face: a bold caption is drawn thickened, which the window measures
        // as a pixel more for each character and up to one more at its end.
        const int thickened = control.font.bold ? wide + narrow + 1 : 0;
        r.setWidth(std::max(r.width(), CaptionWidth(wide, narrow, px) + thickened));
        r.setHeight(std::max(r.height(), LineHeight(m, control.font)));
    }
    return r;
}

} // namespace arttest
