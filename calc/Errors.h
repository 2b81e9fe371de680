// SPDX-License-Identifier: MIT
// The failures the calculation reports when it is called in its throwing form, in plain C++.
//
// A failure carries one message, a byte string in UTF-8 meant for the user. Exception is the root
// of the family; EExternal and its descendants stand for faults a processor would report, and
// EZeroDivide is the one the calculation raises: its chords add up to zero. The window layer
// derives its own failures from the same Exception, so one handler catches them all.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace wingcg {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}

    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

class EExternal : public Exception {
public:
    using Exception::Exception;
};

class EMathError : public EExternal {
public:
    using EExternal::EExternal;
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};

} // namespace wingcg
