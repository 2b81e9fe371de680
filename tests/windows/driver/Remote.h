// SPDX-License-Identifier: MIT
// The running program as another process reaches it: starting it with a show command, finding
// its top-level windows and controls, reading and setting texts without ever blocking on a modal
// box it opens, and waiting for it to end.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace remote {

// How long the program may take to answer a message. A wait ends with the answer, so the limit
// costs nothing while things go well and is set for a machine busy with other work.
constexpr DWORD kAnswerMs = 30000;

// Polls until predicate() holds; false after timeoutMs.
bool WaitUntil(const std::function<bool()>& predicate, DWORD timeoutMs, DWORD intervalMs = 10);

// One started copy of a program. Ends it when it is still running at destruction, so a failed
// test leaves nothing behind.
class Process {
public:
    // showCommand < 0: no STARTF_USESHOWWINDOW. Throws std::runtime_error when it cannot start.
    explicit Process(const std::wstring& exe, int showCommand = -1);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    DWORD Id() const { return info_.dwProcessId; }
    HANDLE Handle() const { return info_.hProcess; }
    bool Running() const;
    // The exit code, or STILL_ACTIVE when it has not ended within timeoutMs.
    DWORD WaitExit(DWORD timeoutMs) const;
    // The process's top-level window of this class, hidden ones too; nullptr when none.
    HWND TopLevel(const wchar_t* className) const;
    std::vector<HWND> TopLevels(const wchar_t* className) const;
    // Waits for the window to exist (and to be visible, when asked); nullptr after timeoutMs.
    HWND WaitTopLevel(const wchar_t* className, DWORD timeoutMs, bool visible) const;

private:
    PROCESS_INFORMATION info_{};
};

std::wstring ClassName(HWND window);
// The window's text; sends with a timeout so that a blocked program fails the test instead of
// hanging it.
std::wstring Text(HWND window);
// WM_SETTEXT; false when the program did not answer within timeoutMs (a box opened inside the
// change it raised, for one).
bool SetText(HWND window, const std::wstring& text, DWORD timeoutMs = kAnswerMs);
// Types the text as posted WM_CHARs.
void PostChars(HWND window, const std::wstring& text);
// Sends a message and waits for it to be handled; false when the program did not answer within
// timeoutMs.
bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs = kAnswerMs);
// Returns once the window's thread has twice come back to take messages (WM_NULL, sent): a
// message sent from another thread is handled only where the thread takes messages, so what it
// was doing when the call came is done, and a pass of its message loop has gone by. Sent
// messages go ahead of posted and input ones, which this does not wait for. False when the
// thread did not answer within timeoutMs.
bool Sync(HWND window, DWORD timeoutMs = kAnswerMs);
// An edit control's selection (EM_GETSEL); the caret alone is an empty one.
std::pair<int, int> Selection(HWND edit);
// A descendant by control ID; nullptr when none.
HWND Descendant(HWND root, int id);
// The window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND window);
SIZE ClientSize(HWND window);

std::string Utf8(const std::wstring& text);

// Puts the text on the clipboard as CF_UNICODETEXT; false when the clipboard was not had.
bool PutClipboardText(const std::wstring& text);
// Puts a small picture (CF_BITMAP) on the clipboard and nothing else, so that it holds no text.
bool PutClipboardPicture();
// Selects from..to in an edit control (EM_SETSEL) and pastes over it (WM_PASTE); false when the
// program did not answer.
bool PasteInto(HWND edit, int from, int to);

// A copy of a file under another name, in a folder of its own under the temp folder; the copy
// and the folder go at destruction, so end what runs it first.
class RenamedCopy {
public:
    // Throws std::runtime_error when the folder or the copy cannot be made.
    RenamedCopy(const std::wstring& file, const std::wstring& name);
    ~RenamedCopy();
    RenamedCopy(const RenamedCopy&) = delete;
    RenamedCopy& operator=(const RenamedCopy&) = delete;

    const std::wstring& Path() const { return path_; }

private:
    std::wstring folder_;
    std::wstring path_;
};

} // namespace remote
