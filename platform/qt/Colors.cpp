// SPDX-License-Identifier: MIT
#include "platform/qt/Colors.h"

#include "platform/ColorTable.h"
#include "platform/Exceptions.h"

#include <QApplication>
#include <QPalette>

#include <optional>
#include <string>

namespace {

// The palette role that stands for a system colour in Qt, as the components draw it:
// the disabled label's engraving takes Light and Dark, so the button highlight and shadow do too.
// Empty for a system colour this back end has no role for.
std::optional<QPalette::ColorRole> RoleOfSystemColor(int systemColor) {
    switch (systemColor) {
    case kColorBtnFace:
        return QPalette::Window;
    case kColorWindowText:
        return QPalette::WindowText;
    case kColorWindow:
        return QPalette::Base;
    case kColorBtnShadow:
        return QPalette::Dark;
    case kColorBtnHighlight:
        return QPalette::Light;
    default:
        return std::nullopt;
    }
}

} // namespace

QColor ColorFromName(QStringView name) {
    const std::string utf8 = name.toString().toStdString();
    const NamedColor* const color = FindNamedColor(utf8);
    if (color && !color->IsSystemColor()) {
        return {color->red, color->green, color->blue};
    }
    const auto role = color ? RoleOfSystemColor(color->systemColor) : std::nullopt;
    if (!role) {
        throw Exception("Unknown colour " + utf8);
    }
    return QApplication::palette().color(*role);
}
