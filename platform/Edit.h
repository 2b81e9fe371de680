// SPDX-License-Identifier: MIT
// TEdit: a single-line entry field that reports every change of its text.
//
// OnChange runs once for each change of the text, whether the user typed, deleted, cut, pasted
// or undid it, or code assigned a different text; assigning the same text raises nothing. The
// text is drawn from the top-left corner of the field. Focus from the keyboard selects the whole
// text; a mouse click places the caret.
#pragma once

#include "platform/Dispatch.h"

#include <QLineEdit>

class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

    TNotifyEvent OnChange;
};
