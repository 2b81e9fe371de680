// SPDX-License-Identifier: MIT
// The main window as the user meets it: its stored layout, the live result, the error box, the
// keyboard, and the whole page, picture included, on denser screens.
#include "art/WingArt.h"
#include "platform/qt/Native.h"
#include "tests/art/PictureControls.h"
#include "tests/support/ModalWatcher.h"
#include "tests/support/StoredLayout.h"
#include "tests/support/TestMain.h"
#include "ui/Unit1.h"

#include <QAccessible>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <iterator>

namespace {

// The scale the form applies: the window font's measured line height over 12.
int Scaled(int value, int measured) {
    const long long product = static_cast<long long>(value) * measured;
    return static_cast<int>((product + (product >= 0 ? 6 : -6)) / 12);
}

// What the widget shows, in device pixels.
QImage Shown(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A rectangle of the layout in device pixels.
QRect DevicePixels(const QRect& rect, qreal ratio) {
    return {qRound(rect.x() * ratio), qRound(rect.y() * ratio), qRound(rect.width() * ratio),
            qRound(rect.height() * ratio)};
}

// A rectangle of the layout in the device pixels of an image it was grabbed into.
QRect DeviceRect(const QRect& rect, const QImage& image) {
    return DevicePixels(rect, image.devicePixelRatio()) & image.rect();
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    TForm1* form_ = nullptr;
    std::unique_ptr<ModalWatcher> watcher_;
    std::size_t expectedBoxes_ = 0;
    int changes_ = 0;

    bool AtDesignDensity() const {
        return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()) == 96;
    }

    // Counts the runs of the shared change handler without changing what it does.
    void CountChanges() {
        for (TEdit* edit : {form_->Edit1, form_->Edit2, form_->Edit3}) {
            edit->OnChange = [this](TObject* sender) {
                ++changes_;
                form_->Edit1Change(sender);
            };
        }
    }

    QWidget* Focused() const { return QApplication::focusWidget(); }

    // The layer's component of that name, as the program sees it.
    template <class T> T* LayerComponent(const QString& name) const {
        for (const auto& component : form_->Components()) {
            if (QString::fromStdString(component->Name()) == name) {
                return dynamic_cast<T*>(component.get());
            }
        }
        return nullptr;
    }

    // What a screen reader reads from a field.
    static QString AccessibleText(QWidget* field) {
        return QAccessible::queryAccessibleInterface(field)->text(QAccessible::Value);
    }

    // R = 30 once Edit1 reads it, with S = 20 and T = 15.
    void SetSAndT() {
        Native(form_->Edit2)->setText(QStringLiteral("20"));
        Native(form_->Edit3)->setText(QStringLiteral("15"));
    }

private slots:
    void init() {
        watcher_ = std::make_unique<ModalWatcher>();
        expectedBoxes_ = 0;
        changes_ = 0;
        form_ = new TForm1();
        Native(form_)->show();
        QVERIFY(QTest::qWaitForWindowActive(Native(form_)));
    }

    void cleanup() {
        QCOMPARE(watcher_->boxes.size(), expectedBoxes_);
        delete form_;
        form_ = nullptr;
        watcher_.reset();
    }

    void startsEmptyWithFocusOnTheTab() {
        QCOMPARE(Native(form_->Edit1)->text(), QStringLiteral("0"));
        QCOMPARE(Native(form_->Edit2)->text(), QStringLiteral("0"));
        QCOMPARE(Native(form_->Edit3)->text(), QStringLiteral("0"));
        QCOMPARE(Native(form_->LabelCG)->text(), QStringLiteral("CG=?"));
        QVERIFY(Native(form_->PageControl1)->hasFocus());
        QCOMPARE(Native(form_->PageControl1)->currentWidget(), Native(form_->TabSheet1));
        QCOMPARE(Native(form_->PageControl1)->count(), 1);
    }

    void typingShowsEveryIntermediateResult() {
        CountChanges();
        QTest::keyClick(Focused(), Qt::Key_Tab);
        QCOMPARE(Focused(), Native(form_->Edit1));
        const struct {
            QtEdit* field;
            char key;
            const char* caption;
        } steps[] = {
            {Native(form_->Edit1), '3', "CG=?"},    {Native(form_->Edit1), '0', "CG=?"},
            {Native(form_->Edit2), '2', "CG=?"},    {Native(form_->Edit2), '0', "CG=?"},
            {Native(form_->Edit3), '1', "CG=11.9"}, // 30, 20, 1
            {Native(form_->Edit3), '5', "CG=14.7"}, // 30, 20, 15
        };
        int typed = 0;
        for (const auto& step : steps) {
            if (Focused() != step.field) {
                QTest::keyClick(Focused(), Qt::Key_Tab); // selects the whole "0"
                QCOMPARE(Focused(), step.field);
            }
            QTest::keyClick(step.field, step.key);
            QCOMPARE(changes_, ++typed);
            QCOMPARE(Native(form_->LabelCG)->text(), QString::fromLatin1(step.caption));
        }
        QCOMPARE(Native(form_->Edit1)->text(), QStringLiteral("30"));
        QCOMPARE(Native(form_->Edit2)->text(), QStringLiteral("20"));
        QCOMPARE(Native(form_->Edit3)->text(), QStringLiteral("15"));
        // The result grows to the right from its stored left edge: 42 x 12 at 96 dpi.
        const int measured = QFontMetrics(Native(form_)->font()).height();
        const QFontMetrics metrics(Native(form_->LabelCG)->font());
        QCOMPARE(Native(form_->LabelCG)->geometry(),
                 QRect(Scaled(216, measured), Scaled(112, measured),
                       metrics.horizontalAdvance(QStringLiteral("CG=14.7")), metrics.height()));
        if (AtDesignDensity()) {
            QCOMPARE(Native(form_->LabelCG)->size(), QSize(42, 12));
        }
    }

    void emptyingAnyFieldShowsQuestionMark_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("R") << "Edit1";
        QTest::newRow("S") << "Edit2";
        QTest::newRow("T") << "Edit3";
    }

    void emptyingAnyFieldShowsQuestionMark() {
        QFETCH(QString, field);
        Native(form_->Edit1)->setText(QStringLiteral("30"));
        Native(form_->Edit2)->setText(QStringLiteral("20"));
        Native(form_->Edit3)->setText(QStringLiteral("15"));
        QCOMPARE(Native(form_->LabelCG)->text(), QStringLiteral("CG=14.7"));
        auto* edit = Native(form_)->findChild<QtEdit*>(field);
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QString());
        QCOMPARE(Native(form_->LabelCG)->text(), QStringLiteral("CG=?"));
        QCOMPARE(Native(form_->LabelCG)->size(), QSize(24, 12));
    }

    void pasteOverSelectionRunsTheHandlerOnce() {
        Native(form_->Edit2)->setText(QStringLiteral("20"));
        Native(form_->Edit3)->setText(QStringLiteral("15"));
        CountChanges();
        QGuiApplication::clipboard()->setText(QStringLiteral("30"));
        Native(form_->Edit1)->setFocus(Qt::TabFocusReason);
        QCOMPARE(Native(form_->Edit1)->selectedText(), QStringLiteral("0"));
        QTest::keyClick(Native(form_->Edit1), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Native(form_->Edit1)->text(), QStringLiteral("30"));
        QCOMPARE(changes_, 1);
        QCOMPARE(Native(form_->LabelCG)->text(), QStringLiteral("CG=14.7"));
    }

    void divisionByZeroShowsOneBoxAndKeepsTheResult() {
        Native(form_->Edit1)->setText(QStringLiteral("1"));
        Native(form_->Edit2)->setText(QStringLiteral("5"));
        Native(form_->Edit3)->setText(QStringLiteral("2"));
        QCOMPARE(Native(form_->LabelCG)->text(), QStringLiteral("CG=3.2"));

        QGuiApplication::clipboard()->setText(QStringLiteral("-1"));
        Native(form_->Edit3)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(Native(form_->Edit3), Qt::Key_V, Qt::ControlModifier);

        expectedBoxes_ = 1;
        QCOMPARE(watcher_->boxes.size(), expectedBoxes_);
        const auto& box = watcher_->boxes.front();
        QCOMPARE(box.title, QString::fromStdString(Application->Title()));
        QCOMPARE(box.text, QStringLiteral("Floating point division by zero."));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(Native(form_->Edit3)->text(), QStringLiteral("-1"));
        QCOMPARE(Native(form_->LabelCG)->text(), QStringLiteral("CG=3.2"));

        // The next change computes afresh from all three fields.
        Native(form_->Edit3)->selectAll();
        QTest::keyClicks(Native(form_->Edit3), QStringLiteral("15"));
        QCOMPARE(Native(form_->LabelCG)->text(), QStringLiteral("CG=5.7"));
    }

    // Text that comes in at once keeps what stands before its first control character; what
    // stood after the insertion stays. The field, the calculation and the accessibility interface
    // all read the same text.
    void textComingInKeepsItsFirstLine_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret"); // -1: the whole text selected
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("changes");
        const QString paste = QStringLiteral("Ctrl+V");
        const char* r30 = "CG=14.7";
        const char* noR = "CG=?";
        QTest::newRow("cell ending in LF") << "0" << -1 << paste << "30\n"
                                           << "30" << r30 << 1;
        QTest::newRow("CRLF") << "0" << -1 << paste << "30\r\n5"
                              << "30" << r30 << 1;
        QTest::newRow("tab cuts, never merges") << "0" << -1 << paste << "30\t5"
                                                << "30" << r30 << 1;
        QTest::newRow("NUL") << "0" << -1 << paste << QStringLiteral("30").append(QChar(0)) + "5"
                             << "30" << r30 << 1;
        QTest::newRow("U+2028") << "0" << -1 << paste << "30\u20285"
                                << "30" << r30 << 1;
        QTest::newRow("U+2029") << "0" << -1 << paste << "30\u20295"
                                << "30" << r30 << 1;
        QTest::newRow("ESC") << "0" << -1 << paste << "30\u001b5"
                             << "30" << r30 << 1;
        QTest::newRow("DEL") << "0" << -1 << paste << "30\u007f5"
                             << "30" << r30 << 1;
        QTest::newRow("NEL, a C1 line break") << "0" << -1 << paste << "15\u0085"
                                              << "15"
                                              << "CG=13.8" << 1;
        QTest::newRow("the last C1 control") << "0" << -1 << paste << "30\u009f5"
                                             << "30" << r30 << 1;
        QTest::newRow("Shift+Insert") << "0" << -1 << "Shift+Insert"
                                      << "30\r\n"
                                      << "30" << r30 << 1;
        QTest::newRow("empty first line replaces the selection with nothing")
            << "0" << -1 << paste << "\n30"
            << "" << noR << 1;
        QTest::newRow("into the middle: what follows stays") << "0" << 0 << paste << "3\n7"
                                                             << "30" << r30 << 1;
        QTest::newRow("a line break alone at the end is no change") << "30" << 2 << paste << "\n5"
                                                                    << "30" << r30 << 0;
        const QString digits = QStringLiteral("1234567890").repeated(10'000);
        QTest::newRow("100 KB of digits: the first 32767 stay, read as 0")
            << "0" << -1 << paste << digits << digits.left(32767) << noR << 1;
        QTest::newRow("input method commit") << "0" << -1 << "input method"
                                             << "30\n5"
                                             << "30" << r30 << 1;
        QTest::newRow("drop at the start") << "0" << 0 << "drop"
                                           << "3\n7"
                                           << "30" << r30 << 1;
        // The accessibility interface and code hand the field its whole new text; the
        // insertion alone is cut, wherever it stands.
        QTest::newRow("accessibility: what follows stays") << "30" << 0 << "accessible insert"
                                                           << "1\n"
                                                           << "130"
                                                           << "CG=29.3" << 1;
        QTest::newRow("accessibility: a tab inside") << "44" << 1 << "accessible insert"
                                                     << "5\t9"
                                                     << "454"
                                                     << "CG=82.6" << 1;
        QTest::newRow("accessibility: next to the same digit") << "11" << 0 << "accessible insert"
                                                               << "1\n"
                                                               << "111"
                                                               << "CG=26.3" << 1;
        QTest::newRow("code: what follows stays") << "30" << 0 << "code insert"
                                                  << "1\r\n"
                                                  << "130"
                                                  << "CG=29.3" << 1;
        // Typed text is not touched: "30 " reads as 0.
        QTest::newRow("typed spaces stay") << "0" << -1 << "typed"
                                           << "30 "
                                           << "30 " << noR << 3;
    }

    void textComingInKeepsItsFirstLine() {
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(QString, how);
        QFETCH(QString, input);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(int, changes);
        SetSAndT();
        QtEdit* edit = Native(form_->Edit1);
        edit->setText(before);
        CountChanges();
        edit->setFocus(Qt::TabFocusReason); // selects the whole text
        if (caret >= 0) {
            edit->setCursorPosition(caret);
        }
        if (how == u"typed") {
            QTest::keyClicks(edit, input);
        } else if (how == u"accessible insert") {
            QAccessible::queryAccessibleInterface(edit)->editableTextInterface()->insertText(caret,
                                                                                             input);
        } else if (how == u"code insert") {
            edit->insert(input);
        } else if (how == u"input method") {
            QInputMethodEvent event;
            event.setCommitString(input);
            QApplication::sendEvent(edit, &event);
        } else if (how == u"drop") {
            QMimeData data;
            data.setText(input);
            QDropEvent drop(QPointF(0, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            // Handed to the field itself: the application passes a drop only to the target of a
            // drag in progress.
            static_cast<QObject*>(edit)->event(&drop);
        } else {
            QGuiApplication::clipboard()->setText(input);
            if (how == u"Shift+Insert") {
                QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
            } else {
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            }
        }
        QCOMPARE(edit->text(), text);
        QCOMPARE(AccessibleText(edit), text);
        QCOMPARE(Native(form_->LabelCG)->text(), caption);
        QCOMPARE(changes_, changes);
    }

    // A text set whole, through the accessibility interface or by code, is cut the same way.
    void textSetWholeKeepsItsFirstLine_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("input");
        QTest::newRow("accessible value") << "value"
                                          << "30\r\n5";
        QTest::newRow("editable text, as the bus sets a text") << "editable"
                                                               << "30\t5";
        QTest::newRow("code") << "code" << QStringLiteral("30").append(QChar(0)) + "5";
    }

    void textSetWholeKeepsItsFirstLine() {
        QFETCH(QString, how);
        QFETCH(QString, input);
        SetSAndT();
        CountChanges();
        QtEdit* edit = Native(form_->Edit1);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit);
        if (how == u"value") {
            accessible->setText(QAccessible::Value, input);
        } else if (how == u"editable") {
            accessible->editableTextInterface()->replaceText(
                0, accessible->textInterface()->characterCount(), input);
        } else {
            edit->setText(input);
        }
        QCOMPARE(edit->text(), QStringLiteral("30"));
        QCOMPARE(AccessibleText(edit), QStringLiteral("30"));
        QCOMPARE(Native(form_->LabelCG)->text(), QStringLiteral("CG=14.7"));
        QCOMPARE(changes_, 1);
    }

    // Typed edits and short pastes can be undone. A long paste starts a fresh history, since
    // the toolkit would otherwise keep a step for every character for good; the caret stays
    // where the paste left it, and typing builds the history up again.
    void undoCoversTypedEdits() {
        SetSAndT();
        QtEdit* edit = Native(form_->Edit1);
        QTest::keyClick(Focused(), Qt::Key_Tab);
        QCOMPARE(Focused(), edit);
        QTest::keyClicks(edit, QStringLiteral("30"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QStringLiteral("3"));
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("30"));
        QCOMPARE(Native(form_->LabelCG)->text(), QStringLiteral("CG=14.7"));

        // A short paste is a step of its own, whether it was cut to its first line or not; so
        // is the typing before it.
        for (const QString& clipboard : {QStringLiteral("5"), QStringLiteral("5\n")}) {
            edit->setText(QString());
            QTest::keyClicks(edit, QStringLiteral("30"));
            QGuiApplication::clipboard()->setText(clipboard);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(edit->text(), QStringLiteral("305"));
            QCoreApplication::processEvents();
            QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(edit->text(), QStringLiteral("30"));
            QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(edit->text(), QString());
            QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(edit->text(), QStringLiteral("305"));
            // Typing after the paste is a step of its own again.
            QTest::keyClicks(edit, QStringLiteral("7"));
            QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(edit->text(), QStringLiteral("305"));
        }
        edit->setText(QStringLiteral("30"));

        const QString digits = QStringLiteral("1234567890").repeated(10);
        QGuiApplication::clipboard()->setText(digits);
        edit->setCursorPosition(1);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), "3" + digits + "0");
        QCoreApplication::processEvents();
        QVERIFY(!edit->isUndoAvailable());
        QCOMPARE(edit->cursorPosition(), 1 + digits.size());
        QVERIFY(!edit->hasSelectedText());
        QTest::keyClick(edit, Qt::Key_7);
        QCOMPARE(edit->text(), "3" + digits + "70");
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit->text(), "3" + digits + "0");
        QVERIFY(!edit->isUndoAvailable());
    }

    // While the error box is open no field changes, whichever way it is tried, and no second box
    // stacks on the first; once it is closed, the same ways work again.
    void fieldsTakeNoChangeUnderTheErrorBox() {
        Native(form_->Edit1)->setText(QStringLiteral("1"));
        Native(form_->Edit2)->setText(QStringLiteral("5"));
        Native(form_->Edit3)->setText(QStringLiteral("2"));
        CountChanges();
        QAccessibleInterface* r = QAccessible::queryAccessibleInterface(Native(form_->Edit1));
        QAccessibleInterface* s = QAccessible::queryAccessibleInterface(Native(form_->Edit2));
        QAccessibleInterface* t = QAccessible::queryAccessibleInterface(Native(form_->Edit3));
        QStringList underTheBox;
        watcher_->whileOpen = [&](QMessageBox*) {
            // S first: R = -T still holds, so a change that got through would fail again.
            s->setText(QAccessible::Value, QStringLiteral("9"));
            r->editableTextInterface()->insertText(0, QStringLiteral("7"));
            t->editableTextInterface()->replaceText(0, t->textInterface()->characterCount(),
                                                    QStringLiteral("15"));
            Native(form_->Edit2)->setText(QStringLiteral("8"));
            // A paste by keyboard, sent as the window system would send it.
            QTest::keyClick(Native(form_)->windowHandle(), Qt::Key_V, Qt::ControlModifier);
            underTheBox = {Native(form_->Edit1)->text(), Native(form_->Edit2)->text(),
                           Native(form_->Edit3)->text(), AccessibleText(Native(form_->Edit2))};
        };
        QGuiApplication::clipboard()->setText(QStringLiteral("-1"));
        Native(form_->Edit3)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(Native(form_->Edit3), Qt::Key_V, Qt::ControlModifier);

        expectedBoxes_ = 1;
        QCOMPARE(watcher_->boxes.size(), expectedBoxes_);
        QCOMPARE(underTheBox, (QStringList{"1", "5", "-1", "5"}));
        QCOMPARE(changes_, 1); // the paste that opened the box
        QCOMPARE(Native(form_->LabelCG)->text(), QStringLiteral("CG=3.2"));
        watcher_->whileOpen = nullptr;

        t->setText(QAccessible::Value, QStringLiteral("15"));
        QCOMPARE(Native(form_->Edit3)->text(), QStringLiteral("15"));
        QCOMPARE(changes_, 2);
        QCOMPARE(Native(form_->LabelCG)->text(), QStringLiteral("CG=5.7"));
    }

    void keys_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("edit1Text");
        const int none = Qt::NoModifier;
        const int alt = Qt::AltModifier;
        QTest::newRow("Alt+X in a field") << "Edit1" << int(Qt::Key_X) << alt << true << "0";
        QTest::newRow("Alt+X on the tab") << "PageControl1" << int(Qt::Key_X) << alt << true << "0";
        QTest::newRow("Alt+Shift+X")
            << "Edit1" << int(Qt::Key_X) << int(Qt::AltModifier | Qt::ShiftModifier) << true << "0";
        // The caret stands before the field's "0", so the letter goes in front of it.
        QTest::newRow("X in a field is text") << "Edit1" << int(Qt::Key_X) << none << false << "x0";
        QTest::newRow("X on the button") << "Button1" << int(Qt::Key_X) << none << true << "0";
        QTest::newRow("X on the tab") << "PageControl1" << int(Qt::Key_X) << none << true << "0";
        QTest::newRow("other letter on the button")
            << "Button1" << int(Qt::Key_Q) << none << false << "0";
        QTest::newRow("Space on the button")
            << "Button1" << int(Qt::Key_Space) << none << true << "0";
        QTest::newRow("Enter on the button")
            << "Button1" << int(Qt::Key_Return) << none << true << "0";
        QTest::newRow("Enter in a field") << "Edit1" << int(Qt::Key_Return) << none << false << "0";
        QTest::newRow("Escape in a field")
            << "Edit1" << int(Qt::Key_Escape) << none << false << "0";
    }

    void keys() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, closes);
        QFETCH(QString, edit1Text);
        auto* target = Native(form_)->findChild<QWidget*>(focus);
        target->setFocus(Qt::MouseFocusReason); // a click leaves the text unselected
        if (auto* edit = qobject_cast<QtEdit*>(target)) {
            edit->setCursorPosition(0);
        }
        QTest::keyClick(Focused(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(Native(form_->Edit1)->text(), edit1Text);
        QTRY_COMPARE(!Native(form_)->isVisible(), closes);
    }

    void tabCyclesThroughTheControls() {
        const std::vector<QWidget*> forward = {Native(form_->Edit1), Native(form_->Edit2),
                                               Native(form_->Edit3), Native(form_->Button1),
                                               Native(form_->PageControl1)};
        for (QWidget* expected : forward) {
            QTest::keyClick(Focused(), Qt::Key_Tab);
            QVERIFY2(expected->hasFocus(), qPrintable(expected->objectName()));
            if (auto* edit = qobject_cast<QtEdit*>(expected)) {
                QCOMPARE(edit->selectedText(), edit->text()); // focus by keyboard selects all
            }
        }
        for (auto it = forward.rbegin() + 1; it != forward.rend(); ++it) {
            QTest::keyClick(Focused(), Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY2((*it)->hasFocus(), qPrintable((*it)->objectName()));
        }
    }

    void storedLayout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fontHeight"); // pixels at 96 pixels per inch
        QTest::addColumn<QString>("style");  // "b" bold, "u" underlined
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("transparent");
        // The colours by the names the layout gives them.
        const QMap<QString, QColor> colors = {
            {QStringLiteral("clBlue"), QColor(0, 0, 255)},
            {QStringLiteral("clWindowText"), QApplication::palette().color(QPalette::WindowText)},
        };
        // Label1 is as wide as its caption, which carries this project's contact address; the
        // layout stores a narrower rectangle.
        const QMap<QString, QSize> captionSizes = {{QStringLiteral("Label1"), QSize(336, 12)}};
        const std::vector<storedlayout::Component> layout =
            storedlayout::Read(QStringLiteral(WINGCG_UNIT1_UI));
        for (const storedlayout::Component& component : layout) {
            // The form itself is checked by windowSettings; the page is placed by its control.
            if (component.parent.isEmpty() || component.className == u"TTabSheet") {
                continue;
            }
            QRect rect = component.rect;
            rect.setSize(captionSizes.value(component.name, rect.size()));
            const storedlayout::Font font = storedlayout::ShownFont(layout, component);
            QString style;
            if (font.bold) {
                style += u'b';
            }
            if (font.underline) {
                style += u'u';
            }
            QTest::newRow(qPrintable(component.name))
                << component.name << component.className << component.parent << rect
                << component.caption << font.height << style << colors.value(font.color)
                << (component.properties.value(QStringLiteral("Transparent")) == u"true");
        }
    }

    // At 96 pixels per inch the stored values stand as they are; on a denser screen every edge
    // is scaled by the measured font height over 12, except that labels take the size of their
    // caption and the picture keeps its own.
    void storedLayout() {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QString, parent);
        QFETCH(QRect, rect);
        QFETCH(QString, text);
        QFETCH(int, fontHeight);
        QFETCH(QString, style);
        QFETCH(QColor, color);
        QFETCH(bool, transparent);
        auto* widget = Native(form_)->findChild<QWidget*>(name);
        QVERIFY(widget);
        QCOMPARE(QString::fromStdString(LayerComponent<TControl>(name)->ClassName()), className);
        QCOMPARE(widget->parentWidget()->objectName(), parent);

        const int measured = QFontMetrics(Native(form_)->font()).height();
        const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
        // The window font follows the density; its measured height then scales the layout.
        QCOMPARE(Native(form_)->font().pixelSize(), (12 * dpi + 48) / 96);
        const QRect expected(
            Scaled(rect.left(), measured), Scaled(rect.top(), measured),
            Scaled(rect.left() + rect.width(), measured) - Scaled(rect.left(), measured),
            Scaled(rect.top() + rect.height(), measured) - Scaled(rect.top(), measured));
        if (className == u"TImage") {
            QCOMPARE(widget->geometry(), QRect(expected.topLeft(), QSize(Scaled(636, measured),
                                                                         Scaled(318, measured))));
        } else if (className == u"TLabel") {
            QCOMPARE(widget->pos(), expected.topLeft());
            const QFontMetrics metrics(widget->font());
            QCOMPARE(widget->height(), metrics.height());
            if (AtDesignDensity()) {
                QCOMPARE(widget->size(), rect.size());
            }
        } else {
            QCOMPARE(widget->geometry(), expected);
        }

        if (auto* label = qobject_cast<QtLabel*>(widget)) {
            QCOMPARE(label->text(), text);
            QCOMPARE(label->Transparent(), transparent);
            QCOMPARE(label->isEnabled(), name != u"Label1");
        } else if (auto* edit = qobject_cast<QtEdit*>(widget)) {
            QCOMPARE(edit->text(), text);
            QVERIFY(!edit->hasFrame());
            QVERIFY(LayerComponent<TEdit>(name)->OnChange);
        } else if (auto* button = qobject_cast<QtButton*>(widget)) {
            QCOMPARE(button->text(), text);
            QVERIFY(LayerComponent<TButton>(name)->OnClick);
            QVERIFY(!button->isDefault() && !button->autoDefault());
        }
        if (fontHeight > 0) {
            const QFont font = widget->font();
            QCOMPARE(QFontInfo(font).family(), QStringLiteral("AR PL UMing CN"));
            // A font of the control's own scales with the layout; the window font, which the
            // others use, follows the density itself.
            const bool ownFont = widget->property("Font").isValid();
            QCOMPARE(font.pixelSize(),
                     ownFont ? Scaled(fontHeight, measured) : Native(form_)->font().pixelSize());
            QCOMPARE(font.bold(), style.contains(u'b'));
            QCOMPARE(font.underline(), style.contains(u'u'));
            QCOMPARE(widget->palette().color(QPalette::WindowText), color);
        }
    }

    // The picture is drawn at the layout's scale, and the window keeps each label and field
    // within the room the picture leaves white for it at that scale, the result with up to ten
    // characters; eleven reach the CG arrow. The room and the white under it are those the
    // picture's own tests check at every scale (tests/art/ScaledWingTest.cpp).
    void pictureScalesWithTheControls() {
        const int measured = QFontMetrics(Native(form_)->font()).height();
        QCOMPARE(Native(form_->Image1)->pos(), QPoint(0, 0));
        QCOMPARE(Native(form_->Image1)->size(),
                 QSize(Scaled(636, measured), Scaled(318, measured)));
        QVERIFY(Native(form_->TabSheet1)->rect().contains(Native(form_->Image1)->geometry()));
        const QImage shown = Shown(Native(form_->Image1));
        QCOMPARE(shown.deviceIndependentSize().toSize(), Native(form_->Image1)->size());
        // The text height in the picture's own pixels.
        const qreal ratio = shown.devicePixelRatio();
        const int m = qRound(measured * ratio);
        if (ratio == 1) {
            // The committed bitmap pixel for pixel at 96 dpi, else the drawing at the layout's
            // scale; pictureIsDrawnAtTheDevicePixelRatio checks denser device pixels.
            const QImage expected =
                m == 12 ? Native(form_->Image1)->Picture()
                        : wingart::ToImage(wingart::DrawWing({m, 12}), wingart::WingPalette);
            QCOMPARE(shown, expected.convertToFormat(QImage::Format_RGB32));
        }
        QVERIFY2(std::any_of(std::begin(arttest::MeasuredLineHeights),
                             std::end(arttest::MeasuredLineHeights),
                             [m](const arttest::LineHeights& h) { return h.m == m; }),
                 qPrintable(QStringLiteral("no measured line heights for text height %1").arg(m)));
        // Where the window puts a control, and the room the picture leaves for it, in the
        // picture's device pixels; LabelCG's room is that of its longest result.
        const auto room = [m, this](QWidget* control) {
            return arttest::Placed(m, arttest::FindOnPicture(control->objectName()),
                                   control == Native(form_->LabelCG) ? arttest::LongestCgResult
                                                                     : 0);
        };
        // Empty when the control lies within its room, else where each stands.
        const auto outside = [&](QWidget* control) {
            const QRect at = DevicePixels(control->geometry(), ratio);
            const QRect free = room(control);
            if (free.contains(at)) {
                return QString();
            }
            return QStringLiteral("%1 at %2,%3 %4 x %5, its room %6,%7 %8 x %9")
                .arg(control->objectName())
                .arg(at.x())
                .arg(at.y())
                .arg(at.width())
                .arg(at.height())
                .arg(free.x())
                .arg(free.y())
                .arg(free.width())
                .arg(free.height());
        };
        for (QWidget* control : Native(form_->TabSheet1)->findChildren<QWidget*>()) {
            if (qobject_cast<QtLabel*>(control) || qobject_cast<QtEdit*>(control)) {
                QVERIFY2(outside(control).isEmpty(), qPrintable(outside(control)));
            }
        }
        Native(form_->Edit1)->setText(QStringLiteral("30"));
        Native(form_->Edit2)->setText(QStringLiteral("20"));
        Native(form_->Edit3)->setText(QStringLiteral("15"));
        QCOMPARE(Native(form_->LabelCG)->text(), QStringLiteral("CG=14.7"));
        QVERIFY2(outside(Native(form_->LabelCG)).isEmpty(),
                 qPrintable(outside(Native(form_->LabelCG))));
        // Left of the CG arrow there is room for ten characters of result, not eleven: the
        // eleventh reaches the arrow's shaft on the label's top row.
        Native(form_->LabelCG)->SetCaption("CG=12345.6");
        QVERIFY2(outside(Native(form_->LabelCG)).isEmpty(),
                 qPrintable(outside(Native(form_->LabelCG))));
        Native(form_->LabelCG)->SetCaption("CG=123456.7");
        const QPoint shaft(arttest::ScaleEdge(arttest::CgArrowColumn, m),
                           room(Native(form_->LabelCG)).top());
        QVERIFY(DevicePixels(Native(form_->LabelCG)->geometry(), ratio).contains(shaft));
    }

    // On a screen with two or more device pixels to each pixel of the layout (Wayland's scaled
    // outputs), the picture is drawn at the device's resolution, not enlarged.
    void pictureIsDrawnAtTheDevicePixelRatio() {
        const qreal ratio = Native(form_->Image1)->devicePixelRatioF();
        if (ratio == 1) {
            QSKIP("one device pixel to each pixel of the layout here");
        }
        const int measured = QFontMetrics(Native(form_)->font()).height();
        const int deviceScale = qRound(measured * ratio);
        QImage expected =
            wingart::ToImage(wingart::DrawWing({deviceScale, 12}), wingart::WingPalette)
                .convertToFormat(QImage::Format_RGB32);
        expected.setDevicePixelRatio(ratio);
        QCOMPARE(Shown(Native(form_->Image1)), expected);
    }

    // Where the picture does not reach, the page shows the window's button-face colour, not a
    // shade of the style's own.
    void pageShowsTheWindowColourAroundThePicture() {
        // As the screen shows it: the page drawn inside its page control.
        const QImage control = Shown(Native(form_->PageControl1));
        const QRect page = DeviceRect(
            QRect(Native(form_->TabSheet1)->mapTo(Native(form_->PageControl1), QPoint(0, 0)),
                  Native(form_->TabSheet1)->size()),
            control);
        const QRect picture = DeviceRect(
            Native(form_->Image1)
                ->geometry()
                .translated(
                    Native(form_->TabSheet1)->mapTo(Native(form_->PageControl1), QPoint(0, 0))),
            control);
        const QRgb face = Native(form_)->palette().color(QPalette::Window).rgb();
        QVERIFY(page.width() > picture.width() || page.height() > picture.height());
        for (int y = page.top(); y <= page.bottom(); ++y) {
            for (int x = page.left(); x <= page.right(); ++x) {
                if (!picture.contains(x, y) && control.pixel(x, y) != face) {
                    QFAIL(qPrintable(QStringLiteral("(%1, %2) is %3")
                                         .arg(x - page.left())
                                         .arg(y - page.top())
                                         .arg(QColor(control.pixel(x, y)).name())));
                }
            }
        }
    }

    // The face's hand-tuned bitmaps serve sizes of 11 to 16 pixels, drawn in two levels; larger
    // text is drawn smooth from the outlines.
    void textIsSharpAtEverySize() {
        for (QtLabel* label : {Native(form_->Label3), Native(form_->Label9)}) {
            const QImage image = Shown(label);
            const qreal pixels = label->font().pixelSize() * image.devicePixelRatio();
            const bool bitmaps = pixels >= 11 && pixels <= 16;
            QSet<QRgb> colours;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    colours.insert(image.pixel(x, y));
                }
            }
            // On the white picture a blue label shows only white and blue, or smooth shades.
            QCOMPARE(colours.size() == 2, bitmaps);
        }
    }

    // A field looks like a number written on the drawing: no frame, no inner margin, the text
    // from the top-left corner.
    void fieldsDrawTheirTextFromTheCorner() {
        const QImage image = Native(form_->Edit1)->grab().toImage();
        const QRgb background = Native(form_->Edit1)->palette().color(QPalette::Base).rgb();
        int left = image.width();
        int top = image.height();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != background) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                }
            }
        }
        QVERIFY2(left <= 1, qPrintable(QString::number(left))); // the glyph's own bearing only
        QVERIFY2(top <= 2, qPrintable(QString::number(top)));
    }

    // The layout is fixed data: a right-to-left language (or the toolkit's -reverse) must not
    // mirror the window or turn "R=" into "=R".
    void rightToLeftLanguageLeavesTheWindowAsDrawn() {
        const QImage leftToRight = Shown(Native(form_));
        QApplication::setLayoutDirection(Qt::RightToLeft);
        TForm1 mirrored;
        mirrored.Show();
        QVERIFY(QTest::qWaitForWindowExposed(Native(&mirrored)));
        const QImage shown = Shown(Native(&mirrored));
        QApplication::setLayoutDirection(Qt::LeftToRight);
        for (const char* name : {"Label5", "Edit1", "PageControl1", "Button1"}) {
            QCOMPARE(Native(&mirrored)->findChild<QWidget*>(name)->geometry(),
                     Native(form_)->findChild<QWidget*>(name)->geometry());
        }
        QCOMPARE(shown, leftToRight);
    }

    // The frame is fixed, but a window system may maximise it all the same (Qt's own title bar
    // on Wayland offers it). The window then takes the size it is given, the page where it was on
    // the window colour, and restoring gives back its one size.
    void maximisedWindowKeepsThePageInPlace() {
        QWidget* window = Native(form_);
        const QSize size = window->size();
        const QImage before = Shown(window);
        window->windowHandle()->setWindowStates(Qt::WindowMaximized);
        QTRY_VERIFY(window->isMaximized()); // as the window system reports it
        QTRY_VERIFY(window->width() > size.width() && window->height() > size.height());
        const QImage maximised = Shown(window);
        QCOMPARE(maximised.copy(before.rect()), before);
        const QRgb face = window->palette().color(QPalette::Window).rgb();
        QCOMPARE(maximised.pixel(before.width(), before.height() / 2), face);
        QCOMPARE(maximised.pixel(maximised.width() - 1, maximised.height() - 1), face);

        window->windowHandle()->setWindowStates(Qt::WindowNoState);
        QTRY_VERIFY(!window->isMaximized());
        QTRY_COMPARE(window->size(), size);
        QCOMPARE(window->minimumSize(), size);
        QCOMPARE(window->maximumSize(), size);
        QCOMPARE(Shown(window), before);
    }

    void windowSettings() {
        const int measured = QFontMetrics(Native(form_)->font()).height();
        QCOMPARE(Native(form_)->windowTitle(), QStringLiteral("重心计算工具"));
        QCOMPARE(Native(form_)->size(), QSize(Scaled(668, measured), Scaled(408, measured)));
        QCOMPARE(Native(form_)->minimumSize(),
                 Native(form_)->maximumSize());              // no resizing by dragging
        if (QGuiApplication::platformName() != u"wayland") { // there the compositor places it
            QCOMPARE(Native(form_)->pos(), QPoint(221, 335));
        }
        QCOMPARE(Native(form_)->palette().color(QPalette::Window),
                 QApplication::palette().color(QPalette::Window));
        QCOMPARE(Native(form_->Edit1)->accessibleName(), QStringLiteral("中心长度 R="));
        QCOMPARE(Native(form_->Edit2)->accessibleName(), QStringLiteral("后掠长度 S="));
        QCOMPARE(Native(form_->Edit3)->accessibleName(), QStringLiteral("翼尖长度 T="));
        QCOMPARE(Native(form_->PageControl1)->tabText(0), QStringLiteral("后掠飞翼"));
        QVERIFY(!Native(form_)->windowIcon().isNull());
        QCOMPARE(Native(form_)->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
        // The 64-pixel size is made at start-up from the 32-pixel one; it must be the desktop's
        // 64-pixel icon to the pixel.
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(icon.availableSizes().contains(QSize(64, 64)));
        QCOMPARE(
            icon.pixmap(QSize(64, 64), 1.0).toImage().convertToFormat(QImage::Format_ARGB32),
            QImage(QStringLiteral(WINGCG_DESKTOP_ICON_64)).convertToFormat(QImage::Format_ARGB32));
    }
};

WINGCG_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
