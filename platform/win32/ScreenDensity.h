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

// AdjustWindowRectEx at the given density.
void AdjustFrameForDensity(RECT& rect, DWORD style, DWORD exStyle, UINT dpi);
