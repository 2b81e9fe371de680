// SPDX-License-Identifier: MIT
// The failure family that every layer of the program throws and reports.
//
// A failure carries one message, a byte string in UTF-8, which the error box shows. The root
// Exception and the processor-style faults (EExternal, EMathError, EZeroDivide) belong to the
// calculation, which throws EZeroDivide without knowing about windows; they are used here by
// their plain names. This file adds the window layer's own: EAbort, the silent abort that the
// report drops, and EResNotFound, thrown when a stored resource such as a form's layout is
// missing.
#pragma once

#include "calc/Errors.h"

#include <string>

using wingcg::EExternal;
using wingcg::EMathError;
using wingcg::Exception;
using wingcg::EZeroDivide;

class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
    using Exception::Exception;
};

class EResNotFound : public Exception {
public:
    // The name is the resource's name as the caller asked for it, e.g. a form's class name.
    static EResNotFound ForResource(const std::string& name) {
        return EResNotFound("Resource " + name + " not found");
    }
    using Exception::Exception;
};
