// SPDX-License-Identifier: MIT
// TApplication: the one application object of the process.
//
// It is made in main() before anything else, from main()'s own arguments, and sets up Qt the way
// the window expects it (see ProcessSetup.h for what comes before Qt starts): "宋体" mapped to an
// installed face, the Fusion style, the title and the icon. It owns the forms it creates and
// destroys them before itself, the last made first (OwnedForms.h), runs the
// event loop, and is the one place where failures are reported: every failure that escapes an
// event handler comes to ReportFailure and, unless it is a silent abort, is shown in a modal error
// box, after which the loop goes on. A failure of the start-up is shown in the same box, with the
// same text.
//
// Without a display the program ends with one line on standard error and exit code 1 (see
// StartupMessages.h). SIGTERM, SIGINT and SIGHUP close the main form the way its exit button does
// (see TerminationSignals.h), an open error box first.
#pragma once

#include "platform/Exceptions.h"
#include "platform/FormCreation.h"
#include "platform/OwnedForms.h"
#include "platform/qt/ProcessSetup.h"

#include <QApplication>

#include <exception>
#include <functional>
#include <new>
#include <string>
#include <vector>

class TForm;

namespace qtapplication {

// Qt's application object, made once ToolkitStart has run.
class StartedApplication : private ToolkitStart, public QApplication {
protected:
    StartedApplication(int argc, char* argv[]);
};

} // namespace qtapplication

class TApplication : public qtapplication::StartedApplication {
    Q_OBJECT
public:
    // argc and argv as main() received them.
    TApplication(int argc, char* argv[]);
    ~TApplication() override;

    const std::string& Title() const { return title_; }

    // Receives reported failures in place of the error box when assigned; the program leaves it
    // unassigned.
    std::function<void(QObject* Sender, const Exception& E)> OnException;

    // Allocates the form and stores it in the reference before constructing it, so the reference
    // is valid while the form loads; on a failure the reference is null again and the failure
    // passes on. The first form created becomes the main form.
    template <class TFormClass> void CreateForm(TFormClass*& reference) {
        ConstructForm(reference);
        Adopt(reference);
    }

    TForm* MainForm() const { return forms_.Main(); }

    // Shows the main form and runs the event loop until Terminate; returns at once without one.
    void Run();
    // Asks the loop to end once the events queued before this request have been handled.
    void Terminate();

    // A failure that escaped an event handler: a silent abort is dropped; an Exception goes to
    // OnException when that is assigned; any other failure is shown in the error box.
    void ReportFailure(QObject* sender, std::exception_ptr failure);
    // Shows any failure in the modal error box, a silent abort included.
    void ShowErrorBox(std::exception_ptr failure);

    bool notify(QObject* receiver, QEvent* event) override;

    // A request from outside to end the program, such as a termination signal: open error boxes
    // are closed, then the main form is closed as its exit button closes it.
    void CloseOnRequest();

private:
    void Adopt(TForm* form);
    void CloseMainForm();

    std::string title_;
    OwnedForms<TForm> forms_;
    // Error boxes open, each with an event loop of its own nested in the one before.
    int boxesOpen_ = 0;
    bool closeRequested_ = false;
};

// The application object of the process, valid while it exists.
extern TApplication* Application;
