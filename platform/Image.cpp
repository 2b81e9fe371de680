/*
 * Shows a pixmap unscaled from the widget's top-left corner; a new picture is stored, resizes the
 * widget when auto-size is on, and schedules a repaint.
 */
#include "platform/Image.h"

#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    // A picture without alpha lets Qt skip clearing the background.
    setAttribute(Qt::WA_OpaquePaintEvent, !picture_.hasAlphaChannel());
    SetAutoSize(autoSize_);
    update();
}

void TImage::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    if (autoSize_ && !picture_.isNull()) {
        resize(picture_.size());
    }
}

void TImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}
