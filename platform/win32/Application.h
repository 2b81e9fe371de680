// SPDX-License-Identifier: MIT
// WinApplication: the application's native part on Windows.
//
// It is made with the application object, before any form, and sets the process up the way the
// windows expect it: per-monitor density awareness where the system has it, the common controls
// (COM waits for the first accessibility client, see Accessibility.h). Its own window, hidden
// behind a zero size, carries the title (the executable's name) and the icon, owns every form
// and error box and so stands for the program on the taskbar: minimising the main form minimises
// it, and restoring it shows the main form again; closing it closes the main form. It runs the
// message loop, where the forms see keystrokes first, and shows the error box.
#pragma once

#include "platform/Peers.h"

#include <windows.h>

#include <string>

class TApplication;
class TForm;
class WinForm;

class WinApplication : public wingcg::ApplicationPeer {
public:
    explicit WinApplication(TApplication& application);
    ~WinApplication() override;
    WinApplication(const WinApplication&) = delete;
    WinApplication& operator=(const WinApplication&) = delete;

    std::string DefaultTitle() const override { return title_; }
    void AdoptMainForm(TForm& form) override;
    // Shows the main form as the program was asked to start (normal, maximised or minimised)
    // and runs the message loop until Terminate. A message that cannot be received is passed
    // over; when receiving fails time after time, the error box says so and the process ends
    // with a non-zero code once the application is gone.
    void Run(TForm& mainForm) override;
    void Terminate() override;
    void ProcessMessages() override;
    void ReleaseInput() override;
    // Application-modal, owned by the application's window, in the middle of the monitor the
    // user is working on.
    void ShowErrorBox(const std::string& title, const std::string& text) override;

    // Hides the main form and leaves the application as its taskbar entry.
    void Minimize();
    // Shows the main form again after Minimize.
    void Restore();

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateHandle();
    bool PreTranslate(const MSG& message);
    // One message of the thread's queue, as the loop handles it: the forms see keys first.
    void Handle(const MSG& message);
    // The main form's window, or nullptr while there is none (before it is made, and once the
    // application has begun to tear the forms down).
    WinForm* MainWindow() const;
    void ShowMainForm(int command);
    // Shows the application's window, the program's entry on the taskbar.
    void ShowTaskbarEntry();

    TApplication& application_;
    TForm* main_ = nullptr; // the main form once adopted
    std::string title_;
    HWND handle_ = nullptr;
    bool minimized_ = false;
    UINT exitCode_ = 0; // what the process ends with once the application is gone, if not 0
};
