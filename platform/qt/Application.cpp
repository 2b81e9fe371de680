// SPDX-License-Identifier: MIT
#include "platform/qt/Application.h"

#include "platform/AppText.h"
#include "platform/FailureReport.h"
#include "platform/qt/Dispatch.h"
#include "platform/qt/Form.h"
#include "platform/qt/StartupMessages.h"
#include "platform/qt/StoredPicture.h"
#include "platform/qt/TerminationSignals.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QTranslator>
#include <QWindow>

#include <csignal>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <xcb/xproto.h>

TApplication* Application = nullptr;

namespace {

// The window icon at every size the program embeds, ":/MAINICON" and any ":/MAINICON-<size>", and
// the 32 x 32 ":/MAINICON" doubled block by block at 64 x 64, as the desktop icon of that size is
// made: the window manager and task switchers then pick the size they show instead of scaling one
// picture. Doubled here rather than stored, the icon needs no PNG reader at start-up.
QIcon EmbeddedIcon() {
    QIcon icon;
    const QDir root(QStringLiteral(":/"));
    // The names are picked out here rather than by name filters, which would start the regular
    // expression engine for two patterns.
    const QString name = QStringLiteral("MAINICON");
    for (const QString& entry : root.entryList(QDir::Files, QDir::Name)) {
        if (entry != name && !entry.startsWith(name + u'-')) {
            continue;
        }
        QFile file(root.filePath(entry));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QImage image = ReadStoredPicture(&file);
        if (image.isNull()) {
            continue;
        }
        icon.addPixmap(QPixmap::fromImage(image));
        if (entry == name && image.size() == QSize(32, 32)) {
            icon.addPixmap(QPixmap::fromImage(image.scaled(64, 64)));
        }
    }
    return icon;
}

// While a box is open: should its window be destroyed from outside (an X client may destroy any
// window), the box counts as dismissed, so that the window under it takes input again.
class LostBoxWatch : public QAbstractNativeEventFilter {
public:
    explicit LostBoxWatch(QDialog* box) : box_(box) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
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
            // Once the toolkit has taken in the event that brought this.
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

private:
    QPointer<QDialog> box_;
};

} // namespace

namespace qtapplication {

namespace {
constexpr int kLargestDensity = 960;
#ifdef __GLIBC__
constexpr int kLargeAllocation = 128 * 1024; // glibc's own starting threshold
#endif
} // namespace

ToolkitStart::ToolkitStart(int argc, char* argv[]) {
    static char fallbackName[] = "wingcg";
    arguments_[0] = argc > 0 && argv && argv[0] ? argv[0] : fallbackName;
    // A desktop program does not die of a closed standard error (wingcg 2>&1 | true): a message
    // that cannot be written is only that.
    std::signal(SIGPIPE, SIG_IGN);
#ifdef __GLIBC__
    // Every face size the window opens reads a half-megabyte table of the font file into a buffer
    // it frees at once. After the first, glibc would raise its threshold and serve the next ones
    // from the heap, whose freed top it keeps; a fixed threshold gives each its own mapping,
    // returned whole when freed.
    mallopt(M_MMAP_THRESHOLD, kLargeAllocation);
#endif
    // Past ten times the usual density no screen holds the window, and the style would draw its
    // frames and arrows a thousand times over: a larger forced density counts as that.
    if (const int forced = qEnvironmentVariableIntValue("QT_FONT_DPI"); forced > kLargestDensity) {
        qputenv("QT_FONT_DPI", QByteArray::number(kLargestDensity));
    }
    // The form scales its stored layout itself; the toolkit must not scale on top.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    // The platforms to try are the program's choice, so that it can say which it tried.
    AskForPlatformOrder();
    // Released in TApplication's constructor: without a display, what the toolkit would say
    // gives way to one line of the program's own.
    HoldStartupMessages();
}

StartedApplication::StartedApplication(int argc, char* argv[])
    : ToolkitStart(argc, argv), QApplication(count_, arguments_) {}

} // namespace qtapplication

TApplication::TApplication(int argc, char* argv[])
    : StartedApplication(argc, argv),
      title_(DefaultApplicationTitle(QCoreApplication::applicationFilePath().toStdString())) {
    ReleaseStartupMessages();
    Application = this;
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
    if (!title_.empty()) {
        setApplicationName(QString::fromStdString(title_));
    }
    setDesktopFileName(QStringLiteral("wingcg"));
    if (const QIcon icon = EmbeddedIcon(); !icon.isNull()) {
        setWindowIcon(icon);
    }
    // The error box's button speaks the user's language where the toolkit has a translation.
    auto* translator = new QTranslator(this);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(translator);
    }
}

TApplication::~TApplication() {
    for (TForm* form : forms_) {
        delete form;
    }
    forms_.clear();
    Application = nullptr;
}

void TApplication::Adopt(TForm* form) {
    forms_.push_back(form);
    if (!mainForm_) {
        mainForm_ = form;
        // Closing the main form ends the program.
        form->SetCloseAction([this] { Terminate(); });
    }
}

void TApplication::Run() {
    if (!mainForm_) {
        return;
    }
    mainForm_->show();
    exec();
}

void TApplication::Terminate() {
    QMetaObject::invokeMethod(
        this, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void TApplication::ReportFailure(QObject* sender, std::exception_ptr failure) {
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
    if (!DisposeWithoutBox(failure, sender, OnException)) {
        ShowErrorBox(failure);
    }
}

void TApplication::ShowErrorBox(std::exception_ptr failure) {
    // Parented to the active window: the box opens over it, on its screen, without a taskbar
    // entry of its own; application-modal, so no other window takes input while it is open.
    const QPointer<QWidget> active = activeWindow();
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title_),
                    QString::fromStdString(FailureBoxText(failure)), QMessageBox::Ok, active);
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

void TApplication::CloseOnRequest() {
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

void TApplication::CloseMainForm() {
    if (mainForm_) {
        mainForm_->Close();
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    // Components catch their handlers' failures themselves; this is the backstop for anything
    // else that throws while an event is being handled.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportFailure(receiver, std::current_exception());
        return false;
    }
}

void ReportCurrentFailure(TObject* sender) noexcept {
    if (Application) {
        Application->ReportFailure(sender, std::current_exception());
    }
}
