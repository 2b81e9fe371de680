// SPDX-License-Identifier: MIT
// The root of the window layer's classes, and how a component tells the program of an event.
//
// Every component, form and the application object is a TObject: made once, never copied, and
// destroyed through its base. A handler is any callable taking the component that raised the
// event (the sender).
#pragma once

#include <functional>

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
