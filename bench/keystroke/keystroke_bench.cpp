// SPDX-License-Identifier: MIT
// Keystroke to repainted result: one key typed into a field, the handler, the new caption of
// LabelCG, and the event processing until LabelCG has been painted again. Runs the real main
// window on the offscreen platform.
#include "platform/Application.h"
#include "platform/qt/Native.h"
#include "ui/Unit1.h"

#include <QEvent>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

class PaintCounter : public QObject {
public:
    int paints = 0;

    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

TForm1* form = nullptr;
PaintCounter* counter = nullptr;

void KeystrokeToRepaint(benchmark::State& state) {
    Native(form->Edit1)->setText(QStringLiteral("30"));
    Native(form->Edit2)->setText(QStringLiteral("20"));
    Native(form->Edit3)->setText(QStringLiteral("15"));
    Native(form->Edit3)->setFocus();
    Native(form->Edit3)->end(false);
    bool grow = true;
    for (auto _ : state) {
        const int before = counter->paints;
        // "15" and "155" give different results, so every key changes the caption.
        QTest::keyClick(Native(form->Edit3), grow ? Qt::Key_5 : Qt::Key_Backspace);
        grow = !grow;
        int rounds = 0;
        while (counter->paints == before) {
            QCoreApplication::processEvents();
            if (++rounds > 10000) {
                state.SkipWithError("LabelCG was not repainted");
                return;
            }
        }
    }
}
BENCHMARK(KeystrokeToRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    TForm1 window;
    window.Show();
    if (!QTest::qWaitForWindowExposed(Native(&window))) {
        return 1;
    }
    PaintCounter paints;
    Native(window.LabelCG)->installEventFilter(&paints);
    form = &window;
    counter = &paints;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
