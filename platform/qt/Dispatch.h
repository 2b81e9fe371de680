// SPDX-License-Identifier: MIT
// What a component is on Qt, for the handlers' calling convention (platform/Dispatch.h): every
// component is a QObject, and the sender of an event is the component that raised it.
#pragma once

#include <QObject>

using TObject = QObject;

#include "platform/Dispatch.h"    // needs TObject
#include "platform/FormBinding.h" // needs TObject
