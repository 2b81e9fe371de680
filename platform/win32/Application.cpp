// SPDX-License-Identifier: MIT
#include "platform/win32/Application.h"

#include "platform/AppText.h"
#include "platform/Application.h"
#include "platform/Dispatch.h"
#include "platform/Form.h"
#include "platform/win32/Accessibility.h"
#include "platform/win32/Control.h"
#include "platform/win32/Form.h"
#include "platform/win32/MessageLoop.h"
#include "platform/win32/ScreenDensity.h"
#include "platform/win32/Text.h"

#include <commctrl.h>

#include <vector>

namespace {

constexpr wchar_t kApplicationClass[] = L"TApplication";
// Asks the application's window to hand the activation on to the main form.
constexpr UINT kActivateMainForm = WM_APP + 1;
// What the program ends with when its loop gave up.
constexpr UINT kLoopFailedExitCode = 2;

std::string ExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return Utf8FromWide(path);
        }
        path.resize(path.size() * 2);
    }
}

// The monitor an error box is centred on, for the hook that sees the box appear.
HMONITOR boxMonitor = nullptr;
HHOOK boxHook = nullptr;

LRESULT CALLBACK CentreBox(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && boxHook) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        wchar_t windowClass[16] = {};
        GetClassNameW(box, windowClass, 16);
        if (lstrcmpW(windowClass, L"#32770") == 0) {
            MONITORINFO monitor{};
            monitor.cbSize = sizeof monitor;
            RECT r{};
            if (GetMonitorInfoW(boxMonitor, &monitor) && GetWindowRect(box, &r)) {
                const RECT& work = monitor.rcWork;
                const int width = r.right - r.left;
                const int height = r.bottom - r.top;
                SetWindowPos(box, nullptr, work.left + (work.right - work.left - width) / 2,
                             work.top + (work.bottom - work.top - height) / 2, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            const HHOOK hook = boxHook;
            boxHook = nullptr;
            UnhookWindowsHookEx(hook);
            return 0;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL CALLBACK DisableWindow(HWND window, LPARAM disabled) {
    if (IsWindowVisible(window) && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        reinterpret_cast<std::vector<HWND>*>(disabled)->push_back(window);
    }
    return TRUE;
}

} // namespace

std::unique_ptr<wingcg::ApplicationPeer> wingcg::CreateApplicationPeer(TApplication& application,
                                                                       int, char*[]) {
    return std::make_unique<WinApplication>(application);
}

WinApplication::WinApplication(TApplication& application)
    : application_(application),
      title_(DefaultApplicationTitle(ExecutablePath(), '\\', SystemLowerCase)) {
    RequestPerMonitorDensity();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    CreateHandle();
    WinForm::SetOwnerOfNewForms(handle_);
}

WinApplication::~WinApplication() {
    // The forms are gone by now (TApplication).
    WinForm::SetOwnerOfNewForms(nullptr);
    if (const HWND window = handle_) {
        // Its last messages go to the system's procedure: this object is half gone already.
        handle_ = nullptr;
        DestroyWindow(window);
    }
    EndAccessibility();
    if (exitCode_ != 0) {
        // The application is the last thing main() tears down; the entry point's own result
        // knows nothing of a loop that gave up.
        ExitProcess(exitCode_);
    }
}

void WinApplication::CreateHandle() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass = ProgramWindowClass(kApplicationClass, WindowProcedure);
    // The class's icons are the window's: the taskbar entry shows them without a WM_SETICON,
    // each of which would have the window system convert the icon again.
    RegisterClassExW(&windowClass);
    // In the middle of the primary work area, so that a system that draws it anyway draws it
    // somewhere sensible.
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    handle_ = CreateWindowExW(0, kApplicationClass, WideFromUtf8(title_).c_str(),
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                              (work.left + work.right) / 2, (work.top + work.bottom) / 2, 0, 0,
                              nullptr, nullptr, instance, this);
}

void WinApplication::AdoptMainForm(TForm& form) {
    // Minimising the main form minimises the application; closing it ends the program
    // (TApplication).
    main_ = &form;
    WinForm::Of(form).SetMinimizeAction([this] { Minimize(); });
}

WinForm* WinApplication::MainWindow() const {
    // The application lets go of its main form first when it tears the forms down.
    return main_ && application_.MainForm() == main_ ? &WinForm::Of(*main_) : nullptr;
}

LRESULT CALLBACK WinApplication::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* application = reinterpret_cast<WinApplication*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!application || application->handle_ != window) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return Guarded<LRESULT>(&application->application_, 0,
                            [&] { return application->HandleMessage(message, wParam, lParam); });
}

LRESULT WinApplication::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    WinForm* const main = MainWindow();
    switch (message) {
    case WM_CLOSE:
        // Closing the taskbar entry closes the main form, as its exit button does.
        if (main) {
            main->Close();
        } else {
            Terminate();
        }
        return 0;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED && minimized_) {
            Restore();
        }
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !minimized_ && main) {
            PostMessageW(handle_, kActivateMainForm, 0, 0);
        }
        break;
    case kActivateMainForm:
        if (main && GetActiveWindow() == handle_ && IsWindowVisible(main->Handle()) &&
            IsWindowEnabled(main->Handle())) {
            SetActiveWindow(main->Handle());
        }
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        if (wParam) {
            Terminate();
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

void WinApplication::ShowMainForm(int command) {
    const HWND main = MainWindow()->Handle();
    // The first ShowWindow of a process may be replaced by the start-up's own show command;
    // a second call always does as asked.
    ShowWindow(main, command);
    const bool maximised = command == SW_SHOWMAXIMIZED;
    if (!IsWindowVisible(main) || IsIconic(main) || (IsZoomed(main) != maximised)) {
        ShowWindow(main, command);
    }
    SetForegroundWindow(main);
}

void WinApplication::Run(TForm&) {
    if (!MainWindow()) {
        return;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    const int command =
        (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL;
    ShowTaskbarEntry();
    // Started minimised (2, 6 or 7): only the taskbar entry shows, active for 2 alone. Any other
    // command shows the window, normal or maximised: the program has no hidden mode (0), since a
    // copy nobody can see could be neither used nor closed, and 10 asks for what the starter
    // gave, which is this.
    if (command == SW_SHOWMINIMIZED || command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE) {
        const int minimise = command == SW_SHOWMINIMIZED ? SW_SHOWMINIMIZED : SW_SHOWMINNOACTIVE;
        minimized_ = true;
        ShowWindow(handle_, minimise);
        if (!IsIconic(handle_)) {
            ShowWindow(handle_, minimise);
        }
    } else {
        ShowMainForm(command == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    }

    const LoopEnd end =
        RunMessageLoop([](MSG& message) { return GetMessageW(&message, nullptr, 0, 0); },
                       [this](const MSG& message) { Handle(message); });
    if (end == LoopEnd::ReceiveFailed) {
        const DWORD error = GetLastError();
        exitCode_ = kLoopFailedExitCode;
        ShowErrorBox(title_,
                     "The program cannot receive its messages any more: " + SystemErrorText(error));
    }
}

void WinApplication::ShowTaskbarEntry() {
    // The application's window is the taskbar entry; at zero size nothing of it shows.
    if (!IsWindowVisible(handle_)) {
        SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    }
}

void WinApplication::Handle(const MSG& message) {
    if (Guarded<bool>(&application_, false, [&] { return PreTranslate(message); })) {
        return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void WinApplication::ProcessMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Left for the loop that runs the program, which ends on it.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        Handle(message);
    }
}

bool WinApplication::PreTranslate(const MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) {
        return false;
    }
    WinForm* const form = WinForm::OfWindow(message.hwnd);
    return form && form->PreTranslate(message);
}

void WinApplication::Terminate() {
    PostQuitMessage(0);
}

void WinApplication::Minimize() {
    WinForm* const main = MainWindow();
    if (!main) {
        return;
    }
    minimized_ = true;
    ShowWindow(main->Handle(), SW_HIDE);
    ShowWindow(handle_, SW_MINIMIZE);
}

void WinApplication::Restore() {
    minimized_ = false;
    if (IsIconic(handle_)) {
        ShowWindow(handle_, SW_RESTORE);
    }
    if (WinForm* const main = MainWindow()) {
        ShowWindow(main->Handle(), SW_SHOW);
        SetForegroundWindow(main->Handle());
    }
}

void WinApplication::ReleaseInput() {
    ReleaseCapture();
}

void WinApplication::ShowErrorBox(const std::string& title, const std::string& message) {
    const std::wstring text = WideFromUtf8(message);
    const std::wstring caption = WideFromUtf8(title);
    // A box shown before the loop runs (a failed start) is the program's only window: it gets
    // the taskbar entry, so that it can be found behind other windows.
    ShowTaskbarEntry();
    const HWND active = GetActiveWindow();
    // Application-modal: every window of the program is disabled while the box is open.
    std::vector<HWND> disabled;
    EnumThreadWindows(GetCurrentThreadId(), DisableWindow, reinterpret_cast<LPARAM>(&disabled));
    // The box opens in the middle of the monitor the user is working on.
    boxMonitor = MonitorFromWindow(active ? active : handle_, MONITOR_DEFAULTTOPRIMARY);
    boxHook = SetWindowsHookExW(WH_CBT, CentreBox, nullptr, GetCurrentThreadId());
    MessageBoxW(handle_, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
    if (boxHook) {
        UnhookWindowsHookEx(boxHook);
        boxHook = nullptr;
    }
    for (const HWND window : disabled) {
        EnableWindow(window, TRUE);
    }
    if (active && IsWindow(active) && IsWindowVisible(active)) {
        SetActiveWindow(active);
    }
}
