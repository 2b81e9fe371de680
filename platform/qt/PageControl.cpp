// SPDX-License-Identifier: MIT
#include "platform/qt/PageControl.h"

QtTabSheet::QtTabSheet(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    // The page shows its parent's colour where nothing covers it, not the style's own lighter
    // shade of the tab frame.
    setAutoFillBackground(true);
}

QtPageControl::QtPageControl(QWidget* parent) : QTabWidget(parent) {
    setFocusPolicy(Qt::TabFocus);
}
