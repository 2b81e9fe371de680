// SPDX-License-Identifier: MIT
// The component classes of the window layer, for units that declare forms: TForm, TLabel,
// TEdit, TButton, TImage, TPageControl and TTabSheet, with TObject, TNotifyEvent and
// WINGCG_COMPONENT, from the back end this platform builds on.
#pragma once

#if defined(_WIN32)
#include "platform/win32/Components.h"
#else
#include "platform/qt/Components.h"
#endif
