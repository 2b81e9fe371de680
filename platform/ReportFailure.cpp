// SPDX-License-Identifier: MIT
// The one way a failure that escaped an event handler reaches the application's report.
#include "platform/Application.h"
#include "platform/Dispatch.h"

void ReportCurrentFailure(TObject* sender) noexcept {
    if (!Application) {
        return;
    }
    try {
        Application->ReportFailure(sender, std::current_exception());
    } catch (...) {
        // The report itself failed (no memory for the box's text, say). The failure is dropped
        // so that the event loop goes on: reporting must never be what ends the program.
    }
}
