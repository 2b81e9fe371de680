// SPDX-License-Identifier: MIT
// The component classes of the window layer, for units that declare forms.
#pragma once

#include "platform/Button.h"
#include "platform/Edit.h"
#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/PageControl.h"
