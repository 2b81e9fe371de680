// SPDX-License-Identifier: MIT
// TPageControl and TTabSheet: a row of tabs over a stack of pages.
//
// The page control takes the focus on its tab row and is a tab stop; each page fills the
// control's display area with its parent's colour and is a container, never a tab stop itself.
#pragma once

#include <QTabWidget>

class TTabSheet : public QWidget {
    Q_OBJECT
public:
    explicit TTabSheet(QWidget* parent = nullptr);
};

class TPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TPageControl(QWidget* parent = nullptr);
};
