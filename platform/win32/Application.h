// SPDX-License-Identifier: MIT
// TApplication: the one application object of the process.
//
// It is made in main() before anything else and sets the process up the way the window expects
// it: per-monitor density awareness where the system has it, the common controls (COM waits
// for the first accessibility client, see Accessibility.h). Its own window, hidden behind a zero
// size, carries the title (the executable's name) and the icon, owns every form and error box and
// so stands for the program on the taskbar: minimising the main form minimises it, and restoring it
// shows the main form again. It owns the forms it creates and destroys them before itself, runs the
// message loop (where the forms see keystrokes first), and is the one place where failures are
// reported: every failure that escapes an event handler comes to ReportFailure and, unless it is a
// silent abort, is shown in a modal error box, after which the loop goes on. A failure of the
// start-up is shown in the same box.
#pragma once

#include "platform/Exceptions.h"
#include "platform/FormCreation.h"
#include "platform/OwnedForms.h"
#include "platform/win32/Dispatch.h"

#include <windows.h>

#include <exception>
#include <functional>
#include <new>
#include <string>
#include <vector>

class TForm;

class TApplication : public TObject {
public:
    TApplication(int argc, char* argv[]);
    ~TApplication() override;

    const std::string& Title() const { return title_; }
    // The application's window: owner of the forms and boxes, the taskbar entry.
    HWND Handle() const { return handle_; }

    // Receives reported failures in place of the error box when assigned; the program leaves it
    // unassigned.
    std::function<void(TObject* Sender, const Exception& E)> OnException;

    // Allocates the form and stores it in the reference before constructing it, so the reference
    // is valid while the form loads; on a failure the reference is null again and the failure
    // passes on. The first form created becomes the main form.
    template <class TFormClass> void CreateForm(TFormClass*& reference) {
        ConstructForm(reference);
        Adopt(reference);
    }

    TForm* MainForm() const { return forms_.Main(); }

    // Shows the main form as the program was asked to start (normal, maximised or minimised)
    // and runs the message loop until Terminate; returns at once without a main form.
    void Run();
    // Ends the loop once the messages queued before this request have been handled.
    void Terminate();

    // Hides the main form and leaves the application as its taskbar entry.
    void Minimize();
    // Shows the main form again after Minimize.
    void Restore();

    // A failure that escaped an event handler: a silent abort is dropped; an Exception goes to
    // OnException when that is assigned; any other failure is shown in the error box.
    void ReportFailure(TObject* sender, std::exception_ptr failure);
    // Shows any failure in the modal error box, a silent abort included.
    void ShowErrorBox(std::exception_ptr failure);

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Adopt(TForm* form);
    void CreateHandle();
    bool PreTranslate(const MSG& message);
    void ShowMainForm(int command);

    std::string title_;
    HWND handle_ = nullptr;
    OwnedForms<TForm> forms_;
    bool minimized_ = false;
};

// The application object of the process, valid while it exists.
extern TApplication* Application;
