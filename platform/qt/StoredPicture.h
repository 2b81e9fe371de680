// SPDX-License-Identifier: MIT
// Pictures the program stores in its resources (the layout's pictures, the window icon), read in
// the format their first bytes announce: BMP, PNG or XPM, the formats Qt's GUI module reads
// itself. Left to work out the format, Qt's image reader would load every image format plugin
// installed on the system to ask each whether it knows the picture, and with them their
// libraries. A picture in any other format is left to Qt's reader to recognise.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

class QIODevice;

// The picture from the device, or a null image when it cannot be read.
QImage ReadStoredPicture(QIODevice* device);
// The picture in the file (a resource path such as ":/wing.bmp" included).
QImage ReadStoredPicture(const QString& path);

// The window icon at every size the program embeds (":/MAINICON" and any ":/MAINICON-<size>"),
// with the 32 x 32 one doubled at 64 x 64; null when none is embedded.
QIcon EmbeddedIcon();
