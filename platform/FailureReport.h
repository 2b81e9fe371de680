// SPDX-License-Identifier: MIT
// What the application does with a failure that escaped an event handler, the same on every
// back end: a silent abort (EAbort) is dropped, since that is how a handler cancels without
// telling the user anything; an Exception goes to the application's OnException when one is
// assigned; everything else is for the error box.
#pragma once

#include "platform/Exceptions.h"

#include <exception>
#include <functional>

// True when the failure has been dealt with; false when the caller is to show the error box.
template <class TSender>
bool DisposeWithoutBox(std::exception_ptr failure, TSender* sender,
                       const std::function<void(TSender*, const Exception&)>& onException) {
    try {
        std::rethrow_exception(failure);
    } catch (const EAbort&) {
        return true;
    } catch (const Exception& e) {
        if (onException) {
            onException(sender, e);
            return true;
        }
    } catch (...) {
        // Any other failure is shown, as is an Exception that nobody else receives.
    }
    return false;
}
