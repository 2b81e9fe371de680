// SPDX-License-Identifier: MIT
// How components call the program's event handlers, the same on every back end.
//
// Handlers may throw; a failure must never unwind through Qt's or the system's own frames, so
// every component runs its handlers through Dispatch, which hands whatever escapes to the
// application's failure report (ReportFailure.cpp) and lets the event loop go on.
#pragma once

#include "platform/Classes.h"

#include <exception>

// Reports the failure in flight (std::current_exception) with the sender. A failure while
// reporting is dropped: reporting never ends the program.
void ReportCurrentFailure(TObject* sender) noexcept;

inline void Dispatch(TObject* sender, const TNotifyEvent& handler) noexcept {
    if (!handler) {
        return;
    }
    try {
        handler(sender);
    } catch (...) {
        ReportCurrentFailure(sender);
    }
}

// Runs one piece of native event handling; a failure is reported and fallback is answered.
template <class Result, class Handling>
Result Guarded(TObject* sender, Result fallback, Handling&& handling) noexcept {
    try {
        return handling();
    } catch (...) {
        ReportCurrentFailure(sender);
        return fallback;
    }
}
