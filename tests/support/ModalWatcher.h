// SPDX-License-Identifier: MIT
// Records and dismisses every error box the code under test opens.
//
// Window tests run on the offscreen platform, where nobody could press OK: the watcher polls for
// an application-modal message box, notes what it showed and closes it, so a modal exec() in the
// code under test returns. A test states how many boxes it expects; any other box fails it.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

class ModalWatcher {
public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        Qt::TextFormat format;
        Qt::WindowModality modality;
        QPointer<QWidget> parent;
    };

    ModalWatcher() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }

    // Runs while each box is open, before it is dismissed.
    std::function<void(QMessageBox*)> whileOpen;

    std::vector<Box> boxes;

private:
    void Poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            return;
        }
        boxes.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                         box->textFormat(), box->windowModality(), box->parentWidget()});
        if (whileOpen) {
            whileOpen(box);
        }
        box->done(QMessageBox::Ok);
    }

    QTimer timer_;
};
