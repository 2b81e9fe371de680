// SPDX-License-Identifier: MIT
#include "platform/qt/Button.h"

#include "platform/AccessKey.h"
#include "platform/Button.h"

#include <QKeyEvent>
#include <QShortcutEvent>

// Turns mouse, keyboard and shortcut activation into Qt's clicked signal, the one path by which
// this code calls the owner's Clicked. The caption has to change through SetCaption, which keeps
// the grabbed Alt+Shift shortcut in step with the access-key letter.
QtButton::QtButton(QWidget* parent, TButton* owner) : QPushButton(parent), owner_(owner) {
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] { owner_->Clicked(); });
}

void QtButton::SetCaption(const QString& caption) {
    setText(caption);
    // Without the release, the previous caption's letter would go on clicking the button.
    if (shiftedAccelId_ != 0) {
        releaseShortcut(shiftedAccelId_);
        shiftedAccelId_ = 0;
    }
    if (const QChar accel = AccelChar(); !accel.isNull()) {
        shiftedAccelId_ = grabShortcut(QKeySequence(QStringLiteral("Alt+Shift+") + accel));
    }
}

QChar QtButton::AccelChar() const {
    const QString caption = text();
    const char16_t key = wingcg::AccessKeyOf({reinterpret_cast<const char16_t*>(caption.utf16()),
                                              static_cast<std::size_t>(caption.size())});
    return key ? QChar(key).toUpper() : QChar();
}

bool QtButton::event(QEvent* event) {
    // An id of 0 means nothing is grabbed, so it must not match.
    if (event->type() == QEvent::Shortcut &&
        static_cast<QShortcutEvent*>(event)->shortcutId() == shiftedAccelId_ &&
        shiftedAccelId_ != 0) {
        if (isEnabled()) {
            animateClick();
        }
        // A disabled button still consumes its shortcut, without a click.
        return true;
    }
    return QPushButton::event(event);
}

void QtButton::keyPressEvent(QKeyEvent* event) {
    // With auto-default off, QPushButton does not click on Enter itself.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
