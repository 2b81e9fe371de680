// SPDX-License-Identifier: MIT
#include "platform/qt/LostBoxWatch.h"

#include <QByteArray>
#include <QDialog>
#include <QWindow>

#include <xcb/xproto.h>

LostBoxWatch::LostBoxWatch(QDialog* box) : box_(box) {}

bool LostBoxWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY || !box_) {
        return false;
    }
    // The box's own window, asked of the window it has once shown: asking the widget would
    // make its siblings native windows too.
    const QWindow* shown = box_->windowHandle();
    if (shown && shown->handle() &&
        static_cast<const xcb_destroy_notify_event_t*>(message)->window == shown->winId()) {
        // Once Qt has taken in the event that brought this.
        QMetaObject::invokeMethod(
            box_,
            [box = box_] {
                if (box) {
                    box->reject();
                }
            },
            Qt::QueuedConnection);
    }
    return false;
}
