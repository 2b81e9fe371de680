// The failure family that every layer of the program throws and reports.
//
// A failure carries one message, a byte string in UTF-8, which the error box shows. The family
// has no Qt in it, so the calculation can throw its one failure without knowing about windows:
// Exception is the root; EAbort is the silent abort that the report drops; EExternal and its
// descendants stand for faults the processor reports (EZeroDivide for a division by zero);
// EResNotFound is thrown when a stored resource such as a form's layout is missing.
#pragma once

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}

    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
    using Exception::Exception;
};

class EExternal : public Exception {
    using Exception::Exception;
};

class EMathError : public EExternal {
    using EExternal::EExternal;
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EResNotFound : public Exception {
public:
    // The name is the resource's name as the caller asked for it, e.g. a form's class name.
    static EResNotFound ForResource(const std::string& name) {
        return EResNotFound("Resource " + name + " not found");
    }
    using Exception::Exception;
};
