// SPDX-License-Identifier: MIT
#include "platform/qt/Label.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;

} // namespace

QtLabel::QtLabel(QWidget* parent) : QLabel(parent) {}

void QtLabel::SetQtCaption(const QString& caption) {
    if (caption == text()) {
        return;
    }
    setText(caption);
    AdjustBounds();
}

void QtLabel::SetTransparent(bool transparent) {
    if (transparent_ != transparent) {
        transparent_ = transparent;
        update();
    }
}

void QtLabel::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    AdjustBounds();
}

void QtLabel::AdjustBounds() {
    if (!autoSize_) {
        return;
    }
    const QFontMetrics metrics(font());
    // Resizing repaints both the old and the new rectangle, so a picture underneath reappears
    // where a longer caption stood.
    resize(metrics.size(kTextFlags, text()).width(), metrics.height());
}

void QtLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        AdjustBounds();
    }
}

void QtLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A painter starts in the application's direction; the caption follows the label's own, so
    // "R=" never reads "=R" in a right-to-left language.
    painter.setLayoutDirection(layoutDirection());
    if (!transparent_) {
        painter.fillRect(rect(), palette().color(QPalette::Window));
    }
    if (isEnabled()) {
        painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
        painter.drawText(rect(), kTextFlags, text());
        return;
    }
    // The engraving takes the active group's light and dark: some styles give the disabled group
    // a paler dark, which would weaken the shadow stroke.
    painter.setPen(palette().color(QPalette::Active, QPalette::Light));
    painter.drawText(rect().translated(1, 1), kTextFlags, text());
    painter.setPen(palette().color(QPalette::Active, QPalette::Dark));
    painter.drawText(rect(), kTextFlags, text());
}
