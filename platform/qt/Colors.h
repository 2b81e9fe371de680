// SPDX-License-Identifier: MIT
// The colour names that stored layouts use (platform/ColorTable.h), resolved against the
// desktop's palette.
//
// Fixed colours (clBlue) are what they say; system colours (clBtnFace, clWindowText, ...) follow
// the desktop's colour scheme through the application palette.
#pragma once

#include <QColor>
#include <QStringView>

// Throws Exception for a name it does not know.
QColor ColorFromName(QStringView name);
