// SPDX-License-Identifier: MIT
#include "platform/qt/Image.h"

#include "platform/MulDiv.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Rows converted at a time when an indexed picture is painted.
constexpr int kBandRows = 32;

// Paints the exposed part of a picture at the widget's top-left corner. An indexed picture is
// converted to 32 bits a band of rows at a time, just before each band is drawn: the raster engine
// would otherwise take it pixel by pixel through its generic converter, several times the work,
// and a converted copy of the whole picture would be kept for nothing.
void PaintPicture(QPainter& painter, const QImage& picture, const QRect& exposed) {
    if (picture.format() != QImage::Format_Indexed8 || picture.devicePixelRatio() != 1 ||
        painter.deviceTransform().type() > QTransform::TxTranslate) {
        painter.drawImage(QPointF(0, 0), picture);
        return;
    }
    const QImage::Format format =
        picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const QRect area = exposed.intersected(picture.rect());
    for (int top = area.top(); top <= area.bottom(); top += kBandRows) {
        const QRect band(area.left(), top, area.width(),
                         std::min(kBandRows, area.bottom() + 1 - top));
        painter.drawImage(band.topLeft(), picture.copy(band).convertToFormat(format));
    }
}

} // namespace

QtImage::QtImage(QWidget* parent) : QWidget(parent) {}

QtImage::~QtImage() {
    if (pending_.valid()) {
        pending_.wait(); // the drawing owns nothing of ours, but must not outlive the program
    }
}

void QtImage::SetPicture(const QImage& picture) {
    picture_ = picture;
    drawn_ = QImage();
    setAttribute(Qt::WA_OpaquePaintEvent, !picture_.hasAlphaChannel());
    SetAutoSize(autoSize_);
    StartDrawing();
    update();
}

void QtImage::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    if (autoSize_ && !picture_.isNull()) {
        resize(ShownSize());
    }
}

void QtImage::SetDrawing(TDrawing drawing) {
    drawing_ = std::move(drawing);
    drawn_ = QImage();
    SetAutoSize(autoSize_);
    StartDrawing();
    update();
}

void QtImage::SetScale(int numerator, int denominator) {
    numerator_ = numerator;
    denominator_ = denominator;
    SetAutoSize(autoSize_);
    StartDrawing();
    update();
}

QSize QtImage::ShownSize() const {
    if (!drawing_) {
        return picture_.size();
    }
    return {MulDiv(picture_.width(), numerator_, denominator_),
            MulDiv(picture_.height(), numerator_, denominator_)};
}

QtImage::DeviceScale QtImage::ScaleFor(qreal devicePixelRatio) const {
    // A whole device pixel ratio, the usual case, keeps the ratio exact, so edges round exactly
    // as the layout's do.
    const int quarters = std::max(1, static_cast<int>(std::lround(devicePixelRatio * 4)));
    return {{numerator_ * quarters, denominator_ * 4}, quarters / 4.0};
}

bool QtImage::NeedsDrawing(const DeviceScale& scale) const {
    // At its own scale the stored picture is the drawing.
    return drawing_ && !picture_.isNull() && !scale.drawn.IsIdentity();
}

void QtImage::StartDrawing() {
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

const QImage& QtImage::Drawn(const DeviceScale& scale) {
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

void QtImage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const DeviceScale scale = ScaleFor(devicePixelRatioF());
    PaintPicture(painter, NeedsDrawing(scale) ? Drawn(scale) : picture_, event->rect());
}
