#include "platform/Edit.h"

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(this, &QLineEdit::textChanged, this, [this] { Dispatch(this, OnChange); });
}
