// SPDX-License-Identifier: MIT
#include "platform/qt/Image.h"

#include "platform/MulDiv.h"

#include <QPainter>

#include <cmath>

TImage::TImage(QWidget* parent) : QWidget(parent) {}

TImage::~TImage() {
    if (pending_.valid()) {
        pending_.wait(); // the drawing owns nothing of ours, but must not outlive the program
    }
}

void TImage::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    drawn_ = QImage();
    setAttribute(Qt::WA_OpaquePaintEvent, !picture_.hasAlphaChannel());
    SetAutoSize(autoSize_);
    StartDrawing();
    update();
}

void TImage::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    if (autoSize_ && !picture_.isNull()) {
        resize(ShownSize());
    }
}

void TImage::SetDrawing(TDrawing drawing) {
    drawing_ = std::move(drawing);
    drawn_ = QImage();
    SetAutoSize(autoSize_);
    StartDrawing();
    update();
}

void TImage::SetScale(int numerator, int denominator) {
    numerator_ = numerator;
    denominator_ = denominator;
    SetAutoSize(autoSize_);
    StartDrawing();
    update();
}

QSize TImage::ShownSize() const {
    if (!drawing_) {
        return picture_.size();
    }
    return {MulDiv(picture_.width(), numerator_, denominator_),
            MulDiv(picture_.height(), numerator_, denominator_)};
}

TImage::DeviceScale TImage::ScaleFor(qreal devicePixelRatio) const {
    // A whole device pixel ratio, the usual case, keeps the ratio exact, so edges round exactly
    // as the layout's do.
    const int quarters = std::max(1, static_cast<int>(std::lround(devicePixelRatio * 4)));
    return {{numerator_ * quarters, denominator_ * 4}, quarters / 4.0};
}

bool TImage::NeedsDrawing(const DeviceScale& scale) const {
    // At its own scale the stored picture is the drawing.
    return drawing_ && !picture_.isNull() && !scale.drawn.IsIdentity();
}

void TImage::StartDrawing() {
    const DeviceScale scale = ScaleFor(devicePixelRatioF());
    if (!NeedsDrawing(scale) || (pending_.valid() && pendingAt_ == scale) || drawnAt_ == scale) {
        return;
    }
    if (pending_.valid()) {
        pending_.wait();
    }
    pending_ =
        std::async(std::launch::async, drawing_, scale.drawn.numerator, scale.drawn.denominator);
    pendingAt_ = scale;
}

const QImage& TImage::Drawn(const DeviceScale& scale) {
    if (drawn_.isNull() || !(drawnAt_ == scale)) {
        if (pending_.valid() && pendingAt_ == scale) {
            drawn_ = pending_.get();
        } else {
            drawn_ = drawing_(scale.drawn.numerator, scale.drawn.denominator);
        }
        drawn_.setDevicePixelRatio(scale.devicePixelRatio);
        drawnAt_ = scale;
    }
    return drawn_;
}

void TImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const DeviceScale scale = ScaleFor(devicePixelRatioF());
    if (NeedsDrawing(scale)) {
        painter.drawImage(QPointF(0, 0), Drawn(scale));
    } else {
        painter.drawPixmap(QPointF(0, 0), picture_);
    }
}
