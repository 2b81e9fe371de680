// SPDX-License-Identifier: MIT
#include "platform/Colors.h"

#include "platform/Exceptions.h"

#include <QApplication>
#include <QPalette>

// Matches a colour name exactly, case included, and throws for a name it does not list.
QColor ColorFromName(QStringView name) {
    const QPalette palette = QApplication::palette();
    struct Entry {
        const char16_t* name;
        QColor color;
    };
    // Built anew on each call, so the two palette entries follow the application's palette as it
    // is now.
    const Entry entries[] = {
        {u"clBlue", QColor(0, 0, 255)},
        {u"clBtnFace", palette.color(QPalette::Window)},
        {u"clWindowText", palette.color(QPalette::WindowText)},
    };
    for (const Entry& entry : entries) {
        if (name == QStringView(entry.name)) {
            return entry.color;
        }
    }
    throw Exception("Unknown colour " + name.toString().toStdString());
}
