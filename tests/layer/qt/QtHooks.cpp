// SPDX-License-Identifier: MIT
// The behaviour suite's hooks on Qt's offscreen platform: each way in is driven as Qt delivers
// it, by key and mouse events, the clipboard, the accessibility interface, an input method's
// commit and a drop.
#include "tests/layer/LayerHooks.h"

#include "platform/qt/Native.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>

namespace layerhooks {

namespace {

// Passes the length explicitly, so the conversion does not depend on a terminating zero.
QString ToQString(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Runs the action once the menu that is about to open has opened, then closes the menu.
void WhenMenuOpens(const std::function<void(QMenu*)>& action) {
    // Allocated on the heap because the menu opens only after this function has returned. Call it
    // before sending the event that opens the menu.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // Stopped before the action runs, so that events handled during the action cannot
            // start it a second time. deleteLater is needed because the timer is still emitting
            // its own signal here.
            poll->stop();
            poll->deleteLater();
            action(menu);
            menu->close();
        }
    });
    poll->start();
}

} // namespace

std::optional<std::string> Lacks(Way way) {
    // Depends on the running platform plugin, so it is asked of the clipboard each time and not
    // fixed at build time.
    if (way == Way::PasteByMiddleClick && !QGuiApplication::clipboard()->supportsSelection()) {
        return std::string("this Qt platform has no selection to paste with a middle click");
    }
    return std::nullopt;
}

// An input method's text falls under the default, because BringIn commits it as one string; only
// typed keys arrive singly.
Arrival ArrivalOf(Way way) {
    switch (way) {
    case Way::Typing:
        return Arrival::OneByOne;
    case Way::SetByNative:
    case Way::AccessibleValue:
        return Arrival::Whole;
    default:
        return Arrival::AtCaret;
    }
}

void BringIn(TEdit& field, Way way, const std::u16string& text) {
    QtEdit* edit = Native(&field);
    edit->setFocus(Qt::OtherFocusReason);
    // The ways that insert at the caret need this state: with a selection left, the text would
    // replace it instead of following it. The false tells end not to mark while moving.
    edit->deselect();
    edit->end(false);
    const QString input = ToQString(text);
    switch (way) {
    case Way::Typing:
        for (const QChar c : input) {
            // A key that types a character outside ASCII comes as a key event carrying its text.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            // sendEvent delivers before it returns, so events on the stack are enough and each
            // character is handled before the next is sent.
            QApplication::sendEvent(edit, &press);
            QApplication::sendEvent(edit, &release);
        }
        break;
    case Way::PasteByKeys:
        QGuiApplication::clipboard()->setText(input);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        break;
    case Way::PasteByMenu: {
        QGuiApplication::clipboard()->setText(input);
        // The watcher must be in place before the event below is sent. If the menu offers no paste
        // action, nothing is pasted and the test sees the unchanged text.
        WhenMenuOpens([](QMenu* menu) {
            if (QAction* paste = QtEdit::PasteAction(menu)) {
                paste->trigger();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1),
                                edit->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(edit, &event);
        break;
    }
    case Way::PasteByMiddleClick:
        // Goes into the selection, which is separate from the clipboard that Ctrl+V reads.
        QGuiApplication::clipboard()->setText(input, QClipboard::Selection);
        QTest::mouseClick(edit, Qt::MiddleButton, Qt::NoModifier, QPoint(2, 2));
        break;
    case Way::SetByNative:
        edit->setText(input);
        break;
    case Way::InsertByNative:
        edit->insert(input);
        break;
    case Way::AccessibleValue:
        QAccessible::queryAccessibleInterface(edit)->setText(QAccessible::Value, input);
        break;
    case Way::AccessibleInsert:
        // This interface takes an explicit offset; the caret was moved to the end above, so "12"
        // takes the text after its 2.
        QAccessible::queryAccessibleInterface(edit)->editableTextInterface()->insertText(
            edit->cursorPosition(), input);
        break;
    case Way::InputMethod: {
        QInputMethodEvent event;
        // Only a commit string is set, with no composition before it, so the whole text arrives in
        // a single event.
        event.setCommitString(input);
        QApplication::sendEvent(edit, &event);
        break;
    }
    case Way::Drop: {
        // The drop event only points to this data and does not own it, so it must live until the
        // event has been handled.
        QMimeData data;
        data.setText(input);
        // A line edit inserts a drop at the position nearest the point, so the right edge puts it
        // after a short text such as "12".
        QDropEvent drop(QPointF(edit->width() - 1, 1), Qt::CopyAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        // Handed to the field itself: Qt passes a drop only to the target of a drag in progress.
        static_cast<QObject*>(edit)->event(&drop);
        break;
    }
    }
    // Lets anything still queued run before the caller reads the field.
    QCoreApplication::processEvents();
}

bool ShowAndWait(TForm& form) {
    form.Show();
    // Handles events while it waits and returns false if the window has not become active in time.
    return QTest::qWaitForWindowActive(Native(&form));
}

void PressTab(TForm& form, bool backward) {
    // Keys go to the widget that has the focus, as from a keyboard; the form itself is the
    // fallback when none has it.
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : Native(&form), Qt::Key_Tab,
                    backward ? Qt::ShiftModifier : Qt::NoModifier);
}

std::vector<std::string> ErrorBoxesFrom(const std::function<void()>& trigger) {
    std::vector<std::string> texts;
    QTimer poll;
    poll.setInterval(5);
    // A modal box runs its own event loop inside trigger, so this timer still fires while trigger
    // is blocked. It must therefore be started first.
    QObject::connect(&poll, &QTimer::timeout, [&texts] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible()) {
            texts.push_back(box->text().toStdString());
            // Ends the box's loop, so trigger goes on, perhaps to another box. The closed box is
            // no longer visible and is not recorded twice.
            box->done(QMessageBox::Ok);
        }
    });
    poll.start();
    trigger();
    return texts;
}

void Prepare() {
    QLocale::setDefault(QLocale::c());
    // Only fills in a missing choice, so a platform set from outside is kept. QApplication reads
    // the variable when it is constructed, so this must run earlier.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

} // namespace layerhooks
