// SPDX-License-Identifier: MIT
// The layer's classes over the Win32 back end, in one process: what the program does with its
// components (sets a field's text, clicks a button, asks for the focused control, closes forms)
// reaches the native controls, and what the controls do comes back to the components, each
// change once. The probe form's controls are found by their IDs, their places in creation order:
// Edit1 1, Button1 2, Label1 3, Edit2 4.
#include "platform/Application.h"
#include "platform/Components.h"
#include "platform/win32/Form.h"
#include "platform/win32/MessageLoop.h"
#include "tests/support/VisibleBox.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <exception>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

class TProbeForm : public TForm {
public:
    TProbeForm()
        : TForm("TProbeForm",
                {{"EditChange",
                  [this](TObject* sender) {
                      ++changes;
                      if (refuseChange) {
                          throw Exception("refused by " + static_cast<TEdit*>(sender)->Name());
                      }
                  }},
                 {"ButtonClick", [this](TObject*) { ++clicks; }}}) {}

    WINGCG_COMPONENT(TEdit, Edit1);
    WINGCG_COMPONENT(TButton, Button1);
    WINGCG_COMPONENT(TLabel, Label1);
    WINGCG_COMPONENT(TEdit, Edit2);

    int changes = 0;
    int clicks = 0;
    bool refuseChange = false;
};

TProbeForm* ProbeForm = nullptr;

HWND WindowOf(const TForm& form) {
    return WinForm::Of(form).Handle();
}

HWND ControlWindow(int id) {
    return GetDlgItem(WindowOf(*ProbeForm), id);
}

constexpr int kEdit1 = 1;
constexpr int kButton1 = 2;
constexpr int kLabel1 = 3;
constexpr int kEdit2 = 4;

std::wstring Text(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

void SetByCode(const std::wstring& text) {
    std::string utf8;
    for (const wchar_t c : text) {
        // The cases' texts are ASCII, line controls included.
        utf8 += static_cast<char>(c);
    }
    ProbeForm->Edit1->SetText(utf8);
}

void SetByMessage(const std::wstring& text) {
    SendMessageW(ControlWindow(kEdit1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void ReplaceSelectionAtTheEnd(const std::wstring& text) {
    const HWND field = ControlWindow(kEdit1);
    const int end = GetWindowTextLengthW(field);
    SendMessageW(field, EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessageW(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

// Before the loop runs (here: before Application->Run) only a failed start shows a box. The box is
// owned by the application's window, which is the program's taskbar entry: it must be shown, or
// the box has none and is lost behind other windows.
TEST(ErrorBox, ShownBeforeTheLoopRunsHasATaskbarEntry) {
    const DWORD thread = GetCurrentThreadId();
    std::atomic<bool> done{false};
    std::atomic<int> ownerShown{-1};
    std::thread watcher([&] {
        while (!done) {
            const HWND box = VisibleBoxOf(thread);
            if (box) {
                const HWND owner = GetWindow(box, GW_OWNER);
                ownerShown = owner && IsWindowVisible(owner) &&
                                     !(GetWindowLongPtrW(owner, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)
                                 ? 1
                                 : 0;
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                return;
            }
            Sleep(5);
        }
    });
    Application->ShowErrorBox(std::make_exception_ptr(Exception("Resource TForm9 not found")));
    done = true;
    watcher.join();
    EXPECT_EQ(ownerShown, 1) << "-1: no box seen";
}

// A new caption is drawn once, by the label itself: the system's static control would first
// paint it at once with its parent's default brush (a grey flash over the picture).
LRESULT CALLBACK CountingProcedure(HWND, UINT, WPARAM, LPARAM);
WNDPROC formProcedure = nullptr;
int staticColourRequests = 0;

LRESULT CALLBACK CountingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CTLCOLORSTATIC &&
        reinterpret_cast<HWND>(lParam) == GetDlgItem(window, 3 /* Label1 */)) {
        ++staticColourRequests;
    }
    return CallWindowProcW(formProcedure, window, message, wParam, lParam);
}

TEST(Label, ChangesItsCaptionWithoutTheSystemsOwnPaint) {
    const HWND form = WinForm::Of(*ProbeForm).Handle();
    ASSERT_TRUE(IsWindowVisible(GetDlgItem(form, 3)));
    formProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(form, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProcedure)));
    staticColourRequests = 0;
    ProbeForm->Label1->SetCaption("CG=14.7");
    SendMessageW(GetDlgItem(form, 3), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"CG=?"));
    const int requests = staticColourRequests;
    SetWindowLongPtrW(form, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(formProcedure));
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(ProbeForm->Label1->Caption(), "CG=?");
    ProbeForm->Label1->SetCaption("Probe");
}

struct FieldCase {
    const char* name;
    const char* before;
    void (*way)(const std::wstring&);
    std::wstring text;
    std::wstring kept;
    int changes;
};

TEST(Field, KeepsOneLineAndReportsEachChangeOnce) {
    const FieldCase cases[] = {
        {"code", "30", SetByCode, L"1\r\n2", L"1", 1},
        {"code, the same text", "30", SetByCode, L"30", L"30", 0},
        {"code, cut back to the same text", "30", SetByCode, L"30\n5", L"30", 0},
        {"code, more than a field holds", "", SetByCode, std::wstring(40000, L'7'),
         std::wstring(TEdit::kMaxLength, L'7'), 1},
        {"message", "30", SetByMessage, L"4\u20285", L"4", 1},
        {"replaced selection", "30", ReplaceSelectionAtTheEnd, L"5\r\n6", L"305", 1},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeForm->Edit1->SetText(c.before);
        ProbeForm->changes = 0;
        c.way(c.text);
        EXPECT_EQ(Text(ControlWindow(kEdit1)), c.kept);
        EXPECT_EQ(ProbeForm->Edit1->Text().size(), c.kept.size());
        EXPECT_EQ(ProbeForm->changes, c.changes);
    }
}

// A modal box disables the window: nothing from outside changes the field then, but the
// program's own setting does.
TEST(Field, CodeSetsTheTextWhileTheWindowIsDisabled) {
    ProbeForm->Edit1->SetText("30");
    ProbeForm->changes = 0;
    EnableWindow(WindowOf(*ProbeForm), FALSE);
    ProbeForm->Edit1->SetText("8");
    SetByMessage(L"9");
    EnableWindow(WindowOf(*ProbeForm), TRUE);
    EXPECT_EQ(Text(ControlWindow(kEdit1)), L"8");
    EXPECT_EQ(ProbeForm->Edit1->Text(), "8");
    EXPECT_EQ(ProbeForm->changes, 1);
}

TEST(Field, AFailingChangeHandlerIsReportedWithTheFieldAsSender) {
    ProbeForm->Edit1->SetText("30");
    int reports = 0;
    TObject* sender = nullptr;
    std::string message;
    Application->OnException = [&](TObject* Sender, const Exception& E) {
        ++reports;
        sender = Sender;
        message = E.what();
    };
    ProbeForm->refuseChange = true;
    SetByMessage(L"1");
    ProbeForm->refuseChange = false;
    Application->OnException = nullptr;
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(sender, ProbeForm->Edit1);
    EXPECT_EQ(message, "refused by Edit1");
    EXPECT_EQ(ProbeForm->Edit1->Text(), "1");
}

TEST(Button, ClicksOnlyWhileItCanBeClicked) {
    EXPECT_EQ(ProbeForm->Button1->Caption(), "&Go");
    ProbeForm->clicks = 0;
    ProbeForm->Button1->Click();
    EXPECT_EQ(ProbeForm->clicks, 1);
    // As the user's click reaches it.
    SendMessageW(WindowOf(*ProbeForm), WM_COMMAND, MAKEWPARAM(kButton1, BN_CLICKED),
                 reinterpret_cast<LPARAM>(ControlWindow(kButton1)));
    EXPECT_EQ(ProbeForm->clicks, 2);
    EnableWindow(ControlWindow(kButton1), FALSE);
    ProbeForm->Button1->Click();
    EnableWindow(ControlWindow(kButton1), TRUE);
    EXPECT_EQ(ProbeForm->clicks, 2);
}

TEST(Label, TakesTheSizeOfTheCaptionSet) {
    const HWND label = ControlWindow(kLabel1);
    ProbeForm->Label1->SetCaption("P");
    RECT small{};
    GetWindowRect(label, &small);
    ProbeForm->Label1->SetCaption("Probe 探针");
    RECT wide{};
    GetWindowRect(label, &wide);
    EXPECT_EQ(ProbeForm->Label1->Caption(), "Probe 探针");
    EXPECT_EQ(Text(label), L"Probe \x63a2\x9488");
    EXPECT_GT(wide.right - wide.left, small.right - small.left);
}

// A switch to a high-contrast theme while the program runs: a field's text and background both
// take the new colours, never a colour remembered from before.
TEST(Field, TakesTheSystemsColoursAsTheyAreNow) {
    const int elements[] = {COLOR_WINDOW, COLOR_WINDOWTEXT};
    const COLORREF before[] = {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT)};
    const COLORREF contrast[] = {RGB(0, 0, 0), RGB(255, 255, 0)};
    ASSERT_TRUE(SetSysColors(2, elements, contrast));
    // What the system sends every top-level window once the colours are set.
    SendMessageW(WindowOf(*ProbeForm), WM_SYSCOLORCHANGE, 0, 0);
    const HDC dc = CreateCompatibleDC(nullptr);
    const LRESULT brush =
        SendMessageW(WindowOf(*ProbeForm), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(ControlWindow(kEdit1)));
    const COLORREF text = GetTextColor(dc);
    const COLORREF background = GetBkColor(dc);
    const HBRUSH windowBrush = GetSysColorBrush(COLOR_WINDOW);
    DeleteDC(dc);
    SetSysColors(2, elements, before);
    EXPECT_EQ(text, contrast[1]);
    EXPECT_EQ(background, contrast[0]);
    EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), windowBrush);
}

class TPagesForm : public TForm {
public:
    TPagesForm() : TForm("TPagesForm", {}) {}
};

// A picture that is there but cannot be loaded is reported as such, not as a missing resource.
TEST(Picture, ThatCannotBeLoadedIsReportedSayingWhatFailed) {
    std::string message = "(no failure)";
    try {
        TPagesForm form;
    } catch (const Exception& e) {
        message = e.Message();
    }
    EXPECT_EQ(message.rfind("Cannot load the picture WING13: error ", 0), 0u) << message;
}

TEST(Form, ActiveControlIsTheOneWithTheFocus) {
    SetFocus(ControlWindow(kEdit2));
    EXPECT_EQ(ProbeForm->ActiveControl(), ProbeForm->Edit2);
    SetFocus(ControlWindow(kButton1));
    EXPECT_EQ(ProbeForm->ActiveControl(), ProbeForm->Button1);
    SetFocus(nullptr);
    EXPECT_EQ(ProbeForm->ActiveControl(), nullptr);
}

TEST(Form, ClosingAFormThatIsNotTheMainFormHidesIt) {
    TProbeForm* second = nullptr;
    Application->CreateForm(second);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(Application->MainForm(), second);
    EXPECT_FALSE(second->Visible()) << "a form waits to be shown";
    second->Show();
    EXPECT_TRUE(second->Visible());
    second->Close();
    EXPECT_FALSE(second->Visible());
    second->Show();
    SendMessageW(WindowOf(*second), WM_CLOSE, 0, 0);
    EXPECT_FALSE(second->Visible());
    EXPECT_TRUE(ProbeForm->Visible());
}

// The loop's answer to receives that fail: a script of GetMessageW's answers (-1 a failure, 1 a
// message, 0 WM_QUIT), how the loop ends, and how many messages it handled.
struct LoopCase {
    const char* name;
    std::vector<std::pair<BOOL, int>> script; // answer, times in a row
    LoopEnd end;
    int handled;
};

TEST(MessageLoop, PassesOverFailedReceivesAndGivesUpOnlyAfterAHundredInARow) {
    const LoopCase cases[] = {
        {"one failure", {{-1, 1}, {1, 1}, {0, 1}}, LoopEnd::Quit, 1},
        {"99 in a row, a message, 99 again",
         {{-1, 99}, {1, 1}, {-1, 99}, {0, 1}},
         LoopEnd::Quit,
         1},
        {"100 in a row", {{1, 2}, {-1, 100}, {1, 1}, {0, 1}}, LoopEnd::ReceiveFailed, 2},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BOOL> answers;
        for (const auto& [answer, times] : c.script) {
            answers.insert(answers.end(), static_cast<std::size_t>(times), answer);
        }
        std::size_t next = 0;
        int handled = 0;
        const LoopEnd end = RunMessageLoop(
            [&](MSG& message) {
                // Past the script's end the loop has gone on where it should have stopped.
                const BOOL answer = next < answers.size() ? answers[next++] : 0;
                message = MSG{};
                message.message = answer == 0 ? WM_QUIT : WM_NULL;
                return answer;
            },
            [&](const MSG&) { ++handled; });
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(handled, c.handled);
        EXPECT_EQ(next, c.end == LoopEnd::Quit ? answers.size() : answers.size() - 2)
            << "answers taken";
    }
}

bool timedOut = false;

void CALLBACK GiveUp(HWND, UINT, UINT_PTR, DWORD) {
    timedOut = true;
    PostQuitMessage(0);
}

TEST(Form, ClosingTheMainFormEndsTheLoopAndLeavesTheWindowUp) {
    ProbeForm->Close();
    const UINT_PTR timer = SetTimer(nullptr, 0, 10000, GiveUp);
    Application->Run();
    KillTimer(nullptr, timer);
    EXPECT_FALSE(timedOut) << "the loop went on after the main form closed";
    EXPECT_TRUE(ProbeForm->Visible());
}

} // namespace

int main(int argc, char* argv[]) {
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    application.CreateForm(ProbeForm);
    ProbeForm->Show();
    return RUN_ALL_TESTS();
}
