// SPDX-License-Identifier: MIT
// How components call the program's event handlers, the same on every back end.
//
// A handler is any callable taking the component that raised the event (the sender). Handlers
// may throw; a failure must never unwind through the toolkit's or the system's own frames, so
// every component runs its handlers through Dispatch, which hands whatever escapes to the
// application's failure report and lets the event loop go on. Each back end's Dispatch.h says
// what a TObject is, then includes this.
#pragma once

#include <exception>
#include <functional>

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Reports the failure in flight (std::current_exception) with the sender; defined with the
// application object.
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
