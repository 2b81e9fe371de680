// SPDX-License-Identifier: MIT
// TApplication: the one application object of the process, the same on every back end.
//
// It is made in main() before anything else, from main()'s own arguments; the back end sets
// itself up then (Peers.h). It carries the title, owns the forms it creates and destroys them,
// the last made first, before itself (OwnedForms.h), runs the event loop, and is the one place
// where failures are reported: every failure that escapes an event handler comes to
// ReportFailure and, unless it is a silent abort, is shown in a modal error box, after which the
// loop goes on. A failure of the start-up is shown in the same box, with the same text.
#pragma once

#include "platform/Classes.h"
#include "platform/Exceptions.h"
#include "platform/FormCreation.h"
#include "platform/OwnedForms.h"
#include "platform/Peers.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>

class TForm;

class TApplication : public TObject {
public:
    // argc and argv as main() received them.
    TApplication(int argc, char* argv[]);
    ~TApplication() override;

    const std::string& Title() const { return title_; }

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

    // Shows the main form and runs the event loop until Terminate; returns at once without one.
    void Run();
    // Asks the loop to end once the events queued before this request have been handled.
    void Terminate();

    // A failure that escaped an event handler: a silent abort is dropped; an Exception goes to
    // OnException when that is assigned; any other failure is shown in the error box.
    void ReportFailure(TObject* sender, std::exception_ptr failure);
    // Shows any failure in the modal error box, a silent abort included.
    void ShowErrorBox(std::exception_ptr failure);

    // The back end's application.
    wingcg::ApplicationPeer& Peer() const { return *peer_; }

private:
    void Adopt(TForm* form);

    std::unique_ptr<wingcg::ApplicationPeer> peer_; // made first, gone last
    std::string title_;
    OwnedForms<TForm> forms_;
};

// The application object of the process, valid while it exists.
extern TApplication* Application;
