// SPDX-License-Identifier: MIT
// The application object of the window layer, for the program's entry point: TApplication, the
// global Application and RunMainForm, from the back end this platform builds on.
#pragma once

#if defined(_WIN32)
#include "platform/win32/Application.h"
#else
#include "platform/qt/Application.h"
#endif
