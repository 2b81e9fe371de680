// SPDX-License-Identifier: MIT
// The component classes of the window layer, for units that declare forms.
#pragma once

#include "platform/qt/Button.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Form.h"
#include "platform/qt/Image.h"
#include "platform/qt/Label.h"
#include "platform/qt/PageControl.h"
