// SPDX-License-Identifier: MIT
// What the process sets up before Qt's application object is made, each with its reason: a closed
// standard error is no reason to die (SIGPIPE ignored); glibc keeps a fixed threshold for
// mapping large allocations (font tables read and freed at once at every start); the environment
// gives Qt no scaling of its own (the form scales its layout itself) and no density past what a
// screen can hold; the platforms Qt tries are the program's choice, so that it can say which it
// tried; and what Qt writes before the display is open is held back (StartupMessages.h). Qt is
// given only the program's name of the command line: its own options could mirror, restyle or
// move a window whose layout is fixed. Qt's environment variables still apply.
#pragma once

namespace qtapplication {

// A base of the application object, so that it runs before Qt's application object is made.
class ToolkitStart {
protected:
    ToolkitStart(int argc, char* argv[]);

    // The command line Qt is given, which it keeps referring to for its whole life.
    int count_ = 1;
    char* arguments_[2] = {nullptr, nullptr};
};

} // namespace qtapplication
