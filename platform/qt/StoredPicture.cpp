// SPDX-License-Identifier: MIT
#include "platform/qt/StoredPicture.h"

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
