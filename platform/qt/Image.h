// SPDX-License-Identifier: MIT
// QtImage: the native part of a TImage, a picture shown from the top-left corner of its
// rectangle.
//
// At the density the layout was made for, the picture is shown at its own pixel size, exactly as
// stored. When the form scales its layout to a denser screen (SetScale), a picture that has a
// drawing (SetDrawing) is drawn afresh at that scale, and at the screen's device pixel ratio, so
// its lines stay sharp and the controls laid over it keep their places on it; a picture without
// one keeps its own pixel size. The drawing starts on a thread of its own as soon as the scale is
// known, so that it overlaps the rest of the window's start-up, and the first paint waits for it
// (on a dense screen that brings the first paint sooner than drawing on the window's own thread;
// bench/README.md gives the figure). With AutoSize the control takes the size of the picture
// as shown. The picture is opaque: nothing behind it shows through. Pictures are kept in the format
// they were read in (a 16-colour bitmap as 8-bit indexes, a quarter of the memory of a 32-bit
// picture); painting converts only what it shows.
#pragma once

#include "platform/MulDiv.h"
#include "platform/Peers.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <future>

class QtImage : public QWidget, public wingcg::ControlPeer {
    Q_OBJECT
    Q_PROPERTY(QImage Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
public:
    // Draws the picture at numerator/denominator of its stored size, each edge rounded as the
    // layout rounds its edges. Runs on a thread of its own, so it must touch no widget.
    using TDrawing = std::function<QImage(int numerator, int denominator)>;

    explicit QtImage(QWidget* parent = nullptr);
    ~QtImage() override;

    const QImage& Picture() const { return picture_; }
    void SetPicture(const QImage& picture);

    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

    void SetDrawing(TDrawing drawing);
    void SetScale(int numerator, int denominator);

    // The picture's size on the layout: its own, or scaled when it can be drawn at the scale.
    QSize ShownSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The scale at which the picture is drawn for the screen (the layout's times the device
    // pixel ratio, as a ratio of whole numbers), and that device pixel ratio.
    struct DeviceScale {
        wingcg::ScaleRatio drawn;
        qreal devicePixelRatio;
        bool operator==(const DeviceScale& other) const { return drawn == other.drawn; }
    };
    DeviceScale ScaleFor(qreal devicePixelRatio) const;
    bool NeedsDrawing(const DeviceScale& scale) const;
    void StartDrawing();
    // The drawn picture for the device scale, drawing it now if it is not at hand.
    const QImage& Drawn(const DeviceScale& scale);

    QImage picture_;
    bool autoSize_ = false;
    TDrawing drawing_;
    int numerator_ = 1;
    int denominator_ = 1;
    // The last picture drawn, and the device scale it was drawn at, kept as drawn (in 16 colours).
    QImage drawn_;
    DeviceScale drawnAt_{{0, 0}, 1};
    // A drawing under way, and the device scale it is for.
    std::future<QImage> pending_;
    DeviceScale pendingAt_{{0, 0}, 1};
};
