// SPDX-License-Identifier: MIT
// QtApplication: the native part of the TApplication, Qt's application object.
//
// It is made with the TApplication, before anything else, from main()'s own arguments, and sets
// Qt up the way the window expects it (see ProcessSetup.h for what comes before Qt starts): "宋体"
// mapped to an installed face, the Fusion style, the title and the icon, the error box's button
// in the user's language. It runs the event loop and shows the error box: modal, over the active
// window, with the title and the error icon.
//
// Without a display the program ends with one line on standard error and exit code 1 (see
// StartupMessages.h). SIGTERM, SIGINT and SIGHUP close the main form the way its exit button does
// (see TerminationSignals.h), an open error box first.
#pragma once

#include "platform/Peers.h"
#include "platform/qt/ProcessSetup.h"

#include <QApplication>

#include <string>

class TApplication;

namespace qtapplication {

// Qt's application object, made once ToolkitStart has run.
class StartedApplication : private ToolkitStart, public QApplication {
protected:
    StartedApplication(int argc, char* argv[]);
};

} // namespace qtapplication

class QtApplication : public qtapplication::StartedApplication, public wingcg::ApplicationPeer {
public:
    QtApplication(TApplication& owner, int argc, char* argv[]);

    std::string DefaultTitle() const override;
    void AdoptMainForm(TForm& form) override;
    void Run(TForm& mainForm) override;
    void Terminate() override;
    void ProcessMessages() override { processEvents(); }
    void ReleaseInput() override;
    void ShowErrorBox(const std::string& title, const std::string& text) override;

    bool notify(QObject* receiver, QEvent* event) override;

    // A request from outside to end the program, such as a termination signal: open error boxes
    // are closed, then the main form is closed as its exit button closes it.
    void CloseOnRequest();

private:
    void CloseMainForm();

    TApplication& owner_;
    // Error boxes open, each with an event loop of its own nested in the one before.
    int boxesOpen_ = 0;
    bool closeRequested_ = false;
};
