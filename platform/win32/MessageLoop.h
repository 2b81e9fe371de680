// SPDX-License-Identifier: MIT
// The message loop's rule for a receive that fails.
//
// GetMessageW fails (-1) when a message cannot be received, such as a text too large for the
// system to copy in from another process; the next call works again, so a failure is passed
// over. Only a loop that fails time after time, with nothing received in between, gives up.
#pragma once

#include <windows.h>

enum class LoopEnd {
    Quit,          // WM_QUIT came
    ReceiveFailed, // kFailedReceivesToGiveUp receives in a row failed
};

constexpr int kFailedReceivesToGiveUp = 100;

// receive(MSG&) answers as GetMessageW does; handle(const MSG&) handles what came.
template <class Receive, class Handle> LoopEnd RunMessageLoop(Receive receive, Handle handle) {
    MSG message{};
    int failures = 0;
    for (;;) {
        const BOOL got = receive(message);
        if (got == 0) {
            return LoopEnd::Quit;
        }
        if (got == -1) {
            if (++failures == kFailedReceivesToGiveUp) {
                return LoopEnd::ReceiveFailed;
            }
            continue;
        }
        failures = 0;
        handle(message);
    }
}
