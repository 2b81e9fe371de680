// SPDX-License-Identifier: MIT
// The component classes of the window layer, for units that declare forms.
#pragma once

#include "platform/win32/Button.h"
#include "platform/win32/Edit.h"
#include "platform/win32/Form.h"
#include "platform/win32/Image.h"
#include "platform/win32/Label.h"
#include "platform/win32/PageControl.h"
