// SPDX-License-Identifier: MIT
#include "platform/qt/Application.h"

#include "platform/AppText.h"
#include "platform/Application.h"
#include "platform/Dispatch.h"
#include "platform/Form.h"
#include "platform/qt/LostBoxWatch.h"
#include "platform/qt/StartupMessages.h"
#include "platform/qt/StoredPicture.h"
#include "platform/qt/TerminationSignals.h"

#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QTranslator>

#include <memory>

namespace qtapplication {

StartedApplication::StartedApplication(int argc, char* argv[])
    : ToolkitStart(argc, argv), QApplication(count_, arguments_) {}

} // namespace qtapplication

std::unique_ptr<wingcg::ApplicationPeer> wingcg::CreateApplicationPeer(TApplication& application,
                                                                       int argc, char* argv[]) {
    return std::make_unique<QtApplication>(application, argc, argv);
}

QtApplication::QtApplication(TApplication& owner, int argc, char* argv[])
    : StartedApplication(argc, argv), owner_(owner) {
    ReleaseStartupMessages();
    new TTerminationSignals([this] { CloseOnRequest(); }, this);
    // The layout names the classic Chinese system face; this is the installed face with the
    // same metrics (12-pixel cells, 6-pixel Latin characters).
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN"));
    setQuitOnLastWindowClosed(false);
    // The layout places its controls to the pixel on a page of this style's tab control; a
    // desktop theme's style would move and resize the page. An explicit override still wins.
    if (qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE")) {
        setStyle(QStringLiteral("Fusion"));
    }
    if (const std::string title = DefaultTitle(); !title.empty()) {
        setApplicationName(QString::fromStdString(title));
    }
    setDesktopFileName(QStringLiteral("wingcg"));
    if (const QIcon icon = EmbeddedIcon(); !icon.isNull()) {
        setWindowIcon(icon);
    }
    // The error box's button speaks the user's language where Qt has a translation.
    auto* translator = new QTranslator(this);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(translator);
    }
}

std::string QtApplication::DefaultTitle() const {
    return DefaultApplicationTitle(QCoreApplication::applicationFilePath().toStdString());
}

void QtApplication::AdoptMainForm(TForm&) {}

void QtApplication::Run(TForm& mainForm) {
    mainForm.Show();
    exec();
}

void QtApplication::Terminate() {
    QMetaObject::invokeMethod(
        this, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void QtApplication::ReleaseInput() {
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
}

void QtApplication::ShowErrorBox(const std::string& title, const std::string& text) {
    // Parented to the active window: the box opens over it, on its screen, without a taskbar
    // entry of its own; application-modal, so no other window takes input while it is open.
    const QPointer<QWidget> active = activeWindow();
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::Ok, active);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    ++boxesOpen_;
    LostBoxWatch watch(&box);
    installNativeEventFilter(&watch);
    box.exec();
    removeNativeEventFilter(&watch);
    --boxesOpen_;
    if (active) {
        active->activateWindow();
    }
    if (closeRequested_ && boxesOpen_ == 0) {
        // Queued, so the handler that showed the box finishes first, as after a click on OK.
        QMetaObject::invokeMethod(
            this, [this] { CloseMainForm(); }, Qt::QueuedConnection);
    }
}

void QtApplication::CloseOnRequest() {
    closeRequested_ = true;
    // The boxes go first. The main form closes once the last box's loop has returned (see
    // ShowErrorBox), from the main loop, as after a click on its exit button.
    for (QWidget* window : topLevelWidgets()) {
        if (!window->isVisible() || !window->isModal()) {
            continue;
        }
        if (auto* dialog = qobject_cast<QDialog*>(window)) {
            dialog->reject();
        } else {
            window->close();
        }
    }
    if (boxesOpen_ == 0) {
        CloseMainForm();
    }
}

void QtApplication::CloseMainForm() {
    if (TForm* main = owner_.MainForm()) {
        main->Close();
    }
}

bool QtApplication::notify(QObject* receiver, QEvent* event) {
    // Components catch their handlers' failures themselves; this is the backstop for anything
    // else that throws while an event is being handled.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The sender is the component that raised the event, which Qt's receiver is not.
        ReportCurrentFailure(nullptr);
        return false;
    }
}
