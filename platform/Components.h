// SPDX-License-Identifier: MIT
// The component classes of the window layer, for units that declare forms: TForm, TLabel,
// TEdit, TButton, TImage, TPageControl and TTabSheet, with TObject, TNotifyEvent and
// WINGCG_COMPONENT. The same declarations on every back end; none needs a toolkit's header.
#pragma once

#include "platform/Button.h"
#include "platform/Classes.h"
#include "platform/Edit.h"
#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/PageControl.h"
