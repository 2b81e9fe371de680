// SPDX-License-Identifier: MIT
#include "platform/qt/ProcessSetup.h"

#include "platform/qt/StartupMessages.h"

#include <QByteArray>
#include <QtGlobal>

#include <csignal>

#ifdef __GLIBC__
#include <malloc.h>
#endif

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
    // Past ten times the usual density no screen holds the window, and Qt's style would draw its
    // frames and arrows a thousand times over: a larger forced density counts as that.
    if (const int forced = qEnvironmentVariableIntValue("QT_FONT_DPI"); forced > kLargestDensity) {
        qputenv("QT_FONT_DPI", QByteArray::number(kLargestDensity));
    }
    // The form scales its stored layout itself; Qt must not scale on top.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    // Qt's Wayland client counts a window whose frame callback is 100 ms late as hidden, and a
    // hidden window leaves its size out of what it tells the compositor: on a busy machine a
    // maximised window then shows a surface of the size it had, and the compositor ends the
    // connection. Nothing here needs the check (0 turns it off), unless the user asks for it.
    if (qEnvironmentVariableIsEmpty("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT")) {
        qputenv("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT", "0");
    }
    // The platforms to try are the program's choice, so that it can say which it tried.
    AskForPlatformOrder();
    // Released in TApplication's constructor: without a display, what Qt would say
    // gives way to one line of the program's own.
    HoldStartupMessages();
}

} // namespace qtapplication
