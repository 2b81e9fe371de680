// SPDX-License-Identifier: MIT
// A program built wrong on purpose, never run: it imports from shcore.dll, from an API set and
// a function that Windows 7 lacks, is a console program and asks for Windows 8's loader. The
// import check must name each of these faults (test_check_imports.py).
#include <windows.h>

#include <shellscalingapi.h>

int main() {
    UINT x = 0;
    UINT y = 0;
    GetDpiForMonitor(MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY), MDT_EFFECTIVE_DPI, &x,
                     &y);
    LONG value = 0;
    LONG compare = 1;
    WaitOnAddress(&value, &compare, sizeof value, 0);
    return static_cast<int>(GetDpiForWindow(nullptr) + x + y);
}
