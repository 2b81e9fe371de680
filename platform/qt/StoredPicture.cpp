// SPDX-License-Identifier: MIT
#include "platform/qt/StoredPicture.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPixmap>

#include <QByteArray>
#include <QFile>
#include <QImageReader>

namespace {

QByteArray AnnouncedFormat(const QByteArray& start) {
    if (start.startsWith("BM")) {
        return "BMP";
    }
    if (start.startsWith("\x89PNG\r\n\x1a\n")) {
        return "PNG";
    }
    if (start.startsWith("/* XPM */")) {
        return "XPM";
    }
    return {};
}

} // namespace

QImage ReadStoredPicture(QIODevice* device) {
    const QByteArray format = AnnouncedFormat(device->peek(16));
    QImageReader reader(device, format);
    // With a format known, only the built-in reader of that format is asked.
    reader.setAutoDetectImageFormat(format.isEmpty());
    return reader.read();
}

QImage ReadStoredPicture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return ReadStoredPicture(&file);
}

// The window icon at every size the program embeds, ":/MAINICON" and any ":/MAINICON-<size>", and
// the 32 x 32 ":/MAINICON" doubled block by block at 64 x 64, as the desktop icon of that size is
// made: the window manager and task switchers then pick the size they show instead of scaling one
// picture. Doubled here rather than stored, the icon needs no PNG reader at start-up.
QIcon EmbeddedIcon() {
    QIcon icon;
    const QDir root(QStringLiteral(":/"));
    // The names are picked out here rather than by name filters, which would start the regular
    // expression engine for two patterns.
    const QString name = QStringLiteral("MAINICON");
    for (const QString& entry : root.entryList(QDir::Files, QDir::Name)) {
        if (entry != name && !entry.startsWith(name + u'-')) {
            continue;
        }
        QFile file(root.filePath(entry));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QImage image = ReadStoredPicture(&file);
        if (image.isNull()) {
            continue;
        }
        icon.addPixmap(QPixmap::fromImage(image));
        if (entry == name && image.size() == QSize(32, 32)) {
            icon.addPixmap(QPixmap::fromImage(image.scaled(64, 64)));
        }
    }
    return icon;
}
