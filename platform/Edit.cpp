// SPDX-License-Identifier: MIT
#include "platform/Edit.h"

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The toolkit keeps two pixels of its own on either side of the text; a borderless field
    // here starts its text at its left edge.
    setTextMargins(-2, 0, -2, 0);
    connect(this, &QLineEdit::textChanged, this, [this] { Dispatch(this, OnChange); });
}
