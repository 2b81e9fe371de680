// SPDX-License-Identifier: MIT
// The window behind a form or a component, for code that drives the Win32 back end from inside
// the process, as the layer's behaviour suite does. The program itself never needs it.
#pragma once

#include "platform/Components.h"
#include "platform/win32/Control.h"
#include "platform/win32/Form.h"

#include <windows.h>

inline HWND NativeHandle(const TControl& control) {
    const auto* native = dynamic_cast<const WinControl*>(control.Peer());
    return native ? native->Handle() : nullptr;
}

inline HWND NativeHandle(const TForm& form) {
    return WinForm::Of(form).Handle();
}
