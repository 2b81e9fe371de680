// SPDX-License-Identifier: MIT
// How components call the program's event handlers, and how window procedures keep failures
// inside.
//
// A handler is any callable taking the component that raised the event (the sender). Handlers
// may throw, and a C++ exception must never unwind through the system's frames between a window
// procedure and the message loop, so every window procedure runs its handling through Guarded and
// every handler call goes through Dispatch: what escapes goes to the application's failure
// report, and the loop goes on.
#pragma once

#include <exception>
#include <functional>

// The base of every component.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

#include "platform/Dispatch.h"    // needs TObject
#include "platform/FormBinding.h" // needs TObject

// Runs one message's handling; a failure is reported and the message answers fallback.
template <class Result, class Handling>
Result Guarded(TObject* sender, Result fallback, Handling&& handling) noexcept {
    try {
        return handling();
    } catch (...) {
        ReportCurrentFailure(sender);
        return fallback;
    }
}
