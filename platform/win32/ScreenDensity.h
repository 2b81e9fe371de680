// SPDX-License-Identifier: MIT
// The system's density calls that not every supported Windows has, looked up when the program
// runs, with the fallbacks older systems (and Wine) need.
#pragma once

#include <windows.h>

// Asks for per-monitor density awareness (version 2); where the system does not know it, the
// manifest's settings stay.
void RequestPerMonitorDensity();

// The system's density in dots per inch.
UINT SystemDensity();

// The density of a monitor (GetDpiForMonitor, Windows 8.1 and later), or the system's where the
// system cannot tell: what a window opening there is laid out for. Never below kLowestDensity.
UINT MonitorDensity(HMONITOR monitor);

// The density a window is shown at (GetDpiForWindow, Windows 10 1607 and later), or its
// monitor's.
UINT WindowDensity(HWND window);

// AdjustWindowRectEx at the given density.
void AdjustFrameForDensity(RECT& rect, DWORD style, DWORD exStyle, UINT dpi);
