// SPDX-License-Identifier: MIT
#include "platform/win32/Application.h"

#include "platform/AppText.h"
#include "platform/FailureReport.h"
#include "platform/win32/Accessibility.h"
#include "platform/win32/Control.h"
#include "platform/win32/Form.h"
#include "platform/win32/ScreenDensity.h"
#include "platform/win32/Text.h"

#include <commctrl.h>

TApplication* Application = nullptr;

namespace {

constexpr wchar_t kApplicationClass[] = L"TApplication";
// Asks the application's window to hand the activation on to the main form.
constexpr UINT kActivateMainForm = WM_APP + 1;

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

TApplication::TApplication(int, char*[])
    : title_(DefaultApplicationTitle(ExecutablePath(), '\\', SystemLowerCase)) {
    Application = this;
    RequestPerMonitorDensity();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    CreateHandle();
    TForm::SetOwnerOfNewForms(handle_);
}

TApplication::~TApplication() {
    forms_.DestroyAll();
    if (handle_) {
        TForm::SetOwnerOfNewForms(nullptr);
        DestroyWindow(handle_);
    }
    EndAccessibility();
    Application = nullptr;
}

void TApplication::CreateHandle() {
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

void TApplication::Adopt(TForm* form) {
    if (forms_.Adopt(form)) {
        // Closing the main form ends the program; minimising it minimises the application.
        form->SetCloseAction([this] { Terminate(); });
        form->SetMinimizeAction([this] { Minimize(); });
    }
}

LRESULT CALLBACK TApplication::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* application = reinterpret_cast<TApplication*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!application || application->handle_ != window) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return Guarded<LRESULT>(application, 0,
                            [&] { return application->HandleMessage(message, wParam, lParam); });
}

LRESULT TApplication::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        // Closing the taskbar entry closes the main form, as its exit button does.
        if (forms_.Main()) {
            forms_.Main()->Close();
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
        if (LOWORD(wParam) != WA_INACTIVE && !minimized_ && forms_.Main()) {
            PostMessageW(handle_, kActivateMainForm, 0, 0);
        }
        break;
    case kActivateMainForm:
        if (forms_.Main() && GetActiveWindow() == handle_ &&
            IsWindowVisible(forms_.Main()->Handle()) && IsWindowEnabled(forms_.Main()->Handle())) {
            SetActiveWindow(forms_.Main()->Handle());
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

void TApplication::ShowMainForm(int command) {
    const HWND main = forms_.Main()->Handle();
    // The first ShowWindow of a process may be replaced by the start-up's own show command;
    // a second call always does as asked.
    ShowWindow(main, command);
    const bool maximised = command == SW_SHOWMAXIMIZED;
    if (!IsWindowVisible(main) || IsIconic(main) || (IsZoomed(main) != maximised)) {
        ShowWindow(main, command);
    }
    SetForegroundWindow(main);
}

void TApplication::Run() {
    if (!forms_.Main()) {
        return;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    const int command =
        (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL;
    // The application's window is the taskbar entry; at zero size nothing of it shows.
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    if (command == SW_SHOWMINNOACTIVE) {
        minimized_ = true;
        ShowWindow(handle_, SW_SHOWMINNOACTIVE);
        if (!IsIconic(handle_)) {
            ShowWindow(handle_, SW_SHOWMINNOACTIVE);
        }
    } else {
        ShowMainForm(command == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    }

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (Guarded<bool>(this, false, [&] { return PreTranslate(message); })) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool TApplication::PreTranslate(const MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) {
        return false;
    }
    TForm* form = TForm::OfWindow(message.hwnd);
    return form && form->PreTranslate(message);
}

void TApplication::Terminate() {
    PostQuitMessage(0);
}

void TApplication::Minimize() {
    if (!forms_.Main()) {
        return;
    }
    minimized_ = true;
    ShowWindow(forms_.Main()->Handle(), SW_HIDE);
    ShowWindow(handle_, SW_MINIMIZE);
}

void TApplication::Restore() {
    minimized_ = false;
    if (IsIconic(handle_)) {
        ShowWindow(handle_, SW_RESTORE);
    }
    if (forms_.Main()) {
        ShowWindow(forms_.Main()->Handle(), SW_SHOW);
        SetForegroundWindow(forms_.Main()->Handle());
    }
}

void TApplication::ReportFailure(TObject* sender, std::exception_ptr failure) {
    ReleaseCapture();
    if (!DisposeWithoutBox(failure, sender, OnException)) {
        ShowErrorBox(failure);
    }
}

void TApplication::ShowErrorBox(std::exception_ptr failure) {
    const std::wstring text = WideFromUtf8(FailureBoxText(failure));
    const std::wstring caption = WideFromUtf8(title_);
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
