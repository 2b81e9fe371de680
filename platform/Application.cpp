// SPDX-License-Identifier: MIT
#include "platform/Application.h"

#include "platform/AppText.h"
#include "platform/FailureReport.h"
#include "platform/Form.h"

// Passes the event loop, its end and the error box to the peer made in the constructor. Adopt ties
// the main form's closing to Terminate, and Run does nothing without that form. A reported failure
// releases input first, then is disposed of quietly or shown.
TApplication* Application = nullptr;

TApplication::TApplication(int argc, char* argv[])
    : peer_(wingcg::CreateApplicationPeer(*this, argc, argv)), title_(peer_->DefaultTitle()) {
    Application = this;
}

TApplication::~TApplication() {
    // Forms go while Application and the peer still exist, since their destruction may use both.
    forms_.DestroyAll();
    Application = nullptr;
}

void TApplication::Adopt(TForm* form) {
    if (forms_.Adopt(form)) {
        // Closing the main form ends the program.
        form->SetCloseAction([this] { Terminate(); });
        peer_->AdoptMainForm(*form);
    }
}

void TApplication::Run() {
    if (TForm* main = forms_.Main()) {
        peer_->Run(*main);
    }
}

void TApplication::Terminate() {
    peer_->Terminate();
}

void TApplication::ReportFailure(TObject* sender, std::exception_ptr failure) {
    peer_->ReleaseInput();
    if (!DisposeWithoutBox(failure, sender, OnException)) {
        ShowErrorBox(failure);
    }
}

void TApplication::ShowErrorBox(std::exception_ptr failure) {
    peer_->ShowErrorBox(title_, FailureBoxText(failure));
}
