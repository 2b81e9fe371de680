// SPDX-License-Identifier: MIT
// The behaviour suite's hooks on the Win32 back end, run under Wine: each way in is the message,
// clipboard or accessibility call by which Windows itself, another program or a screen reader
// brings text into an edit control. The suite runs on the program's own thread, so a message sent
// to a field is handled before SendMessage returns.
#include "tests/layer/LayerHooks.h"

#include "platform/Application.h"
#include "platform/win32/Native.h"
#include "tests/support/VisibleBox.h"

#include <windows.h>

#include <oleacc.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace layerhooks {

namespace {

HWND HandleOf(const TControl& control) {
    return NativeHandle(control);
}

HWND HandleOf(const TForm& form) {
    return NativeHandle(form);
}

const wchar_t* Wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

void PutOnClipboard(HWND owner, const std::u16string& text) {
    if (!OpenClipboard(owner)) {
        return;
    }
    EmptyClipboard();
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    if (const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* target = GlobalLock(memory)) {
            std::memcpy(target, text.c_str(), bytes);
            GlobalUnlock(memory);
            if (!SetClipboardData(CF_UNICODETEXT, memory)) {
                GlobalFree(memory);
            }
        }
    }
    CloseClipboard();
}

// Waits, handling the thread's messages as the program's loop does, until done() holds or five
// seconds have gone by; true when it held.
bool Until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        Application->ProcessMessages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

} // namespace

std::optional<std::string> Lacks(Way way) {
    switch (way) {
    case Way::PasteByMiddleClick:
        return std::string("the system's edit control has no middle-click paste");
    case Way::AccessibleInsert:
        return std::string("MSAA lets a screen reader set a field's whole value, not insert text");
    case Way::Drop:
        return std::string("the system's edit control takes no drops unless the program registers "
                           "a drop target, which it does not");
    default:
        return std::nullopt;
    }
}

Arrival ArrivalOf(Way way) {
    switch (way) {
    case Way::Typing:
    case Way::InputMethod: // an input method's text comes as WM_IME_CHAR, one character each
        return Arrival::OneByOne;
    case Way::SetByNative:
    case Way::AccessibleValue:
        return Arrival::Whole;
    default:
        return Arrival::AtCaret;
    }
}

void BringIn(TEdit& field, Way way, const std::u16string& text) {
    const HWND edit = HandleOf(field);
    SetFocus(edit);
    const auto length = static_cast<WPARAM>(GetWindowTextLengthW(edit));
    SendMessageW(edit, EM_SETSEL, length, static_cast<LPARAM>(length));
    switch (way) {
    case Way::Typing:
    case Way::InputMethod:
        for (const char16_t c : text) {
            SendMessageW(edit, way == Way::Typing ? WM_CHAR : WM_IME_CHAR, c, 1);
        }
        break;
    case Way::PasteByKeys:
        PutOnClipboard(edit, text);
        SendMessageW(edit, WM_CHAR, 0x16, 1); // Ctrl+V
        break;
    case Way::PasteByMenu:
        PutOnClipboard(edit, text);
        SendMessageW(edit, WM_PASTE, 0, 0);
        break;
    case Way::SetByNative:
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text)));
        break;
    case Way::InsertByNative:
        SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Wide(text)));
        break;
    case Way::AccessibleValue: {
        IAccessible* accessible = nullptr;
        if (SUCCEEDED(AccessibleObjectFromWindow(edit, static_cast<DWORD>(OBJID_CLIENT),
                                                 IID_IAccessible,
                                                 reinterpret_cast<void**>(&accessible)))) {
            VARIANT self;
            VariantInit(&self);
            self.vt = VT_I4;
            self.lVal = CHILDID_SELF;
            const BSTR value = SysAllocStringLen(Wide(text), static_cast<UINT>(text.size()));
            accessible->put_accValue(self, value);
            SysFreeString(value);
            accessible->Release();
        }
        break;
    }
    case Way::PasteByMiddleClick:
    case Way::AccessibleInsert:
    case Way::Drop:
        break; // none on this back end (Lacks)
    }
    Application->ProcessMessages();
}

bool ShowAndWait(TForm& form) {
    form.Show();
    const HWND window = HandleOf(form);
    return Until([window] {
        const HWND focus = GetFocus();
        return IsWindowVisible(window) && focus && (focus == window || IsChild(window, focus));
    });
}

void PressTab(TForm& form, bool backward) {
    const HWND focus = GetFocus() ? GetFocus() : HandleOf(form);
    // Shift held down, as the thread's keyboard state shows it to the form.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    const BYTE shift = keys[VK_SHIFT];
    keys[VK_SHIFT] = backward ? 0x80 : 0;
    SetKeyboardState(keys);
    // As the keyboard brings it: the message goes through the thread's queue, where the form
    // sees it before the focused control does.
    const TControl* before = form.ActiveControl();
    PostMessageW(focus, WM_KEYDOWN, VK_TAB, 1);
    PostMessageW(focus, WM_KEYUP, VK_TAB, 1);
    Until([&] { return form.ActiveControl() != before; });
    keys[VK_SHIFT] = shift;
    SetKeyboardState(keys);
}

std::vector<std::string> ErrorBoxesFrom(const std::function<void()>& trigger) {
    std::vector<std::string> texts;
    std::mutex guard;
    std::atomic<bool> done{false};
    const DWORD thread = GetCurrentThreadId();
    // The box runs a message loop of its own on this thread; a second thread finds it, reads it
    // and presses OK, as the user would, checking again every few milliseconds.
    std::thread watcher([&] {
        while (!done) {
            const HWND box = VisibleBoxOf(thread);
            if (box) {
                wchar_t text[1024] = {};
                GetDlgItemTextW(box, 0xFFFF, text, 1024);
                const int size =
                    WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
                std::string utf8(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
                WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
                {
                    const std::lock_guard<std::mutex> lock(guard);
                    texts.push_back(utf8);
                }
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                while (!done && IsWindow(box) && IsWindowVisible(box)) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    });
    trigger();
    done = true;
    watcher.join();
    return texts;
}

void Prepare() {}

} // namespace layerhooks
