// SPDX-License-Identifier: MIT
// QtButton: the native part of a TButton, a push button with an access key.
//
// "&" in the caption marks the access-key letter: Alt plus the letter, in either case, clicks the
// button wherever the focus is in its window, and the letter alone does so while the focus is on
// a control that takes no typed characters (the form handles that). Space and Enter click it
// while it has the focus. It is never a default button: Enter elsewhere in the window does not
// click it.
#pragma once

#include "platform/Peers.h"

#include <QPushButton>

class TButton;

class QtButton : public QPushButton, public wingcg::ButtonPeer {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE SetCaption)
public:
    QtButton(QWidget* parent, TButton* owner);

    void SetCaption(const QString& caption);

    // The access-key letter in upper case, or 0 when the caption has none.
    QChar AccelChar() const;

    std::string Caption() const override { return text().toStdString(); }
    bool Clickable() const override { return isVisible() && isEnabled(); }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TButton* owner_;
    int shiftedAccelId_ = 0; // Alt+Shift+letter; Qt itself grabs only Alt+letter
};
