// SPDX-License-Identifier: MIT
// The application object and the form: failure reporting, form creation, events and closing.
#include "platform/Application.h"
#include "platform/ColorTable.h"
#include "platform/Components.h"
#include "platform/qt/Colors.h"
#include "platform/qt/Native.h"
#include "tests/support/ModalWatcher.h"
#include "tests/support/TestMain.h"

#include <QClipboard>
#include <QFile>

namespace {

// A form built from a small stored layout whose handlers the test controls.
class TProbeForm : public TForm {
public:
    TProbeForm();

    WINGCG_COMPONENT(TEdit, Edit1);
    WINGCG_COMPONENT(TButton, Button1);
    WINGCG_COMPONENT(TLabel, Label1);
    WINGCG_COMPONENT(TEdit, Edit2);

    int changes = 0;
    std::function<void()> onClick;
    bool referenceSetWhileLoading = false;
};

TProbeForm* ProbeForm = nullptr;

TProbeForm::TProbeForm()
    : TForm("TProbeForm",
            {{"EditChange", [this](TObject*) { ++changes; }}, {"ButtonClick", [this](TObject*) {
                                                                   if (onClick) {
                                                                       onClick();
                                                                   }
                                                               }}}) {
    referenceSetWhileLoading = ProbeForm == this;
}

// A form whose stored layout does not exist.
class TMissingForm : public TForm {
public:
    TMissingForm() : TForm("TMissingForm", {}) {}
};

// A form whose stored layout holds a setting that cannot be read.
class TBrokenForm : public TForm {
public:
    TBrokenForm() : TForm("TBrokenForm", {}) {}
};

// A form of pages: a page control that opens on its second page, with a picture on it.
class TPagesForm : public TForm {
public:
    TPagesForm() : TForm("TPagesForm", {}) {}

    WINGCG_COMPONENT(TPageControl, PageControl1);
    WINGCG_COMPONENT(TTabSheet, TabSheet1);
    WINGCG_COMPONENT(TTabSheet, TabSheet2);
    WINGCG_COMPONENT(TLabel, Label1);
    WINGCG_COMPONENT(TImage, Image1);
};

// A form built from whichever stored layout the test names.
std::string layoutUnderTest;
class TStoredLayoutForm : public TForm {
public:
    TStoredLayoutForm() : TForm(layoutUnderTest, {}) {}
};

// Whether an image format plugin has been loaded into the process.
bool ImagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

// A form whose construction is cancelled silently.
class TAbortingForm : public TProbeForm {
public:
    TAbortingForm() { throw EAbort(); }
};

// A form whose construction fails in the standard library, once its layout has been read.
class TStdFailingForm : public TProbeForm {
public:
    TStdFailingForm() { throw std::runtime_error("out of range"); }
};

// A form whose construction throws something that is no exception class at all.
class TUnknownFailingForm : public TProbeForm {
public:
    TUnknownFailingForm() { throw 42; }
};

// A form that declares a component its layout does not have.
class TIncompleteForm : public TProbeForm {
public:
    WINGCG_COMPONENT(TEdit, Edit9);
};

// A form that declares a component under a class other than the layout's.
class TMistypedForm : public TProbeForm {
public:
    WINGCG_COMPONENT(TLabel, Button1);
};

// Runs the program's start-up with a form that cannot be made; true when it returned 0 and left
// neither the reference nor a main form behind.
template <class TFormClass> bool StartUpEndsCleanly() {
    TFormClass* reference = nullptr;
    return RunMainForm(reference) == 0 && reference == nullptr &&
           Application->MainForm() == nullptr;
}

// An object whose event handling throws, as a bug in the toolkit's callbacks would.
class ThrowingObject : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            throw EZeroDivide();
        }
        return QObject::event(event);
    }
};

} // namespace

class ShellTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ModalWatcher> watcher_;
    std::size_t expectedBoxes_ = 0;

    const ModalWatcher::Box& OnlyBox() const {
        const auto& boxes = watcher_->boxes;
        if (boxes.size() != 1) {
            qFatal("expected exactly one error box, saw %zu", boxes.size());
        }
        return boxes.front();
    }

private slots:
    // First, before any other test can have loaded a plugin: the layout and its picture are read
    // without asking the image format plugins (nor is the window icon, read before the tests).
    void layoutIsReadIntoPagesWithoutImagePlugins() {
        TPagesForm form;
        QVERIFY(!ImagePluginLoaded());
        QtPageControl* pages = Native(form.PageControl1);
        QCOMPARE(pages->count(), 2);
        QCOMPARE(pages->widget(0), Native(form.TabSheet1));
        QCOMPARE(pages->widget(1), Native(form.TabSheet2));
        QCOMPARE(pages->tabText(0), QStringLiteral("First"));
        QCOMPARE(pages->tabText(1), QStringLiteral("Second"));
        QCOMPARE(pages->currentIndex(), 1);
        QCOMPARE(pages->tabPosition(), QTabWidget::South);
        QCOMPARE(Native(form.Label1)->parentWidget(), Native(form.TabSheet1));
        QCOMPARE(Native(form.Label1)->text(), QStringLiteral("One"));
        QCOMPARE(Native(&form)->objectName(), QStringLiteral("PagesForm"));
        QCOMPARE(Native(&form)->property("Flavour").toString(), QStringLiteral("plain"));
        const QImage picture = Native(form.Image1)->Picture();
        QCOMPARE(picture.size(), QSize(3, 2));
        QCOMPARE(Native(form.Image1)->size(), QSize(3, 2)); // AutoSize, at the design density
        QCOMPARE(picture.pixel(0, 0), qRgb(0, 0, 255));
        QCOMPARE(picture.pixel(1, 0), qRgb(255, 0, 0));
        QCOMPARE(picture.pixel(2, 1), qRgb(255, 0, 0));
        QCOMPARE(picture.pixel(0, 1), qRgb(0, 0, 0));
        QVERIFY(!ImagePluginLoaded());
    }

    void init() {
        watcher_ = std::make_unique<ModalWatcher>();
        expectedBoxes_ = 0;
    }

    void cleanup() {
        QCOMPARE(watcher_->boxes.size(), expectedBoxes_);
        watcher_.reset();
        Application->OnException = nullptr;
    }

    void handlerFailureIsReported_data() {
        QTest::addColumn<std::function<void()>>("failure");
        QTest::addColumn<QString>("expectedText"); // empty: no box at all
        QTest::newRow("division by zero") << std::function<void()>([] { throw EZeroDivide(); })
                                          << QStringLiteral("Floating point division by zero.");
        QTest::newRow("missing resource")
            << std::function<void()>([] { throw EResNotFound::ForResource("TX"); })
            << QStringLiteral("Resource TX not found.");
        QTest::newRow("message shown as plain text")
            << std::function<void()>([] { throw Exception("<b>bold</b> & more"); })
            << QStringLiteral("<b>bold</b> & more.");
        QTest::newRow("standard library failure")
            << std::function<void()>([] { throw std::runtime_error("out of range"); })
            << QStringLiteral("out of range.");
        QTest::newRow("silent abort") << std::function<void()>([] { throw EAbort(); }) << QString();
    }

    void handlerFailureIsReported() {
        QFETCH(std::function<void()>, failure);
        QFETCH(QString, expectedText);
        TProbeForm form;
        Native(&form)->show();
        QVERIFY(QTest::qWaitForWindowActive(Native(&form)));
        form.onClick = failure;

        QTest::mouseClick(Native(form.Button1), Qt::LeftButton);

        expectedBoxes_ = expectedText.isEmpty() ? 0 : 1;
        QCOMPARE(watcher_->boxes.size(), expectedBoxes_);
        if (expectedBoxes_ == 1) {
            const auto& box = OnlyBox();
            QCOMPARE(box.title, QString::fromStdString(Application->Title()));
            QCOMPARE(box.text, expectedText);
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(box.format, Qt::PlainText);
            QCOMPARE(box.modality, Qt::ApplicationModal);
            QCOMPARE(box.parent.data(), static_cast<QWidget*>(Native(&form)));
        }
        // The form goes on working after the report.
        form.onClick = nullptr;
        QTest::keyClick(Native(form.Edit1), Qt::Key_7);
        QCOMPARE(form.changes, 1);
    }

    void windowIsBlockedWhileTheBoxIsOpen() {
        TProbeForm form;
        Native(&form)->show();
        QVERIFY(QTest::qWaitForWindowActive(Native(&form)));
        form.onClick = [] { throw EZeroDivide(); };
        Native(form.Edit1)->setFocus();
        bool blocked = false;
        watcher_->whileOpen = [&](QMessageBox* box) {
            // Input to the form goes nowhere while the box is up: the key is sent as the window
            // system would send it, where modality is enforced.
            blocked = QApplication::activeModalWidget() == box;
            QTest::keyClick(Native(&form)->windowHandle(), Qt::Key_5);
        };
        QTest::mouseClick(Native(form.Button1), Qt::LeftButton);
        expectedBoxes_ = 1;
        QVERIFY(blocked);
        QCOMPARE(Native(form.Edit1)->text(), QStringLiteral("0"));
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Native(&form)));
    }

    void assignedExceptionEventReplacesTheBox() {
        TProbeForm form;
        form.onClick = [] { throw EZeroDivide(); };
        TObject* sender = nullptr;
        std::string message;
        Application->OnException = [&](TObject* s, const Exception& e) {
            sender = s;
            message = e.Message();
        };
        Native(form.Button1)->click();
        QCOMPARE(sender, static_cast<TObject*>(form.Button1));
        QCOMPARE(message, std::string("Floating point division by zero"));
    }

    void failuresEscapingEventHandlingAreReported() {
        ThrowingObject object;
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&object, &event);
        expectedBoxes_ = 1;
        QCOMPARE(OnlyBox().text, QStringLiteral("Floating point division by zero."));
    }

    void fieldRaisesChangeOncePerChangeOfItsText() {
        TProbeForm form;
        Native(&form)->show();
        QVERIFY(QTest::qWaitForWindowActive(Native(&form)));
        QCOMPARE(form.changes, 0); // the stored "0" was applied before the handler was bound
        Native(form.Edit1)->setText(QStringLiteral("0"));
        QCOMPARE(form.changes, 0);
        Native(form.Edit1)->setText(QStringLiteral("1"));
        QCOMPARE(form.changes, 1);
        Native(form.Edit1)->setFocus();
        QTest::keyClick(Native(form.Edit1), Qt::Key_2);
        QCOMPARE(form.changes, 2);
        QGuiApplication::clipboard()->setText(QStringLiteral("345"));
        Native(form.Edit1)->selectAll();
        QTest::keyClick(Native(form.Edit1), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Native(form.Edit1)->text(), QStringLiteral("345"));
        QCOMPARE(form.changes, 3);
        QTest::keyClick(Native(form.Edit1), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Native(form.Edit1)->text(), QStringLiteral("12"));
        QCOMPARE(form.changes, 4);
    }

    // Tab follows the layout's list of tab stops, not the order the layout makes the controls in.
    void tabFollowsTheStoredTabStops() {
        TProbeForm form;
        Native(&form)->show();
        QVERIFY(QTest::qWaitForWindowActive(Native(&form)));
        QVERIFY(Native(form.Edit1)->hasFocus());
        for (QWidget* expected : std::initializer_list<QWidget*>{
                 Native(form.Edit2), Native(form.Button1), Native(form.Edit1)}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(expected->hasFocus(), qPrintable(expected->objectName()));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(Native(form.Button1)->hasFocus());
    }

    void disabledLabelIsEngraved() {
        TProbeForm form;
        Native(&form)->show();
        QVERIFY(QTest::qWaitForWindowExposed(Native(&form)));
        QCOMPARE(Native(form.Label1)->size(), QSize(30, 12)); // sized to "Probe" in the window font
        const QImage image = Native(form.Label1)->grab().toImage();
        const QRgb face = Native(&form)->palette().color(QPalette::Window).rgb();
        const QRgb highlight = QApplication::palette().color(QPalette::Light).rgb();
        const QRgb shadow = QApplication::palette().color(QPalette::Dark).rgb();
        int highlights = 0;
        int shadows = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                QVERIFY2(pixel == face || pixel == highlight || pixel == shadow,
                         qPrintable(QStringLiteral("unexpected colour at %1,%2").arg(x).arg(y)));
                highlights += pixel == highlight;
                if (pixel == shadow) {
                    ++shadows;
                    // Every shadow stroke has its highlight one pixel right and down, unless
                    // another shadow stroke covers it or it falls outside the label.
                    if (x + 1 < image.width() && y + 1 < image.height()) {
                        const QRgb below = image.pixel(x + 1, y + 1);
                        QVERIFY(below == highlight || below == shadow);
                    }
                }
            }
        }
        QVERIFY(highlights > 0);
        QVERIFY(shadows > 0);
    }

    // The program reads the fields and writes the labels in UTF-8.
    void textsCrossTheLayerInUtf8() {
        TProbeForm form;
        Native(form.Edit1)->setText(QStringLiteral("中 1"));
        QCOMPARE(form.Edit1->Text(), std::string("\xE4\xB8\xAD 1"));
        form.Label1->SetCaption("\xE9\x87\x8D\xE5\xBF\x83");
        QCOMPARE(Native(form.Label1)->text(), QStringLiteral("重心"));
        QCOMPARE(Native(form.Label1)->size(), QSize(24, 12)); // sized to its new caption
        // The caption it already has changes nothing, not even a size given since.
        Native(form.Label1)->resize(5, 5);
        form.Label1->SetCaption("\xE9\x87\x8D\xE5\xBF\x83");
        QCOMPARE(Native(form.Label1)->size(), QSize(5, 5));
    }

    // Every colour name a layout may use resolves: a fixed colour to its own value, a system
    // colour to the palette role the components draw it with.
    void layoutColourNamesResolve_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("expected");
        const QPalette palette = QApplication::palette();
        QTest::newRow("fixed") << "clBlue" << QColor(0, 0, 255);
        QTest::newRow("button face") << "clBtnFace" << palette.color(QPalette::Window);
        QTest::newRow("window text") << "clWindowText" << palette.color(QPalette::WindowText);
        QTest::newRow("window") << "clWindow" << palette.color(QPalette::Base);
        QTest::newRow("button shadow") << "clBtnShadow" << palette.color(QPalette::Dark);
        QTest::newRow("button highlight") << "clBtnHighlight" << palette.color(QPalette::Light);
    }

    void layoutColourNamesResolve() {
        QFETCH(QString, name);
        QFETCH(QColor, expected);
        QCOMPARE(ColorFromName(name), expected);
    }

    void everyStoredColourNameIsKnownAndNoOther() {
        for (const NamedColor& color : kNamedColors) {
            const QString name = QString::fromUtf8(color.name.data(), color.name.size());
            QColor resolved;
            try {
                resolved = ColorFromName(name);
            } catch (const Exception& e) {
                QFAIL(e.Message().c_str());
            }
            if (!color.IsSystemColor()) {
                QCOMPARE(resolved, QColor(color.red, color.green, color.blue));
            }
        }
        try {
            ColorFromName(u"clPurple");
            QFAIL("an unknown colour name was accepted");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), std::string("Unknown colour clPurple"));
        }
    }

    void failedFormCreationShowsOneBoxAndEndsCleanly() {
        TMissingForm* reference = nullptr;
        QCOMPARE(RunMainForm(reference), 0);
        QVERIFY(reference == nullptr);
        QVERIFY(Application->MainForm() == nullptr);
        expectedBoxes_ = 1;
        QCOMPARE(OnlyBox().text, QStringLiteral("Resource TMissingForm not found."));
    }

    void unreadableLayoutIsReportedAtStartUp() {
        TBrokenForm* reference = nullptr;
        QCOMPARE(RunMainForm(reference), 0);
        QVERIFY(reference == nullptr);
        expectedBoxes_ = 1;
        QCOMPARE(OnlyBox().text,
                 QStringLiteral("Error reading TBrokenForm: Invalid font height in 宋体, twelve."));
    }

    // A layout the reader cannot take is reported as the form's failure, by what is wrong.
    void unreadableLayoutsAreReportedAtStartUp_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("expectedStart");
        QTest::newRow("unknown class")
            << "TUnknownClassForm"
            << "Error reading TUnknownClassForm: class QFrame not found.";
        QTest::newRow("value of an unknown type")
            << "TOddValueForm"
            << "Error reading TOddValueForm: property palette of type palette not supported.";
        QTest::newRow("no form") << "TNoFormLayout"
                                 << "Error reading TNoFormLayout: no form in the layout.";
        QTest::newRow("malformed markup") << "TMalformedForm"
                                          << "Error reading TMalformedForm: line 9, column ";
    }

    void unreadableLayoutsAreReportedAtStartUp() {
        QFETCH(QString, layout);
        QFETCH(QString, expectedStart);
        layoutUnderTest = layout.toStdString();
        QVERIFY(StartUpEndsCleanly<TStoredLayoutForm>());
        expectedBoxes_ = 1;
        QVERIFY2(OnlyBox().text.startsWith(expectedStart), qPrintable(OnlyBox().text));
    }

    // While its components are made the form lends the application its font; the application has
    // its own back once the form is read, and when the reading fails.
    void readingALayoutLeavesTheApplicationFont() {
        const QFont before = QApplication::font();
        {
            TProbeForm form;
            QVERIFY(Native(&form)->font() != before);
        }
        QCOMPARE(QApplication::font(), before);
        layoutUnderTest = "TUnknownClassForm";
        QVERIFY(StartUpEndsCleanly<TStoredLayoutForm>());
        expectedBoxes_ = 1;
        QCOMPARE(QApplication::font(), before);
    }

    void silentAbortDuringStartUpIsShown() {
        TAbortingForm* reference = nullptr;
        QCOMPARE(RunMainForm(reference), 0);
        QVERIFY(reference == nullptr);
        expectedBoxes_ = 1;
        QCOMPARE(OnlyBox().text, QStringLiteral("Operation aborted."));
    }

    void anyFailureDuringStartUpIsShown_data() {
        QTest::addColumn<std::function<bool()>>("startUp");
        QTest::addColumn<QString>("expectedText");
        QTest::newRow("standard library failure")
            << std::function<bool()>(StartUpEndsCleanly<TStdFailingForm>)
            << QStringLiteral("out of range.");
        QTest::newRow("not an exception class")
            << std::function<bool()>(StartUpEndsCleanly<TUnknownFailingForm>)
            << QStringLiteral("Unknown failure.");
        QTest::newRow("component missing from the layout")
            << std::function<bool()>(StartUpEndsCleanly<TIncompleteForm>)
            << QStringLiteral("Component Edit9 missing from the layout of TProbeForm.");
        QTest::newRow("component of another class")
            << std::function<bool()>(StartUpEndsCleanly<TMistypedForm>)
            << QStringLiteral("Component Button1 missing from the layout of TProbeForm.");
    }

    void anyFailureDuringStartUpIsShown() {
        QFETCH(std::function<bool()>, startUp);
        QFETCH(QString, expectedText);
        QVERIFY(startUp());
        expectedBoxes_ = 1;
        QCOMPARE(OnlyBox().text, expectedText);
        QCOMPARE(OnlyBox().title, QString::fromStdString(Application->Title()));
    }

    void closingAFormThatIsNotTheMainFormHidesIt() {
        TProbeForm form;
        Native(&form)->show();
        QVERIFY(QTest::qWaitForWindowExposed(Native(&form)));
        form.Close();
        QVERIFY(!Native(&form)->isVisible());
    }

    // Runs last: the first form created through the application object stays the main form.
    void mainFormRunsUntilItIsClosed() {
        bool timedOut = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        Application->CreateForm(ProbeForm);
        QVERIFY(ProbeForm->referenceSetWhileLoading);
        QCOMPARE(static_cast<TForm*>(ProbeForm), Application->MainForm());
        QVERIFY(!Native(ProbeForm)->isVisible());

        QTimer::singleShot(0, [] {
            QVERIFY(Native(ProbeForm)->isVisible());
            ProbeForm->Close();
        });
        guard.start(5000);
        Application->Run();
        QVERIFY(!timedOut);
        QVERIFY(Native(ProbeForm)->isVisible()); // it goes with the application object, not before
    }
};

WINGCG_TEST_MAIN(ShellTest)
#include "ShellTest.moc"
