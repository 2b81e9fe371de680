// SPDX-License-Identifier: MIT
// How the application object makes forms and runs the program, the same on every back end.
//
// A form is allocated and stored in its reference before it is constructed, so the reference is
// valid while the form loads its layout; if construction fails, the reference is null again and
// the failure passes on. The entry point's body makes the main form this way, runs the loop, and
// shows any failure of the start-up in the error box. Each back end's TApplication provides
// CreateForm (which calls ConstructForm), Run and ShowErrorBox.
#pragma once

#include <exception>
#include <new>

class TApplication;
// The application object of the process, valid while it exists.
extern TApplication* Application;

template <class TFormClass> void ConstructForm(TFormClass*& reference) {
    void* memory = ::operator new(sizeof(TFormClass));
    reference = static_cast<TFormClass*>(memory);
    try {
        new (memory) TFormClass();
    } catch (...) {
        reference = nullptr;
        ::operator delete(memory);
        throw;
    }
}

// The body of the program's entry point: makes the main form, runs the loop, and shows any
// failure of the start-up, a silent abort included, in the error box. Always returns 0.
template <class TFormClass, class TApp = TApplication>
int RunMainForm(TFormClass*& reference, TApp* application = Application) {
    try {
        application->CreateForm(reference);
        application->Run();
    } catch (...) {
        application->ShowErrorBox(std::current_exception());
    }
    return 0;
}
