// SPDX-License-Identifier: MIT
// Compiled with only the project's own folders on the include path, like ui/Unit1.cpp beside it:
// the layer's declarations need no toolkit's header, neither Qt's nor windows.h.
#include "platform/Application.h"
#include "platform/Components.h"
#include "platform/Peers.h"
