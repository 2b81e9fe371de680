// SPDX-License-Identifier: MIT
#include "Remote.h"

#include <cstring>
#include <stdexcept>

namespace remote {

// Starts a program, finds its windows and talks to them from outside, with a limit on each message
// it sends so that a stuck program cannot hang the caller. Process owns the started program and
// supplies window handles; the free functions take such handles and read, set, post or paste
// through them. Their results mostly say whether the program answered, not what it made of the
// message. This polling loop serves whatever has no event to wait on: windows appearing, the
// clipboard coming free, a file becoming deletable.
bool WaitUntil(const std::function<bool()>& predicate, DWORD timeoutMs, DWORD intervalMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        if (predicate()) {
            return true;
        }
        // The time is checked after the predicate, so even a timeout of 0 tries it once, and the
        // last sleep is followed by one more try.
        if (GetTickCount64() >= deadline) {
            return false;
        }
        Sleep(intervalMs);
    }
}

Process::Process(const std::wstring& exe, int showCommand) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (showCommand >= 0) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(showCommand);
    }
    // The path is quoted so that spaces do not split it into arguments. CreateProcessW may write
    // to the command line, so it gets a buffer of its own.
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info_)) {
        throw std::runtime_error("CreateProcessW failed for " + Utf8(exe) + " (error " +
                                 std::to_string(GetLastError()) + ")");
    }
}

Process::~Process() {
    if (Running()) {
        // TerminateProcess only starts the ending, so the wait gives the process time to be gone
        // before its handles are closed.
        TerminateProcess(info_.hProcess, 99);
        WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

bool Process::Running() const {
    // A process handle is signalled once the process has ended, so a wait of 0 that times out
    // means it is still running.
    return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

DWORD Process::WaitExit(DWORD timeoutMs) const {
    if (WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        return STILL_ACTIVE;
    }
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

namespace {
struct Search {
    DWORD pid;
    const wchar_t* className;
    std::vector<HWND> found;
};
} // namespace

std::vector<HWND> Process::TopLevels(const wchar_t* className) const {
    // The callback cannot capture anything, as it must convert to a plain function pointer, so the
    // search and its results travel through the LPARAM.
    Search search{info_.dwProcessId, className, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD pid = 0;
            GetWindowThreadProcessId(window, &pid);
            if (pid == s->pid && ClassName(window) == s->className) {
                s->found.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND Process::TopLevel(const wchar_t* className) const {
    const std::vector<HWND> all = TopLevels(className);
    return all.empty() ? nullptr : all.front();
}

HWND Process::WaitTopLevel(const wchar_t* className, DWORD timeoutMs, bool visible) const {
    HWND window = nullptr;
    WaitUntil(
        [&] {
            window = TopLevel(className);
            return window != nullptr && (!visible || IsWindowVisible(window));
        },
        timeoutMs);
    // After a timeout the variable may still hold a window that exists but is hidden, so the
    // condition is tested again before it is returned.
    return window != nullptr && (!visible || IsWindowVisible(window)) ? window : nullptr;
}

std::wstring ClassName(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

std::wstring Text(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kAnswerMs, &length)) {
        return L"<no answer>";
    }
    // The extra place is for the terminator, which WM_GETTEXT counts in the buffer size but not in
    // its answer: "abc" needs 4 places and is cut back to 3 below. The cut also fits a text that
    // became shorter between the two messages.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_NORMAL, kAnswerMs, &copied)) {
        return L"<no answer>";
    }
    text.resize(copied);
    return text;
}

bool SetText(HWND window, const std::wstring& text, DWORD timeoutMs) {
    DWORD_PTR result = 0;
    // The control's own result is dropped; only whether it answered in time is returned.
    return SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                               SMTO_NORMAL, timeoutMs, &result) != 0;
}

void PostChars(HWND window, const std::wstring& text) {
    for (const wchar_t c : text) {
        // Posting does not wait, so the characters may still be queued when this returns. A
        // character outside the basic plane goes as two messages, one for each UTF-16 unit.
        PostMessageW(window, WM_CHAR, c, 1);
    }
}

bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, timeoutMs, &result) !=
           0;
}

bool Sync(HWND window, DWORD timeoutMs) {
    // Each message has its own limit, so the whole call can take up to twice timeoutMs. The second
    // is not sent when the first fails.
    return Send(window, WM_NULL, 0, 0, timeoutMs) && Send(window, WM_NULL, 0, 0, timeoutMs);
}

std::pair<int, int> Selection(HWND edit) {
    // Both positions fit the answer's halves: a field holds at most 32,767 characters.
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(edit, EM_GETSEL, 0, 0, SMTO_NORMAL, kAnswerMs, &answer)) {
        // A real answer gives halves from 0 to 65535, so -1 cannot be mistaken for a position. An
        // answer of 0x00050002 is the selection from 2 to 5.
        return {-1, -1};
    }
    return {LOWORD(answer), HIWORD(answer)};
}

namespace {
struct IdSearch {
    int id;
    HWND found;
};
} // namespace

HWND Descendant(HWND root, int id) {
    IdSearch search{id, nullptr};
    // EnumChildWindows also visits children of children, so controls inside panels are found.
    // Returning FALSE stops at the first match.
    EnumChildWindows(
        root,
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<IdSearch*>(data);
            if (GetDlgCtrlID(window) == s->id) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

RECT RectInParent(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    // A RECT is laid out as two points, so both corners are mapped in one call. A corner at (110,
    // 70) on the screen, in a parent whose client area starts at (100, 50), becomes (10, 20).
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

SIZE ClientSize(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return {r.right - r.left, r.bottom - r.top};
}

std::string Utf8(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}

bool PutClipboardText(const std::wstring& text) {
    // Another process may hold the clipboard for a moment.
    if (!WaitUntil([] { return OpenClipboard(nullptr) != 0; }, kAnswerMs)) {
        return false;
    }
    // The terminator is part of the data: "ab" takes 3 * 2 = 6 bytes.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool put = false;
    if (memory != nullptr) {
        std::memcpy(GlobalLock(memory), text.c_str(), bytes);
        GlobalUnlock(memory);
        put = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        // Once SetClipboardData succeeds the system owns the memory, and freeing it here would
        // destroy the clipboard's contents. It is ours to free only on failure.
        if (!put) {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
    return put;
}

bool PutClipboardPicture() {
    if (!WaitUntil([] { return OpenClipboard(nullptr) != 0; }, kAnswerMs)) {
        return false;
    }
    const HBITMAP picture = CreateBitmap(8, 8, 1, 32, nullptr);
    const bool put =
        picture != nullptr && EmptyClipboard() && SetClipboardData(CF_BITMAP, picture) != nullptr;
    // As with the text, the clipboard owns the bitmap after success, so it is deleted only when it
    // was not taken over.
    if (!put && picture != nullptr) {
        DeleteObject(picture);
    }
    CloseClipboard();
    return put;
}

bool PasteInto(HWND edit, int from, int to) {
    DWORD_PTR result = 0;
    // The selection must be set before the paste replaces it; equal positions insert without
    // replacing anything. True means both messages were answered, even if the clipboard held no
    // text.
    return SendMessageTimeoutW(edit, EM_SETSEL, static_cast<WPARAM>(from), to, SMTO_NORMAL,
                               kAnswerMs, &result) &&
           SendMessageTimeoutW(edit, WM_PASTE, 0, 0, SMTO_NORMAL, kAnswerMs, &result);
}

RenamedCopy::RenamedCopy(const std::wstring& file, const std::wstring& name) {
    wchar_t temp[MAX_PATH + 1] = {};
    if (GetTempPathW(MAX_PATH + 1, temp) == 0) {
        throw std::runtime_error("no temp folder");
    }
    for (int n = 0; folder_.empty(); ++n) {
        const std::wstring folder = temp + std::wstring(L"wingcg-copy-") +
                                    std::to_wstring(GetCurrentProcessId()) + L"-" +
                                    std::to_wstring(n);
        // Creating the folder is itself the test for a free name, so two copies made by one
        // process get different numbers. A taken name moves on to the next; any other error throws
        // at once.
        if (CreateDirectoryW(folder.c_str(), nullptr)) {
            folder_ = folder;
        } else if (GetLastError() != ERROR_ALREADY_EXISTS || n > 100) {
            throw std::runtime_error("cannot make " + Utf8(folder));
        }
    }
    path_ = folder_ + L"\\" + name;
    if (!CopyFileW(file.c_str(), path_.c_str(), TRUE)) {
        // The error is saved first because removing the folder could overwrite it. The folder is
        // removed here since the destructor does not run when a constructor throws.
        const DWORD error = GetLastError();
        RemoveDirectoryW(folder_.c_str());
        throw std::runtime_error("cannot copy to " + Utf8(path_) + " (error " +
                                 std::to_string(error) + ")");
    }
}

RenamedCopy::~RenamedCopy() {
    // An ended program's file may stay open for a moment.
    WaitUntil([&] { return DeleteFileW(path_.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND; },
              kAnswerMs, 50);
    // RemoveDirectoryW takes only an empty folder, so the copy has to be deleted first.
    RemoveDirectoryW(folder_.c_str());
}

} // namespace remote
