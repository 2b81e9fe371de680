// SPDX-License-Identifier: MIT
// The toolkit's floor for start-up measurements: the least a Qt Widgets window set up the way the
// tool sets itself up can cost. Same environment before QApplication, same substitute for "宋体",
// same application font (12 pixels at 96 dpi, following the screen's density, unantialiased where
// the face has bitmaps), same client size at that density. By default it shows one label of
// Chinese text in that face, because the first text a window draws starts the font database, which
// every window with text pays; `--empty` leaves the label out to show what that costs.

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    bool empty = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--empty") == 0) {
            empty = true;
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
    if (!empty) {
        auto* label = new QLabel(QStringLiteral("中心长度 R="), &window);
        label->move(16, 16);
        label->adjustSize();
    }
    window.show();
    return QApplication::exec();
}
