// SPDX-License-Identifier: MIT
// QtPageControl and QtTabSheet: the native part of a TPageControl and its TTabSheets, a row of
// tabs over a stack of pages.
//
// The page control takes the focus on its tab row and is a tab stop; each page fills the
// control's display area with its parent's colour and is a container, never a tab stop itself.
#pragma once

#include "platform/Peers.h"

#include <QTabWidget>

class QtTabSheet : public QWidget, public wingcg::ControlPeer {
    Q_OBJECT
public:
    explicit QtTabSheet(QWidget* parent = nullptr);
};

class QtPageControl : public QTabWidget, public wingcg::ControlPeer {
    Q_OBJECT
public:
    explicit QtPageControl(QWidget* parent = nullptr);
};
