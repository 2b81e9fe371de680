// SPDX-License-Identifier: MIT
// The toolkit's floor for start-up measurements: the least a Qt Widgets window set up the way the
// tool sets itself up can cost. Same environment before QApplication, same substitute for "宋体",
// same application font (12 pixels at 96 dpi, following the screen's density, unantialiased where
// the face has bitmaps), same client size at that density. By default it shows one label of
// Chinese text in that face, because the first text a window draws starts the font database, which
// every window with text pays; `--empty` leaves the label out to show what that costs.
// `--parts` shows the tool's window made of stock widgets the plain way instead: its title, a tab
// control with its page, the committed picture in a label, the nine texts in their fonts, three
// fields and the exit button, where the layout puts them. It is what those parts cost the toolkit
// before any program of ours runs.

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QTabWidget>
#include <QWidget>

#include <cstring>

namespace {

// The tool's window in stock widgets; rect scales a rectangle of the layout to the screen.
template <class Scale> void AddParts(QWidget* window, const QFont& font, Scale rect) {
    window->setWindowTitle(QStringLiteral("重心计算工具"));
    auto* pages = new QTabWidget(window);
    pages->setGeometry(rect(8, 8, 649, 353));
    auto* page = new QWidget;
    pages->addTab(page, QStringLiteral("后掠飞翼"));

    // Read as the tool reads it: as a BMP, without asking the image format plugins.
    QImageReader reader(QStringLiteral(WINGCG_WING_BMP), "bmp");
    reader.setAutoDetectImageFormat(false);
    auto* picture = new QLabel(page);
    picture->setPixmap(QPixmap::fromImage(reader.read()));
    picture->setGeometry(rect(0, 0, 636, 318));

    QPalette bluePalette = page->palette();
    bluePalette.setColor(QPalette::WindowText, Qt::blue);
    const struct {
        const char16_t* text;
        int x, y, width;
    } texts[] = {{u"中心长度", 352, 120, 48}, {u"后掠长度", 544, 88, 48},  {u"R=", 336, 136, 12},
                 {u"S=", 536, 104, 12},       {u"翼尖长度", 536, 240, 48}, {u"T=", 528, 256, 12},
                 {u"推荐重心", 224, 96, 48},  {u"CG=?", 216, 112, 24}};
    for (const auto& text : texts) {
        auto* label = new QLabel(QString::fromUtf16(text.text), page);
        label->setPalette(bluePalette);
        label->setGeometry(rect(text.x, text.y, text.width, 12));
    }
    QFont bold = font;
    bold.setPixelSize(font.pixelSize() * 14 / 12);
    bold.setBold(true);
    auto* unit = new QLabel(QStringLiteral("图中单位为厘米(cm)"), page);
    unit->setFont(bold);
    unit->setPalette(bluePalette);
    unit->setGeometry(rect(24, 24, 137, 14));

    QFont underlined = font;
    underlined.setUnderline(true);
    for (const QRect& place :
         {rect(352, 136, 41, 17), rect(552, 104, 41, 17), rect(544, 256, 41, 17)}) {
        auto* field = new QLineEdit(QStringLiteral("0"), page);
        field->setFont(underlined);
        field->setFrame(false);
        field->setGeometry(place);
    }

    auto* email = new QLabel(
        QStringLiteral("EMAIL: maintainers@users.noreply.c-seed-115a424b.example"), window);
    email->setEnabled(false);
    email->setGeometry(rect(32, 376, 132, 12));
    auto* exit = new QPushButton(QStringLiteral("退出(&X)"), window);
    exit->setGeometry(rect(568, 368, 75, 25));
}

} // namespace

int main(int argc, char** argv) {
    bool empty = false;
    bool parts = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--empty") == 0) {
            empty = true;
        } else if (std::strcmp(argv[i], "--parts") == 0) {
            parts = true;
        }
    }

    // Qt's own scaling must be off before QApplication exists, as in the tool.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");

    QApplication app(argc, argv);

    // Before the first widget: widgets made earlier keep the old font.
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN"));
    const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
    const int pixels = (12 * dpi + 48) / 96;
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(pixels);
    font.setStyleStrategy(pixels >= 11 && pixels <= 16 ? QFont::NoAntialias
                                                       : QFont::PreferAntialias);
    QApplication::setFont(font);
    // The tool's client area at this density: 668 x 408 scaled by the font's height over 12.
    const int height = QFontMetrics(font).height();

    QWidget window;
    window.setWindowTitle(QStringLiteral("wingcg floor"));
    window.setFixedSize((668 * height + 6) / 12, (408 * height + 6) / 12);
    if (parts) {
        AddParts(&window, font, [height](int x, int y, int width, int h) {
            const auto scale = [height](int v) { return (v * height + 6) / 12; };
            return QRect(scale(x), scale(y), scale(width), scale(h));
        });
    } else if (!empty) {
        auto* label = new QLabel(QStringLiteral("中心长度 R="), &window);
        label->move(16, 16);
        label->adjustSize();
    }
    window.show();
    return QApplication::exec();
}
