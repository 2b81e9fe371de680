// The main window as the user meets it: its stored layout, the live result, the error box, the
// keyboard, and the layout on a denser screen.
#include "tests/support/ModalWatcher.h"
#include "tests/support/TestMain.h"
#include "ui/Unit1.h"

#include <QClipboard>
#include <QScreen>

namespace {

// The scale the form applies: the measured height of "0" in the window font over 12.
int Scaled(int value, int measured) {
    const long long product = static_cast<long long>(value) * measured;
    return static_cast<int>((product + (product >= 0 ? 6 : -6)) / 12);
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

private slots:
    void init() {
        watcher_ = std::make_unique<ModalWatcher>();
        expectedBoxes_ = 0;
        changes_ = 0;
        form_ = new TForm1(Application);
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_));
    }

    void cleanup() {
        QCOMPARE(watcher_->boxes.size(), expectedBoxes_);
        delete form_;
        form_ = nullptr;
        watcher_.reset();
    }

    void startsEmptyWithFocusOnTheTab() {
        QCOMPARE(form_->Edit1->text(), QStringLiteral("0"));
        QCOMPARE(form_->Edit2->text(), QStringLiteral("0"));
        QCOMPARE(form_->Edit3->text(), QStringLiteral("0"));
        QCOMPARE(form_->LabelCG->text(), QStringLiteral("CG=?"));
        QVERIFY(form_->PageControl1->hasFocus());
        QCOMPARE(form_->PageControl1->currentWidget(), form_->TabSheet1);
        QCOMPARE(form_->PageControl1->count(), 1);
    }

    void typingShowsEveryIntermediateResult() {
        CountChanges();
        QTest::keyClick(Focused(), Qt::Key_Tab);
        QCOMPARE(Focused(), form_->Edit1);
        const struct {
            TEdit* field;
            char key;
            const char* caption;
        } steps[] = {
            {form_->Edit1, '3', "CG=?"},    {form_->Edit1, '0', "CG=?"},
            {form_->Edit2, '2', "CG=?"},    {form_->Edit2, '0', "CG=?"},
            {form_->Edit3, '1', "CG=11.9"}, // 30, 20, 1
            {form_->Edit3, '5', "CG=14.7"}, // 30, 20, 15
        };
        int typed = 0;
        for (const auto& step : steps) {
            if (Focused() != step.field) {
                QTest::keyClick(Focused(), Qt::Key_Tab); // selects the whole "0"
                QCOMPARE(Focused(), step.field);
            }
            QTest::keyClick(step.field, step.key);
            QCOMPARE(changes_, ++typed);
            QCOMPARE(form_->LabelCG->text(), QString::fromLatin1(step.caption));
        }
        QCOMPARE(form_->Edit1->text(), QStringLiteral("30"));
        QCOMPARE(form_->Edit2->text(), QStringLiteral("20"));
        QCOMPARE(form_->Edit3->text(), QStringLiteral("15"));
        QCOMPARE(form_->LabelCG->geometry(), QRect(216, 112, 42, 12));
    }

    void emptyingAnyFieldShowsQuestionMark_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("R") << "Edit1";
        QTest::newRow("S") << "Edit2";
        QTest::newRow("T") << "Edit3";
    }

    void emptyingAnyFieldShowsQuestionMark() {
        QFETCH(QString, field);
        form_->Edit1->setText(QStringLiteral("30"));
        form_->Edit2->setText(QStringLiteral("20"));
        form_->Edit3->setText(QStringLiteral("15"));
        QCOMPARE(form_->LabelCG->text(), QStringLiteral("CG=14.7"));
        auto* edit = form_->findChild<TEdit*>(field);
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QString());
        QCOMPARE(form_->LabelCG->text(), QStringLiteral("CG=?"));
        QCOMPARE(form_->LabelCG->size(), QSize(24, 12));
    }

    void pasteOverSelectionRunsTheHandlerOnce() {
        form_->Edit2->setText(QStringLiteral("20"));
        form_->Edit3->setText(QStringLiteral("15"));
        CountChanges();
        QGuiApplication::clipboard()->setText(QStringLiteral("30"));
        form_->Edit1->setFocus(Qt::TabFocusReason);
        QCOMPARE(form_->Edit1->selectedText(), QStringLiteral("0"));
        QTest::keyClick(form_->Edit1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form_->Edit1->text(), QStringLiteral("30"));
        QCOMPARE(changes_, 1);
        QCOMPARE(form_->LabelCG->text(), QStringLiteral("CG=14.7"));
    }

    void divisionByZeroShowsOneBoxAndKeepsTheResult() {
        form_->Edit1->setText(QStringLiteral("1"));
        form_->Edit2->setText(QStringLiteral("5"));
        form_->Edit3->setText(QStringLiteral("2"));
        QCOMPARE(form_->LabelCG->text(), QStringLiteral("CG=3.2"));

        QGuiApplication::clipboard()->setText(QStringLiteral("-1"));
        form_->Edit3->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form_->Edit3, Qt::Key_V, Qt::ControlModifier);

        expectedBoxes_ = 1;
        QCOMPARE(watcher_->boxes.size(), expectedBoxes_);
        const auto& box = watcher_->boxes.front();
        QCOMPARE(box.title, QString::fromStdString(Application->Title()));
        QCOMPARE(box.text, QStringLiteral("Floating point division by zero."));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(form_->Edit3->text(), QStringLiteral("-1"));
        QCOMPARE(form_->LabelCG->text(), QStringLiteral("CG=3.2"));

        // The next change computes afresh from all three fields.
        form_->Edit3->selectAll();
        QTest::keyClicks(form_->Edit3, QStringLiteral("15"));
        QCOMPARE(form_->LabelCG->text(), QStringLiteral("CG=5.7"));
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
        QTest::newRow("X in a field is text") << "Edit1" << int(Qt::Key_X) << none << false << "x";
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
        auto* target = form_->findChild<QWidget*>(focus);
        target->setFocus(Qt::MouseFocusReason); // a click leaves the text unselected
        if (auto* edit = qobject_cast<TEdit*>(target)) {
            edit->setCursorPosition(0);
        }
        QTest::keyClick(Focused(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (key == Qt::Key_X && modifiers == Qt::NoModifier && focus == u"Edit1") {
            QCOMPARE(form_->Edit1->text(), QStringLiteral("x0"));
        } else {
            QCOMPARE(form_->Edit1->text(), edit1Text);
        }
        QTRY_COMPARE(!form_->isVisible(), closes);
    }

    void tabCyclesThroughTheControls() {
        const std::vector<QWidget*> forward = {form_->Edit1, form_->Edit2, form_->Edit3,
                                               form_->Button1, form_->PageControl1};
        for (QWidget* expected : forward) {
            QTest::keyClick(Focused(), Qt::Key_Tab);
            QVERIFY2(expected->hasFocus(), qPrintable(expected->objectName()));
            if (auto* edit = qobject_cast<TEdit*>(expected)) {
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
        const QColor blue(0, 0, 255);
        const QColor text = QApplication::palette().color(QPalette::WindowText);
        const auto row = [](const char* name, const char* cls, const char* parent, QRect r,
                            const QString& caption, int height, const char* style, QColor color,
                            bool transparent) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(cls)
                                << QString::fromLatin1(parent) << r << caption << height
                                << QString::fromLatin1(style) << color << transparent;
        };
        // Label1 is as wide as its caption, which carries this project's contact address.
        row("Label1", "TLabel", "Form1", {32, 376, 336, 12},
            "EMAIL: maintainers@users.noreply.c-seed-115a424b.example", 12, "", text, false);
        row("PageControl1", "TPageControl", "Form1", {8, 8, 649, 353}, "", 12, "", text, false);
        row("Image1", "TImage", "TabSheet1", {0, 0, 636, 318}, "", 0, "", text, false);
        row("Label3", "TLabel", "TabSheet1", {352, 120, 48, 12}, "中心长度", 12, "", blue, true);
        row("Label4", "TLabel", "TabSheet1", {544, 88, 48, 12}, "后掠长度", 12, "", blue, true);
        row("Label5", "TLabel", "TabSheet1", {336, 136, 12, 12}, "R=", 12, "", blue, true);
        row("Label6", "TLabel", "TabSheet1", {536, 104, 12, 12}, "S=", 12, "", blue, true);
        row("Label7", "TLabel", "TabSheet1", {536, 240, 48, 12}, "翼尖长度", 12, "", blue, true);
        row("Label8", "TLabel", "TabSheet1", {528, 256, 12, 12}, "T=", 12, "", blue, true);
        row("Label2", "TLabel", "TabSheet1", {224, 96, 48, 12}, "推荐重心", 12, "", blue, true);
        row("LabelCG", "TLabel", "TabSheet1", {216, 112, 24, 12}, "CG=?", 12, "", blue, true);
        row("Label9", "TLabel", "TabSheet1", {24, 24, 137, 14}, "图中单位为厘米(cm)", 14, "b", blue,
            true);
        row("Edit1", "TEdit", "TabSheet1", {352, 136, 41, 17}, "0", 12, "u", text, false);
        row("Edit2", "TEdit", "TabSheet1", {552, 104, 41, 17}, "0", 12, "u", text, false);
        row("Edit3", "TEdit", "TabSheet1", {544, 256, 41, 17}, "0", 12, "u", text, false);
        row("Button1", "TButton", "Form1", {568, 368, 75, 25}, "退出(&X)", 12, "", text, false);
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
        auto* widget = form_->findChild<QWidget*>(name);
        QVERIFY(widget);
        QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
        QCOMPARE(widget->parentWidget()->objectName(), parent);

        const int measured = QFontMetrics(form_->font()).height();
        const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
        QCOMPARE(measured, Scaled(12, dpi * 12 / 96)); // the window font follows the density
        const QRect expected(
            Scaled(rect.left(), measured), Scaled(rect.top(), measured),
            Scaled(rect.left() + rect.width(), measured) - Scaled(rect.left(), measured),
            Scaled(rect.top() + rect.height(), measured) - Scaled(rect.top(), measured));
        if (className == u"TImage") {
            QCOMPARE(widget->geometry(), QRect(expected.topLeft(), QSize(636, 318)));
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

        if (auto* label = qobject_cast<TLabel*>(widget)) {
            QCOMPARE(label->text(), text);
            QCOMPARE(label->Transparent(), transparent);
            QCOMPARE(label->isEnabled(), name != u"Label1");
        } else if (auto* edit = qobject_cast<TEdit*>(widget)) {
            QCOMPARE(edit->text(), text);
            QVERIFY(!edit->hasFrame());
            QVERIFY(edit->OnChange);
        } else if (auto* button = qobject_cast<TButton*>(widget)) {
            QCOMPARE(button->text(), text);
            QVERIFY(button->OnClick);
            QVERIFY(!button->isDefault() && !button->autoDefault());
        }
        if (fontHeight > 0) {
            const QFont font = widget->font();
            QCOMPARE(QFontInfo(font).family(), QStringLiteral("AR PL UMing CN"));
            QCOMPARE(font.pixelSize(), Scaled(fontHeight, measured));
            QCOMPARE(font.bold(), style.contains(u'b'));
            QCOMPARE(font.underline(), style.contains(u'u'));
            QCOMPARE(widget->palette().color(QPalette::WindowText), color);
        }
    }

    void pictureLiesUnscaledUnderTheControls() {
        const QImage picture =
            form_->Image1->Picture().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(picture.size(), QSize(636, 318));
        QCOMPARE(form_->Image1->pos(), QPoint(0, 0));
        QCOMPARE(form_->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32), picture);
        if (!AtDesignDensity()) {
            QSKIP("on a denser screen the controls move off the dimension lines by design");
        }
        const auto onWhite = [&](const QRect& rect) {
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                for (int x = rect.left(); x <= rect.right(); ++x) {
                    if (picture.pixel(x, y) != qRgb(255, 255, 255)) {
                        return false;
                    }
                }
            }
            return true;
        };
        for (QWidget* control : form_->TabSheet1->findChildren<QWidget*>()) {
            if (qobject_cast<TLabel*>(control) || qobject_cast<TEdit*>(control)) {
                QVERIFY2(onWhite(control->geometry()), qPrintable(control->objectName()));
            }
        }
        // Left of the CG arrow there is room for ten characters of result.
        form_->LabelCG->SetCaption(QStringLiteral("CG=12345.6"));
        QVERIFY(onWhite(form_->LabelCG->geometry()));
        form_->LabelCG->SetCaption(QStringLiteral("CG=123456.7"));
        QVERIFY(!onWhite(form_->LabelCG->geometry()));
    }

    // A field looks like a number written on the drawing: no frame, no inner margin, the text
    // from the top-left corner.
    void fieldsDrawTheirTextFromTheCorner() {
        const QImage image = form_->Edit1->grab().toImage();
        const QRgb background = form_->Edit1->palette().color(QPalette::Base).rgb();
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

    void windowSettings() {
        const int measured = QFontMetrics(form_->font()).height();
        QCOMPARE(form_->windowTitle(), QStringLiteral("重心计算工具"));
        QCOMPARE(form_->size(), QSize(Scaled(668, measured), Scaled(408, measured)));
        QCOMPARE(form_->minimumSize(), form_->maximumSize()); // no resizing by dragging
        QCOMPARE(form_->pos(), QPoint(221, 335));
        QCOMPARE(form_->palette().color(QPalette::Window),
                 QApplication::palette().color(QPalette::Window));
        QCOMPARE(form_->Edit1->accessibleName(), QStringLiteral("中心长度 R="));
        QCOMPARE(form_->Edit2->accessibleName(), QStringLiteral("后掠长度 S="));
        QCOMPARE(form_->Edit3->accessibleName(), QStringLiteral("翼尖长度 T="));
        QCOMPARE(form_->PageControl1->tabText(0), QStringLiteral("后掠飞翼"));
        QVERIFY(!form_->windowIcon().isNull());
        QCOMPARE(form_->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    }
};

WINGCG_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
