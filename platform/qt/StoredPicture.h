// SPDX-License-Identifier: MIT
// Pictures the program stores in its resources (the layout's pictures, the window icon), read in
// the format their first bytes announce: BMP, PNG or XPM, the formats the toolkit reads itself.
// Left to work out the format, the toolkit's image reader would load every image format plugin
// installed on the system to ask each whether it knows the picture, and with them their libraries.
// Anything else is left to the reader to work out as before.
#pragma once

#include <QImage>
#include <QString>

class QIODevice;

// The picture from the device, or a null image when it cannot be read.
QImage ReadStoredPicture(QIODevice* device);
// The picture in the file (a resource path such as ":/wing.bmp" included).
QImage ReadStoredPicture(const QString& path);
