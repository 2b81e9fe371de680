// SPDX-License-Identifier: MIT
// While an error box is open: should its X window be destroyed from outside (any X client may
// destroy any window), the box counts as dismissed, so that the window under it takes input
// again. Qt 6.4 reports no such loss for a window of its own, so the X events are watched
// directly; on other platforms (Wayland, offscreen) the filter sees no X events and does nothing.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>

class QDialog;

class LostBoxWatch : public QAbstractNativeEventFilter {
public:
    explicit LostBoxWatch(QDialog* box);

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    QPointer<QDialog> box_;
};
