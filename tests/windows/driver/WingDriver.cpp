// SPDX-License-Identifier: MIT
// WingDriver: drives the real wingcg.exe from outside, as a user, a screen reader and the system
// meet it, and checks what they see against the stored layout.
//
//   WingDriver --exe wingcg.exe --ui Unit1.ui [--resources DIR --m M --dpi DPI
//              [--system-dpi SET]] [gtest flags]
//       the checks; the Density suite runs only with --m (the "0" height font_heights measured
//       at DPI) and --dpi, the density the program takes the system's for (SET, the one the
//       caller set, where that differs)
//   WingDriver --ui Unit1.ui --dump
//       prints the running window's control texts, focus, selection and boxes, for scripts that
//       type with real keys and cannot read the window from X
//   WingDriver --time EXE CLASS ID TEXT
//       starts EXE, prints the milliseconds until its CLASS window is shown with control ID
//       reading TEXT, then closes it
#include "Layout.h"
#include "Pixels.h"
#include "Remote.h"

#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Options {
    std::wstring exe;
    std::wstring ui;
    std::wstring resources;
    int m = 0;         // expected "0" height at the system DPI (Density suite)
    int dpi = 0;       // expected system DPI (Density suite)
    int systemDpi = 0; // the one set, where the program counts it as another (--dpi)
};
Options options;

const layout::Form& Layout() {
    static const layout::Form form = layout::Read(options.ui);
    return form;
}

std::string U8(const std::wstring& s) {
    return remote::Utf8(s);
}

// Limits of waits that end as soon as the program is there, so set for a busy machine.
constexpr DWORD kStartMs = 90000;
constexpr DWORD kStepMs = remote::kAnswerMs;

// The scale at which the program lays its page out, m over the stored text height (identity at
// the stored density), and the DPI its window font is made for.
struct Scale {
    int m = 12;
    int stored = 12;
    int dpi = 96;
    int operator()(int v) const { return MulDiv(v, m, stored); }
    // The window font's height at the DPI; where the monitor stops the layout's growth (m is
    // less than the "0" height at the DPI), the font stops with it.
    int WindowFontHeight(int storedHeight) const;
};

int ZeroHeight(int dpi);

// The layout at 96 dpi: it grows by the "0" height measured in the window font over the stored
// one, so a face that stands in for the stored one with another height scales it too (under Wine
// the stand-in measures 13 where the layout stores 12).
Scale StoredScale() {
    return {ZeroHeight(96), Layout().textHeight, 96};
}

// A layout font (face and styles) at a pixel height, as the program makes its fonts.
HFONT MakeFont(const layout::Font& font, int height) {
    return CreateFontW(height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, font.underline,
                       FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, font.face.c_str());
}

SIZE TextExtent(const layout::Font& font, int height, const std::wstring& text) {
    HDC dc = GetDC(nullptr);
    HFONT f = MakeFont(font, height);
    HGDIOBJ old = SelectObject(dc, f);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    DeleteObject(f);
    ReleaseDC(nullptr, dc);
    return size;
}

// The display area of a tab control of this size with one page of this title, asked of a tab
// control made here with the same font.
RECT TabDisplayArea(int width, int height, const std::wstring& title, const layout::Font& font,
                    int fontHeight) {
    HWND tabs = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_POPUP, 0, 0, width, height, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    HFONT f = MakeFont(font, fontHeight);
    SendMessageW(tabs, WM_SETFONT, reinterpret_cast<WPARAM>(f), FALSE);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    std::wstring text = title;
    item.pszText = text.data();
    SendMessageW(tabs, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    RECT r{0, 0, width, height};
    SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    DestroyWindow(tabs);
    DeleteObject(f);
    return r;
}

std::wstring Describe(const RECT& r) {
    return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L" " +
           std::to_wstring(r.right - r.left) + L" x " + std::to_wstring(r.bottom - r.top);
}

// A running copy of the program with its two top-level windows found; closes it at the end and
// insists on exit code 0 unless the test already ended it.
class Program {
public:
    explicit Program(int showCommand = -1, const std::wstring& exe = options.exe)
        : process_(exe, showCommand) {
        WaitForInputIdle(process_.Handle(), kStartMs);
        main_ =
            process_.WaitTopLevel(L"TForm1", kStartMs,
                                  showCommand != SW_SHOWMINNOACTIVE && showCommand != SW_MINIMIZE &&
                                      showCommand != SW_SHOWMINIMIZED);
        app_ = process_.TopLevel(L"TApplication");
    }

    ~Program() {
        if (!process_.Running()) {
            return;
        }
        for (HWND box : Boxes()) {
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
        PostMessageW(main_, WM_CLOSE, 0, 0);
        process_.WaitExit(kStepMs);
    }

    const remote::Process& Process() const { return process_; }
    HWND Main() const { return main_; }
    HWND App() const { return app_; }
    HWND Control(const wchar_t* name) const {
        return remote::Descendant(main_, Layout().ControlId(name));
    }
    std::wstring Result() const { return remote::Text(Control(L"LabelCG")); }
    bool WaitResult(const std::wstring& expected) const {
        return remote::WaitUntil([&] { return Result() == expected; }, kStepMs);
    }
    std::vector<HWND> Boxes() const { return process_.TopLevels(L"#32770"); }
    // Sets 1, 5, -1, which divides by zero, and waits for the box; nullptr when none shows.
    HWND OpenErrorBox() const {
        SetFields(L"1", L"5", L"2");
        // The box opens inside the change, so the setting does not return while it is open.
        remote::SetText(Control(L"Edit3"), L"-1", 200);
        HWND box = nullptr;
        remote::WaitUntil(
            [&] {
                const std::vector<HWND> boxes = Boxes();
                box = boxes.empty() ? nullptr : boxes.front();
                return box != nullptr && IsWindowVisible(box);
            },
            kStepMs);
        return box != nullptr && IsWindowVisible(box) ? box : nullptr;
    }

    // Sets the three fields in order, each a change of its own.
    void SetFields(const std::wstring& r, const std::wstring& s, const std::wstring& t) const {
        ASSERT_TRUE(remote::SetText(Control(L"Edit1"), r));
        ASSERT_TRUE(remote::SetText(Control(L"Edit2"), s));
        ASSERT_TRUE(remote::SetText(Control(L"Edit3"), t));
    }

private:
    remote::Process process_;
    HWND main_ = nullptr;
    HWND app_ = nullptr;
};

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = std::make_unique<Program>();
        ASSERT_NE(program_->Main(), nullptr) << "no visible TForm1 window";
    }
    void TearDown() override { program_.reset(); }
    Program& P() { return *program_; }

private:
    std::unique_ptr<Program> program_;
};

TEST_F(Window, IsOwnedByTheApplicationWindow) {
    ASSERT_NE(P().App(), nullptr) << "no TApplication window";
    EXPECT_EQ(U8(remote::Text(P().App())), "wingcg");
    EXPECT_EQ(U8(remote::ClassName(P().Main())), "TForm1");
    EXPECT_EQ(remote::Text(P().Main()), Layout().title);
    EXPECT_EQ(GetWindow(P().Main(), GW_OWNER), P().App());
    // A single frame: a caption with its menu, minimise and maximise, no sizing border.
    const LONG_PTR style = GetWindowLongPtrW(P().Main(), GWL_STYLE);
    for (const LONG_PTR bit : {WS_CAPTION, WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX}) {
        EXPECT_EQ(style & bit, bit) << std::hex << "style bit " << bit;
    }
    EXPECT_EQ(style & WS_THICKFRAME, 0);
}

// Each control's class, parent, text and place, and the form's client size and place, at the
// scale the program lays out at.
void CheckLayout(const Program& program, const Scale& e) {
    const layout::Form& form = Layout();
    const SIZE client = remote::ClientSize(program.Main());
    EXPECT_EQ(client.cx, e(form.clientWidth));
    EXPECT_EQ(client.cy, e(form.clientHeight));
    const std::pair<std::wstring, std::wstring> classes[] = {
        {L"TLabel", L"Static"},       {L"TEdit", L"Edit"},
        {L"TButton", L"Button"},      {L"TPageControl", L"SysTabControl32"},
        {L"TTabSheet", L"TTabSheet"},
    };
    for (std::size_t i = 1; i < form.components.size(); ++i) {
        const layout::Component& c = form.components[i];
        SCOPED_TRACE(U8(c.name));
        HWND window = remote::Descendant(program.Main(), static_cast<int>(i));
        if (c.className == L"TImage") {
            EXPECT_EQ(window, nullptr) << "the picture is painted by its page, not a window";
            continue;
        }
        ASSERT_NE(window, nullptr) << "no control with ID " << i;
        const auto cls = std::find_if(std::begin(classes), std::end(classes),
                                      [&](const auto& p) { return p.first == c.className; });
        ASSERT_NE(cls, std::end(classes)) << "a layout class the driver does not know";
        EXPECT_EQ(remote::ClassName(window), cls->second);
        const HWND parent = c.parent == form.components[0].name ? program.Main()
                                                                : program.Control(c.parent.c_str());
        EXPECT_EQ(GetParent(window), parent);
        const RECT r = remote::RectInParent(window);
        const int width = r.right - r.left;
        const int height = r.bottom - r.top;
        const layout::Font font = form.ShownFont(c);
        if (c.className == L"TLabel") {
            EXPECT_EQ(remote::Text(window), c.caption);
            EXPECT_EQ(r.left, e(c.x));
            EXPECT_EQ(r.top, e(c.y));
            // As large as its caption, and no larger than the caption or the layout's box. The
            // caption's font grows with the density or with the layout: either is taken.
            const SIZE a = TextExtent(font, e.WindowFontHeight(font.height), c.caption);
            const SIZE b = TextExtent(font, e(font.height), c.caption);
            const std::string caption = "caption " + std::to_string(a.cx) + " x " +
                                        std::to_string(a.cy) + " or " + std::to_string(b.cx) +
                                        " x " + std::to_string(b.cy);
            EXPECT_GE(width, std::min(a.cx, b.cx)) << caption;
            EXPECT_GE(height, std::min(a.cy, b.cy)) << caption;
            EXPECT_LE(width, std::max<LONG>({a.cx, b.cx, e(c.x + c.width) - e(c.x)})) << caption;
            EXPECT_LE(height, std::max<LONG>({a.cy, b.cy, e(c.y + c.height) - e(c.y)})) << caption;
        } else if (c.className == L"TTabSheet") {
            const layout::Component& tabs = form.Find(c.parent);
            const RECT area = TabDisplayArea(e(tabs.x + tabs.width) - e(tabs.x),
                                             e(tabs.y + tabs.height) - e(tabs.y), c.caption, font,
                                             e.WindowFontHeight(font.height));
            EXPECT_EQ(U8(Describe(r)), U8(Describe(area))) << "the tab control's display area";
        } else {
            const RECT expected{e(c.x), e(c.y), e(c.x + c.width), e(c.y + c.height)};
            EXPECT_EQ(U8(Describe(r)), U8(Describe(expected)));
            if (c.className == L"TEdit") {
                EXPECT_EQ(remote::Text(window), c.text);
            } else if (c.className == L"TButton") {
                EXPECT_EQ(remote::Text(window), c.caption);
            }
        }
    }
}

TEST_F(Window, ControlsStandWhereTheLayoutPutsThem) {
    RECT frame{};
    GetWindowRect(P().Main(), &frame);
    EXPECT_EQ(frame.left, Layout().left);
    EXPECT_EQ(frame.top, Layout().top);
    CheckLayout(P(), StoredScale());
}

TEST_F(Window, FieldsCarryTheirAccessibleNames) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    for (const wchar_t* name : {L"Edit1", L"Edit2", L"Edit3"}) {
        SCOPED_TRACE(U8(name));
        IAccessible* accessible = nullptr;
        const HRESULT hr = AccessibleObjectFromWindow(
            P().Control(name), static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
            reinterpret_cast<void**>(&accessible));
        ASSERT_TRUE(SUCCEEDED(hr) && accessible != nullptr) << std::hex << "hr 0x" << hr;
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR text = nullptr;
        const HRESULT named = accessible->get_accName(self, &text);
        EXPECT_EQ(named, S_OK);
        EXPECT_EQ(U8(text != nullptr ? std::wstring(text) : L"<none>"),
                  U8(Layout().Find(name).accessibleName));
        VARIANT role{};
        EXPECT_EQ(accessible->get_accRole(self, &role), S_OK);
        EXPECT_EQ(role.lVal, ROLE_SYSTEM_TEXT);
        SysFreeString(text);
        accessible->Release();
    }
    CoUninitialize();
}

struct ResultCase {
    const char* name;
    const wchar_t* r;
    const wchar_t* s;
    const wchar_t* t;
    const wchar_t* result;
};

TEST_F(Window, ResultFollowsTheFields) {
    const ResultCase cases[] = {
        {"worked example", L"30", L"20", L"15", L"CG=14.7"},
        {"emptied field", L"30", L"", L"15", L"CG=?"},
        {"zero", L"30", L"20", L"0", L"CG=?"},
        {"not a number", L"30x", L"20", L"15", L"CG=?"},
        {"again", L"30", L"20", L"15", L"CG=14.7"},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.name);
        P().SetFields(c.r, c.s, c.t);
        EXPECT_TRUE(P().WaitResult(c.result)) << "reads " << U8(P().Result());
    }
    // Typed characters raise the change as set text does.
    ASSERT_TRUE(remote::SetText(P().Control(L"Edit3"), L""));
    ASSERT_TRUE(P().WaitResult(L"CG=?"));
    remote::PostChars(P().Control(L"Edit3"), L"15");
    EXPECT_TRUE(P().WaitResult(L"CG=14.7")) << "reads " << U8(P().Result());
}

struct PasteCase {
    const char* name;
    const wchar_t* text;
    int from, to; // the selection pasted over
    const wchar_t* clipboard;
    const wchar_t* result;
};

TEST_F(Window, PasteTakesTheClipboardUpToItsFirstControlCharacter) {
    const PasteCase cases[] = {
        {"line end", L"0", 0, -1, L"30\r\n", L"30"},
        {"tab", L"0", 0, -1, L"3\t0", L"3"},
        {"C1 control (NEL)", L"0", 0, -1, L"15\u0085x", L"15"},
        {"DEL", L"0", 0, -1, L"7\u007f8", L"7"},
        {"at the caret", L"45", 1, 1, L"12", L"4125"},
        {"over part of the text", L"1005", 1, 3, L"2\n9", L"125"},
        {"no control character", L"0", 0, -1, L"\u91cd\u5fc3 2.5", L"\u91cd\u5fc3 2.5"},
    };
    HWND field = P().Control(L"Edit1");
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(remote::SetText(field, c.text));
        ASSERT_TRUE(remote::PutClipboardText(c.clipboard)) << "the clipboard is busy";
        ASSERT_TRUE(remote::PasteInto(field, c.from, c.to));
        EXPECT_EQ(U8(remote::Text(field)), U8(c.result));
    }
    // Pasted text raises the change as typed text does.
    const std::pair<const wchar_t*, const wchar_t*> fields[] = {
        {L"Edit1", L"30\r\n"}, {L"Edit2", L"20"}, {L"Edit3", L"15"}};
    for (const auto& [name, clipboard] : fields) {
        ASSERT_TRUE(remote::PutClipboardText(clipboard));
        ASSERT_TRUE(remote::PasteInto(P().Control(name), 0, -1));
    }
    EXPECT_TRUE(P().WaitResult(L"CG=14.7")) << "reads " << U8(P().Result());
}

// ---- One line in a field, whichever way the text comes in -----------------------------------

// What the result label is set to before each step: only the fields' change handler writes it,
// so it still reads this afterwards when the step raised no change.
const std::wstring kUntouched = L"(untouched)";

// The ways text comes into a field from outside; each answers false when the program did not
// answer in time (a field busy with a long text, for one).
bool SetTextWay(HWND field, const std::wstring& text) {
    return remote::SetText(field, text, kStepMs);
}
bool ReplaceSelectionWay(HWND field, const std::wstring& text) {
    return remote::Send(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()),
                        kStepMs);
}
bool TypedCharWay(HWND field, const std::wstring& text) {
    return remote::Send(field, WM_CHAR, text.at(0), 1, kStepMs);
}
// What an input method hands over; the system passes it on as WM_CHAR.
bool InputMethodCharWay(HWND field, const std::wstring& text) {
    return remote::Send(field, WM_IME_CHAR, text.at(0), 1, kStepMs);
}
// A character in the newer message, which the system's edit takes in without a WM_CHAR.
bool UnicodeCharWay(HWND field, const std::wstring& text) {
    return remote::Send(field, WM_UNICHAR, text.at(0), 0, kStepMs);
}
bool PasteWay(HWND field, const std::wstring& text) {
    return remote::PutClipboardText(text) && remote::Send(field, WM_PASTE, 0, 0, kStepMs);
}
bool PastePictureWay(HWND field, const std::wstring&) {
    return remote::PutClipboardPicture() && remote::Send(field, WM_PASTE, 0, 0, kStepMs);
}
// The clipboard holds text, but this process keeps it open while the field pastes.
bool PasteWhileHeldWay(HWND field, const std::wstring& text) {
    if (!remote::PutClipboardText(text) ||
        !remote::WaitUntil([] { return OpenClipboard(nullptr) != 0; }, kStepMs)) {
        return false;
    }
    const bool answered = remote::Send(field, WM_PASTE, 0, 0, kStepMs);
    CloseClipboard();
    return answered;
}
// What a screen reader or a test tool does: sets the value of the field's accessible object.
bool AccessibleValueWay(HWND field, const std::wstring& text) {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return false;
    }
    IAccessible* accessible = nullptr;
    HRESULT hr =
        AccessibleObjectFromWindow(field, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(&accessible));
    if (SUCCEEDED(hr) && accessible != nullptr) {
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR value = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        hr = accessible->put_accValue(self, value);
        SysFreeString(value);
        accessible->Release();
    }
    CoUninitialize();
    EXPECT_EQ(hr, S_OK) << "put_accValue";
    return SUCCEEDED(hr);
}

struct LineCase {
    const char* name;
    const wchar_t* before; // R's text before the step
    int from, to;          // the selection before the step
    bool (*way)(HWND, const std::wstring&);
    std::wstring text;             // what comes in
    std::wstring field;            // R's text afterwards
    std::pair<int, int> selection; // and its selection
    std::wstring result;           // the result label afterwards, kUntouched when no change
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

// A text as a message shows it: control characters as escapes, a long text by its length and
// ends.
std::string Shown(const std::wstring& text) {
    if (text.size() > 40) {
        return std::to_string(text.size()) + " characters, \"" + Shown(text.substr(0, 8)) +
               "...\" to \"..." + Shown(text.substr(text.size() - 8)) + "\"";
    }
    std::wstring shown;
    for (const wchar_t c : text) {
        if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029) {
            wchar_t escape[8];
            std::swprintf(escape, 8, L"\\u%04x", static_cast<unsigned>(c));
            shown += escape;
        } else {
            shown += c;
        }
    }
    return U8(shown);
}

std::pair<int, int> Span(int from, int to) {
    return {from, to};
}

std::vector<LineCase> LineCases() {
    // Leading spaces are read past, so this reads 30 while a single digit more makes it too large
    // for a whole number: the result shows whether the field's handler saw the cut text.
    const std::wstring longest = std::wstring(32765, L' ') + L"30";
    const std::wstring million = longest + std::wstring(1000000 - longest.size(), L'0');
    const std::wstring overlong = longest + std::wstring(7233, L'0');
    // With S=20 and T=15: R=30 gives 14.7, 1 gives 15.4, 350 gives 65.4, 12 gives 13.8.
    return {
        {"SetTextCrLf", L"30", 0, 0, SetTextWay, L"1\r\n2", L"1", Span(0, 0), L"CG=15.4"},
        {"SetTextOfAMillionCharacters", L"0", 0, 0, SetTextWay, million, longest, Span(0, 0),
         L"CG=14.7"},
        {"ReplaceSelectionCrLfAtTheCaret", L"30", 1, 1, ReplaceSelectionWay, L"5\r\n6", L"350",
         Span(2, 2), L"CG=65.4"},
        {"TypedNel", L"30", 2, 2, TypedCharWay, L"\u0085", L"30", Span(2, 2), kUntouched},
        {"TypedLineSeparator", L"30", 2, 2, TypedCharWay, L"\u2028", L"30", Span(2, 2), kUntouched},
        {"TypedParagraphSeparatorOverTheText", L"30", 0, 2, TypedCharWay, L"\u2029", L"30",
         Span(0, 2), kUntouched},
        {"TypedTab", L"30", 2, 2, TypedCharWay, L"\t", L"30", Span(2, 2), kUntouched},
        {"InputMethodNel", L"30", 2, 2, InputMethodCharWay, L"\u0085", L"30", Span(2, 2),
         kUntouched},
        // Taken in by the system's edit before the field can look at it.
        {"UnicodeCharLineSeparator", L"30", 2, 2, UnicodeCharWay, L"\u2028", L"30", Span(2, 2),
         kUntouched},
        {"UnicodeCharNelOverPartOfTheText", L"305", 2, 3, UnicodeCharWay, L"\u0085", L"30",
         Span(2, 2), L"CG=14.7"},
        {"PasteCrLf", L"0", 0, -1, PasteWay, L"12\r\n13", L"12", Span(2, 2), L"CG=13.8"},
        {"PasteLineSeparator", L"0", 0, -1, PasteWay, L"12\u202813", L"12", Span(2, 2), L"CG=13.8"},
        {"PasteOfMoreThanAFieldHolds", L"0", 0, -1, PasteWay, overlong, longest, Span(32767, 32767),
         L"CG=14.7"},
        {"PasteWithOnlyAPictureOnTheClipboard", L"30", 0, -1, PastePictureWay, L"", L"30",
         Span(0, 2), kUntouched},
        {"PasteWhileAnotherProgramHoldsTheClipboard", L"30", 0, -1, PasteWhileHeldWay, L"12", L"30",
         Span(0, 2), kUntouched},
        {"AccessibleValueLf", L"1", 0, 0, AccessibleValueWay, L"30\n", L"30", Span(0, 0),
         L"CG=14.7"},
    };
}

class OneLineField : public ::testing::TestWithParam<LineCase> {};

// Whatever the way in, the field keeps what came in up to its first control character (and at
// most 32,767 characters in all), the text around it stays, and the change handler sees only
// the kept text, once, or not at all when nothing changed.
TEST_P(OneLineField, KeepsWhatComesInUpToItsFirstControlCharacter) {
    const LineCase& c = GetParam();
    Program program;
    ASSERT_NE(program.Main(), nullptr) << "no visible TForm1 window";
    HWND field = program.Control(L"Edit1");
    program.SetFields(c.before, L"20", L"15");
    ASSERT_TRUE(remote::Send(field, EM_SETSEL, static_cast<WPARAM>(c.from), c.to));
    ASSERT_TRUE(remote::SetText(program.Control(L"LabelCG"), kUntouched));
    // Each way in is handled in full before its message is answered.
    ASSERT_TRUE(c.way(field, c.text)) << "no answer from the program";
    EXPECT_EQ(Shown(remote::Text(field)), Shown(c.field));
    EXPECT_EQ(remote::Selection(field), c.selection);
    EXPECT_EQ(U8(program.Result()), U8(c.result));
}

INSTANTIATE_TEST_SUITE_P(WaysIn, OneLineField, ::testing::ValuesIn(LineCases()),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Window, DivisionByZeroOpensOneBoxOwnedByTheApplication) {
    P().SetFields(L"1", L"5", L"2");
    ASSERT_TRUE(remote::WaitUntil([&] { return P().Result() != L"CG=?"; }, kStepMs));
    const std::wstring before = P().Result();
    // The box opens inside the change, so the setting does not return while it is open.
    remote::SetText(P().Control(L"Edit3"), L"-1", 200);
    HWND box = nullptr;
    ASSERT_TRUE(remote::WaitUntil(
        [&] {
            const std::vector<HWND> boxes = P().Boxes();
            box = boxes.empty() ? nullptr : boxes.front();
            return box != nullptr && IsWindowVisible(box);
        },
        kStepMs))
        << "no error box";
    // A second box would be open once the program is back in the first one's message loop.
    ASSERT_TRUE(remote::Sync(box)) << "the box takes no messages";
    ASSERT_EQ(P().Boxes().size(), 1u);
    EXPECT_EQ(GetWindow(box, GW_OWNER), P().App());
    EXPECT_EQ(U8(remote::Text(box)), "wingcg");
    EXPECT_EQ(U8(remote::Text(GetDlgItem(box, 0xFFFF))), "Floating point division by zero.");
    std::vector<HWND> buttons;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM data) -> BOOL {
            if (remote::ClassName(child) == L"Button") {
                reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&buttons));
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(GetDlgCtrlID(buttons[0]), IDOK);
    EXPECT_FALSE(IsWindowEnabled(P().Main())) << "the main window takes input under the box";

    PostMessageW(buttons[0], BM_CLICK, 0, 0);
    ASSERT_TRUE(remote::WaitUntil([&] { return P().Boxes().empty(); }, kStepMs));
    // The program gives its windows their input back once the box has returned, which is a
    // moment after the box has gone.
    EXPECT_TRUE(remote::WaitUntil([&] { return IsWindowEnabled(P().Main()) != FALSE; }, kStepMs))
        << "the main window takes no input after the box";
    EXPECT_EQ(P().Result(), before);
    EXPECT_EQ(remote::Text(P().Control(L"Edit3")), L"-1");
    // The next change computes again.
    P().SetFields(L"30", L"20", L"15");
    EXPECT_TRUE(P().WaitResult(L"CG=14.7")) << "reads " << U8(P().Result());
    EXPECT_TRUE(P().Boxes().empty());
}

// The box's icon: its static icon child shows what LoadIcon(nullptr, IDI_ERROR) draws. Under
// Wine icon handles are the process's own (STM_GETICON's differs from ours, and GetIconInfo
// refuses it), so the two are compared as drawn.
TEST_F(Window, ErrorBoxShowsTheErrorIcon) {
    HWND box = P().OpenErrorBox();
    ASSERT_NE(box, nullptr) << "no error box";
    HWND iconStatic = nullptr;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM data) -> BOOL {
            if (remote::ClassName(child) == L"Static" &&
                (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
                *reinterpret_cast<HWND*>(data) = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&iconStatic));
    ASSERT_NE(iconStatic, nullptr) << "no icon in the box";
    RECT r{};
    GetWindowRect(iconStatic, &r);
    pixels::Picture shot;
    pixels::Picture expected;
    // Compared once the box has painted; the icon's corner is transparent and shows the
    // background it was drawn on.
    const bool same = remote::WaitUntil(
        [&] {
            shot = pixels::Screen(r);
            expected = shot.Empty() ? pixels::Picture{}
                                    : pixels::DrawnIcon(LoadIconW(nullptr, IDI_ERROR), shot.width,
                                                        shot.height, shot.At(0, 0));
            return !shot.Empty() && shot.rgb == expected.rgb;
        },
        kStepMs, 100);
    EXPECT_TRUE(same) << "the box's icon is not the error icon (" << U8(Describe(r)) << ")";
    if (!same) {
        pixels::Save(shot, L"box-icon-shot.bmp");
        pixels::Save(expected, L"box-icon-expected.bmp");
    }
}

// The show commands a starter gives that the program does not take as they are: 0 (hide) shows
// the window all the same, since a copy nobody can see could be neither used nor closed; 10
// (whatever the starter gave) is the normal window; 2 starts minimised to the taskbar entry, as 7
// does, but active.
struct ShowCase {
    const char* name;
    int command;
    bool windowShown;
};

void PrintTo(const ShowCase& c, std::ostream* out) {
    *out << c.name;
}

class ShowCommand : public ::testing::TestWithParam<ShowCase> {};

TEST_P(ShowCommand, OpensAsTheProgramDecides) {
    const ShowCase& c = GetParam();
    Program program(c.command);
    ASSERT_NE(program.Main(), nullptr) << "no TForm1 window";
    ASSERT_NE(program.App(), nullptr) << "no TApplication window";
    EXPECT_TRUE(IsWindowVisible(program.App())) << "no taskbar entry";
    if (c.windowShown) {
        EXPECT_FALSE(IsIconic(program.Main()));
        EXPECT_FALSE(IsZoomed(program.Main()));
        EXPECT_FALSE(IsIconic(program.App()));
        const SIZE client = remote::ClientSize(program.Main());
        EXPECT_EQ(client.cx, StoredScale()(Layout().clientWidth));
        EXPECT_EQ(client.cy, StoredScale()(Layout().clientHeight));
    } else {
        EXPECT_TRUE(remote::WaitUntil([&] { return IsIconic(program.App()) != 0; }, kStepMs));
        EXPECT_FALSE(IsWindowVisible(program.Main()));
        // What a click on the taskbar entry sends.
        PostMessageW(program.App(), WM_SYSCOMMAND, SC_RESTORE, 0);
        EXPECT_TRUE(
            remote::WaitUntil([&] { return IsWindowVisible(program.Main()) != 0; }, kStepMs));
    }
    program.SetFields(L"30", L"20", L"15");
    EXPECT_TRUE(program.WaitResult(L"CG=14.7"));
}

INSTANTIATE_TEST_SUITE_P(StartUp, ShowCommand,
                         ::testing::Values(ShowCase{"Hide0", SW_HIDE, true},
                                           ShowCase{"ShowMinimized2", SW_SHOWMINIMIZED, false},
                                           ShowCase{"ShowDefault10", SW_SHOWDEFAULT, true}),
                         [](const ::testing::TestParamInfo<ShowCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(StartUp, ShowCommandThreeMaximises) {
    Program program(SW_SHOWMAXIMIZED);
    ASSERT_NE(program.Main(), nullptr);
    EXPECT_TRUE(remote::WaitUntil([&] { return IsZoomed(program.Main()) != 0; }, kStepMs));
}

TEST(StartUp, ShowCommandSevenShowsOnlyTheTaskbarEntryUntilRestored) {
    Program program(SW_SHOWMINNOACTIVE);
    ASSERT_NE(program.Main(), nullptr) << "no TForm1 window";
    ASSERT_NE(program.App(), nullptr) << "no TApplication window";
    // A window shown late would be visible once the program takes messages in its loop.
    ASSERT_TRUE(remote::Sync(program.App())) << "the program takes no messages";
    EXPECT_FALSE(IsWindowVisible(program.Main()));
    EXPECT_TRUE(IsIconic(program.App()));
    // What a click on the taskbar entry sends.
    PostMessageW(program.App(), WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(remote::WaitUntil([&] { return IsWindowVisible(program.Main()) != 0; }, kStepMs));
    EXPECT_FALSE(IsIconic(program.Main()));
    EXPECT_FALSE(IsZoomed(program.Main()));
    const SIZE client = remote::ClientSize(program.Main());
    EXPECT_EQ(client.cx, StoredScale()(Layout().clientWidth));
    EXPECT_EQ(client.cy, StoredScale()(Layout().clientHeight));
}

// A text far larger than a field holds, sent from here: under Wine the program's GetMessageW fails
// on it (it returns -1) instead of handing the message on. The loop goes on after such a failure.
TEST(MessageLoop, GoesOnAfterAMessageItCouldNotReceive) {
    Program program;
    ASSERT_NE(program.Main(), nullptr);
    const std::wstring huge(2000000, L'7');
    // Never answered: the program did not receive it.
    remote::Send(program.Control(L"Edit1"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(huge.c_str()),
                 1000);
    EXPECT_TRUE(program.Process().Running()) << "ended with " << program.Process().WaitExit(0);
    program.SetFields(L"30", L"20", L"15");
    EXPECT_TRUE(program.WaitResult(L"CG=14.7")) << "reads " << U8(program.Result());
}

struct ClosePath {
    const char* name;
    void (*close)(const Program&);
};

class Closing : public ::testing::TestWithParam<ClosePath> {};

TEST_P(Closing, ExitsWithZero) {
    Program program;
    ASSERT_NE(program.Main(), nullptr);
    GetParam().close(program);
    EXPECT_EQ(program.Process().WaitExit(kStepMs), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Closing,
    ::testing::Values(
        ClosePath{"ExitButton",
                  [](const Program& p) { PostMessageW(p.Control(L"Button1"), BM_CLICK, 0, 0); }},
        ClosePath{"CloseMessage", [](const Program& p) { PostMessageW(p.Main(), WM_CLOSE, 0, 0); }},
        ClosePath{"SystemMenuClose",
                  [](const Program& p) { PostMessageW(p.Main(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
        ClosePath{"CloseToTheApplicationWindow",
                  [](const Program& p) { PostMessageW(p.App(), WM_CLOSE, 0, 0); }}),
    [](const ::testing::TestParamInfo<ClosePath>& info) { return std::string(info.param.name); });

// Log-off: the query is answered yes, and the end of the session ends the program cleanly.
TEST(LogOff, QueryAnswersYesAndTheEndExitsWithZero) {
    Program program;
    ASSERT_NE(program.Main(), nullptr);
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutW(program.Main(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF,
                                    SMTO_NORMAL, kStepMs, &answer))
        << "no answer to the query";
    EXPECT_NE(answer, 0u);
    EXPECT_TRUE(program.Process().Running()) << "the query alone ended it";
    // The program may be gone before the send returns.
    SendMessageTimeoutW(program.Main(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL,
                        kStepMs, &answer);
    EXPECT_EQ(program.Process().WaitExit(kStepMs), 0u);
}

// A renamed copy takes its title from its own file name: up to the first dot, the first
// character kept and the rest lowered. The TApplication window and the error box show it.
struct TitleCase {
    const char* name;
    const wchar_t* file;
    const wchar_t* title;
};

void PrintTo(const TitleCase& c, std::ostream* out) {
    *out << c.name;
}

class Title : public ::testing::TestWithParam<TitleCase> {};

TEST_P(Title, FollowsTheFileName) {
    const remote::RenamedCopy copy(options.exe, GetParam().file);
    Program program(-1, copy.Path());
    ASSERT_NE(program.Main(), nullptr) << "no visible TForm1 window";
    ASSERT_NE(program.App(), nullptr) << "no TApplication window";
    EXPECT_EQ(U8(remote::Text(program.App())), U8(GetParam().title));
    HWND box = program.OpenErrorBox();
    ASSERT_NE(box, nullptr) << "no error box";
    EXPECT_EQ(U8(remote::Text(box)), U8(GetParam().title));
}

INSTANTIATE_TEST_SUITE_P(
    Names, Title,
    ::testing::Values(TitleCase{"TwoDots", L"CALC.TOOL.EXE", L"Calc"},
                      TitleCase{"Lower", L"mytool.exe", L"mytool"},
                      TitleCase{"Space", L"Area Calc.Exe", L"Area calc"},
                      TitleCase{"NonAscii", L"\u91cd\u5fc3Tool.exe", L"\u91cd\u5fc3tool"},
                      TitleCase{"OnlyExtension", L".exe", L""}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

TEST(Copies, SecondCopyRunsBesideTheFirst) {
    Program first;
    Program second;
    ASSERT_NE(first.Main(), nullptr);
    ASSERT_NE(second.Main(), nullptr);
    EXPECT_NE(first.Main(), second.Main());
    EXPECT_TRUE(first.Process().Running());
    EXPECT_TRUE(second.Process().Running());
    second.SetFields(L"30", L"20", L"15");
    EXPECT_TRUE(second.WaitResult(L"CG=14.7"));
    EXPECT_EQ(U8(first.Result()), "CG=?") << "a change in one copy reached the other";
}

// The "0" height of the window font at a DPI, measured here with GDI.
int ZeroHeight(int dpi) {
    layout::Font font = Layout().ShownFont(Layout().components[0]);
    return static_cast<int>(TextExtent(font, MulDiv(font.height, dpi, 96), L"0").cy);
}

// The "0" height the layout grows by on the window's monitor at a density: the font's at that
// density, but no more than lets the client area and the frame at that density fit into the
// monitor's work area (and never less than the stored height).
int FittedHeight(int m, int dpi, HWND window) {
    using Adjust = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    const auto adjust = reinterpret_cast<Adjust>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    RECT frame{0, 0, 0, 0};
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    if (adjust == nullptr || !adjust(&frame, style, FALSE, exStyle, static_cast<UINT>(dpi))) {
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const int stored = Layout().textHeight;
    for (; m > stored; --m) {
        if (MulDiv(Layout().clientWidth, m, stored) + (frame.right - frame.left) <=
                work.right - work.left &&
            MulDiv(Layout().clientHeight, m, stored) + (frame.bottom - frame.top) <=
                work.bottom - work.top) {
            break;
        }
    }
    return m;
}

int Scale::WindowFontHeight(int storedHeight) const {
    const int atDpi = MulDiv(storedHeight, dpi, 96);
    const int measured = ZeroHeight(dpi);
    return m < measured ? MulDiv(atDpi, m, measured) : atDpi;
}

// A WM_DPICHANGED as the system sends it when the window moves to a monitor of another density;
// the suggested rectangle is the window's grown by the change.
struct DpiChange {
    const char* name;
    int dpi;     // what the message says
    int countAs; // the density the window takes it for
};

void PrintTo(const DpiChange& c, std::ostream* out) {
    *out << c.name;
}

class DensityChange : public Window, public ::testing::WithParamInterface<DpiChange> {};

TEST_P(DensityChange, LaysTheWindowOutAgainNoLargerThanItsMonitorHolds) {
    const DpiChange& c = GetParam();
    RECT frame{};
    GetWindowRect(P().Main(), &frame);
    RECT suggested{frame.left, frame.top, frame.left + MulDiv(frame.right - frame.left, c.dpi, 96),
                   frame.top + MulDiv(frame.bottom - frame.top, c.dpi, 96)};
    // The RECT lives at the same address in both processes, so the pointer holds whether or not
    // the system copies it across.
    void* here = nullptr;
    void* there = nullptr;
    for (int attempt = 0; attempt < 16 && there == nullptr; ++attempt) {
        here = VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        there = VirtualAllocEx(P().Process().Handle(), here, 4096, MEM_RESERVE | MEM_COMMIT,
                               PAGE_READWRITE);
    }
    ASSERT_NE(there, nullptr) << "no common address for the RECT";
    ASSERT_EQ(here, there);
    *static_cast<RECT*>(here) = suggested;
    ASSERT_TRUE(
        WriteProcessMemory(P().Process().Handle(), there, &suggested, sizeof suggested, nullptr));
    DWORD_PTR result = 0;
    ASSERT_TRUE(SendMessageTimeoutW(P().Main(), WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi),
                                    reinterpret_cast<LPARAM>(here), SMTO_NORMAL, kStepMs, &result));
    const int m = FittedHeight(ZeroHeight(c.countAs), c.countAs, P().Main());
    SCOPED_TRACE("\"0\" height " + std::to_string(ZeroHeight(c.countAs)) + ", fitted " +
                 std::to_string(m));
    const Scale e{m, Layout().textHeight, c.countAs};
    const SIZE client = remote::ClientSize(P().Main());
    EXPECT_EQ(client.cx, e(Layout().clientWidth));
    EXPECT_EQ(client.cy, e(Layout().clientHeight));
    const layout::Component& edit = Layout().Find(L"Edit1");
    const RECT expected{e(edit.x), e(edit.y), e(edit.x + edit.width), e(edit.y + edit.height)};
    EXPECT_EQ(U8(Describe(remote::RectInParent(P().Control(L"Edit1")))), U8(Describe(expected)));
    // The title bar and the exit button stay within reach.
    GetWindowRect(P().Main(), &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(P().Main(), MONITOR_DEFAULTTONEAREST), &monitor);
    EXPECT_TRUE(frame.left >= monitor.rcWork.left && frame.top >= monitor.rcWork.top &&
                frame.right <= monitor.rcWork.right && frame.bottom <= monitor.rcWork.bottom)
        << "frame " << U8(Describe(frame)) << ", work area " << U8(Describe(monitor.rcWork));
    // Still working after the new layout.
    P().SetFields(L"30", L"20", L"15");
    EXPECT_TRUE(P().WaitResult(L"CG=14.7"));
    VirtualFreeEx(P().Process().Handle(), there, 0, MEM_RELEASE);
    VirtualFree(here, 0, MEM_RELEASE);
}

INSTANTIATE_TEST_SUITE_P(Dpi, DensityChange,
                         ::testing::Values(DpiChange{"To144", 144, 144},
                                           DpiChange{"To5000", 5000, 5000},
                                           DpiChange{"ToAnImpossible10", 10, 96},
                                           DpiChange{"To0", 0, 96}, DpiChange{"To72", 72, 72}),
                         [](const ::testing::TestParamInfo<DpiChange>& info) {
                             return std::string(info.param.name);
                         });

// ---- At a system density set by the caller ------------------------------------------------

// The scale the window opens at: the system's, no larger than the window's monitor holds.
Scale DensityScale(HWND window) {
    return {FittedHeight(options.m, options.dpi, window), Layout().textHeight, options.dpi};
}

TEST(Density, SystemDpiIsTheOneSet) {
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    ASSERT_EQ(dpi, options.systemDpi) << "the wineserver did not pick up LogPixels";
    EXPECT_EQ(ZeroHeight(options.dpi), options.m) << "the driver measures the font otherwise";
}

class DensityWindow : public Window {};

TEST_F(DensityWindow, FollowsTheDensityRuleAndLiesOnTheScreen) {
    // The system keeps a window within the screen's size plus its frame, so a small screen makes
    // the client size fail here for a reason of its own.
    const Scale e = DensityScale(P().Main());
    RECT wanted{0, 0, e(Layout().clientWidth), e(Layout().clientHeight)};
    AdjustWindowRectEx(&wanted, static_cast<DWORD>(GetWindowLongPtrW(P().Main(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(P().Main(), GWL_EXSTYLE)));
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    SCOPED_TRACE(wanted.right - wanted.left <= screenWidth &&
                         wanted.bottom - wanted.top <= screenHeight
                     ? std::string("the window fits the screen")
                     : "the window (" + U8(Describe(wanted)) + ") is larger than the screen (" +
                           std::to_string(screenWidth) + " x " + std::to_string(screenHeight) +
                           "): this density needs a larger screen");
    CheckLayout(P(), e);
    RECT frame{};
    GetWindowRect(P().Main(), &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(P().Main(), MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& area = monitor.rcWork;
    const bool fits = frame.right - frame.left <= area.right - area.left &&
                      frame.bottom - frame.top <= area.bottom - area.top;
    SCOPED_TRACE("frame " + U8(Describe(frame)) + ", work area " + U8(Describe(area)));
    if (fits) {
        EXPECT_GE(frame.left, area.left);
        EXPECT_GE(frame.top, area.top);
        EXPECT_LE(frame.right, area.right);
        EXPECT_LE(frame.bottom, area.bottom);
    } else {
        EXPECT_EQ(frame.left, area.left) << "a window larger than the screen opens at its corner";
        EXPECT_EQ(frame.top, area.top);
    }
}

// The m values with a committed picture, from the artwork's list, and the picture's file.
std::wstring PictureFile(int m) {
    return m == Layout().textHeight
               ? options.resources + L"\\wing.bmp"
               : options.resources + L"\\windows\\wing-" + std::to_wstring(m) + L".bmp";
}

std::vector<int> FactorsWithPicture() {
    std::vector<int> factors{Layout().textHeight};
    std::string text;
    try {
        text = layout::ReadFile(options.resources + L"\\windows\\factors.h");
    } catch (const std::runtime_error&) {
        return factors;
    }
    // Every number of the braced list is an m with a picture.
    const std::size_t open = text.find('{');
    const std::size_t close = text.find('}', open);
    const std::regex number("[0-9]+");
    const std::string list = open == std::string::npos ? "" : text.substr(open, close - open);
    for (auto it = std::sregex_iterator(list.begin(), list.end(), number);
         it != std::sregex_iterator(); ++it) {
        factors.push_back(std::stoi(it->str()));
    }
    return factors;
}

// The picture the program must show at m: its own, or the nearest one stretched.
pixels::Picture ExpectedPicture(int m, const layout::Component& image) {
    const std::vector<int> factors = FactorsWithPicture();
    const int nearest = *std::min_element(factors.begin(), factors.end(), [&](int a, int b) {
        return std::abs(a - m) < std::abs(b - m) || (std::abs(a - m) == std::abs(b - m) && a > b);
    });
    const pixels::Picture own = pixels::Load(PictureFile(nearest));
    if (own.Empty() || nearest == m) {
        return own;
    }
    const Scale e{m, Layout().textHeight, options.dpi};
    return pixels::Stretch(own, e(image.x + image.width) - e(image.x),
                           e(image.y + image.height) - e(image.y));
}

bool IsBlueInk(std::uint32_t c) { // clBlue text, smoothed or not, on white
    return (c & 0xFF) == 0xFF && ((c >> 16) & 0xFF) == ((c >> 8) & 0xFF);
}
bool IsGrey(std::uint32_t c) { // window text on a field's white
    return ((c >> 16) & 0xFF) == ((c >> 8) & 0xFF) && ((c >> 8) & 0xFF) == (c & 0xFF);
}

TEST_F(DensityWindow, PageShowsThePictureWithEveryLabelAndFieldOnWhite) {
    P().SetFields(L"30", L"20", L"15");
    ASSERT_TRUE(P().WaitResult(L"CG=14.7"));
    const layout::Form& form = Layout();
    const layout::Component& image = form.Find(L"Image1");
    const Scale e = DensityScale(P().Main());
    const pixels::Picture expected = ExpectedPicture(e.m, image);
    ASSERT_FALSE(expected.Empty()) << "no committed picture for m = " << e.m;
    ASSERT_EQ(expected.width, e(image.x + image.width) - e(image.x));

    HWND page = P().Control(L"TabSheet1");
    SetForegroundWindow(P().Main());
    RedrawWindow(P().Main(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    POINT origin{e(image.x), e(image.y)};
    ClientToScreen(page, &origin);
    const RECT wanted{origin.x, origin.y, origin.x + expected.width, origin.y + expected.height};
    // The screen may cut the picture off at a large scale; compare what it shows.
    const int offsetX = std::max<LONG>(0, -origin.x);
    const int offsetY = std::max<LONG>(0, -origin.y);

    // The controls on the picture, in its pixels.
    struct Placed {
        std::wstring name;
        RECT r;
        bool label;
    };
    std::vector<Placed> placed;
    for (const layout::Component& c : form.components) {
        if (c.parent != image.parent || (c.className != L"TLabel" && c.className != L"TEdit")) {
            continue;
        }
        RECT r = remote::RectInParent(P().Control(c.name.c_str()));
        OffsetRect(&r, -e(image.x), -e(image.y));
        placed.push_back({c.name, r, c.className == L"TLabel"});
    }
    auto under = [&](int x, int y) -> const Placed* {
        for (const Placed& p : placed) {
            if (x >= p.r.left && x < p.r.right && y >= p.r.top && y < p.r.bottom) {
                return &p;
            }
        }
        return nullptr;
    };
    pixels::Picture shot;
    int differ = 0;
    std::string first;
    // Compared once the page has reached the screen, which the window system may do a while
    // after the program painted it.
    remote::WaitUntil(
        [&] {
            shot = pixels::Screen(wanted);
            differ = 0;
            for (int y = 0; y < shot.height; ++y) {
                for (int x = 0; x < shot.width; ++x) {
                    const int px = x + offsetX;
                    const int py = y + offsetY;
                    const std::uint32_t seen = shot.At(x, y);
                    const Placed* control = under(px, py);
                    bool ok = true;
                    if (control == nullptr) {
                        ok = seen == expected.At(px, py);
                    } else {
                        // Stands on white: the picture there is white, and only its text shows.
                        ok = expected.At(px, py) == pixels::White &&
                             (control->label ? IsBlueInk(seen) : IsGrey(seen));
                    }
                    if (!ok && differ++ == 0) {
                        char where[128];
                        std::snprintf(
                            where, sizeof where, "first at %d,%d%s%s: seen %06x, picture %06x", px,
                            py, control ? " in " : "", control ? U8(control->name).c_str() : "",
                            seen, expected.At(px, py));
                        first = where;
                    }
                }
            }
            return !shot.Empty() && differ == 0;
        },
        kStepMs, 100);
    ASSERT_FALSE(shot.Empty()) << "the page is off the screen";
    EXPECT_EQ(differ, 0) << first;
    if (differ != 0) {
        pixels::Save(shot, L"density-shot.bmp");
        pixels::Save(expected, L"density-expected.bmp");
    }

    // "CG=14.7" ends before the first ink to its right on the picture (the CG arrow).
    const Placed& cg = *std::find_if(placed.begin(), placed.end(),
                                     [](const Placed& p) { return p.name == L"LabelCG"; });
    int ink = expected.width;
    for (int y = std::max<LONG>(cg.r.top, 0); y < std::min<LONG>(cg.r.bottom, expected.height);
         ++y) {
        for (int x = std::max<LONG>(cg.r.left, 0); x < expected.width; ++x) {
            if (expected.At(x, y) != pixels::White) {
                ink = std::min(ink, x);
                break;
            }
        }
    }
    EXPECT_LT(cg.r.right, ink) << "the result runs into the arrow";
}

// A path as given on the command line; under Wine a Unix path (CTest passes the build's own) is
// turned into the DOS path that CreateProcessW and _wfopen take.
std::wstring HostPath(const std::wstring& path) {
    using ToDos = WCHAR* (*)(const char*);
    const auto toDos = reinterpret_cast<ToDos>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    if (toDos == nullptr || path.empty() || path[0] != L'/') {
        return path;
    }
    WCHAR* dos = toDos(U8(path).c_str());
    if (dos == nullptr) {
        return path;
    }
    std::wstring converted = dos;
    HeapFree(GetProcessHeap(), 0, dos);
    return converted;
}

// ---- Helper modes for scripts ----------------------------------------------------------------

void PrintLine(const std::string& key, const std::wstring& value) {
    std::printf("%s\t%s\n", key.c_str(), U8(value).c_str());
}

// Prints the first program window's state for a script that types into it with real keys.
int Dump() {
    HWND main = FindWindowW(L"TForm1", nullptr);
    if (main == nullptr) {
        std::fprintf(stderr, "no TForm1 window\n");
        return 1;
    }
    DWORD pid = 0;
    const DWORD thread = GetWindowThreadProcessId(main, &pid);
    const layout::Form& form = Layout();
    for (const wchar_t* name : {L"Edit1", L"Edit2", L"Edit3", L"LabelCG"}) {
        PrintLine(U8(name), remote::Text(remote::Descendant(main, form.ControlId(name))));
    }
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    std::wstring focus = L"-";
    if (GetGUIThreadInfo(thread, &gui) && gui.hwndFocus != nullptr) {
        const int id = GetDlgCtrlID(gui.hwndFocus);
        if (id > 0 && static_cast<std::size_t>(id) < form.components.size() &&
            remote::Descendant(main, id) == gui.hwndFocus) {
            focus = form.components[static_cast<std::size_t>(id)].name;
        } else {
            focus = L"window of class " + remote::ClassName(gui.hwndFocus);
        }
        if (remote::ClassName(gui.hwndFocus) == L"Edit") {
            DWORD_PTR selection = 0;
            SendMessageTimeoutW(gui.hwndFocus, EM_GETSEL, 0, 0, SMTO_NORMAL, remote::kAnswerMs,
                                &selection);
            PrintLine("selection", std::to_wstring(LOWORD(selection)) + L" " +
                                       std::to_wstring(HIWORD(selection)));
        }
    }
    PrintLine("focus", focus);
    std::pair<DWORD, int> counted(pid, 0);
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* c = reinterpret_cast<std::pair<DWORD, int>*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == c->first && remote::ClassName(window) == L"#32770" &&
                IsWindowVisible(window)) {
                ++c->second;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&counted));
    PrintLine("boxes", std::to_wstring(counted.second));
    PrintLine("enabled", IsWindowEnabled(main) ? L"1" : L"0");
    return 0;
}

// Milliseconds from CreateProcess to the window shown with its control reading the text.
int Time(const std::wstring& exe, const std::wstring& className, int id, const std::wstring& text) {
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    remote::Process process(exe);
    HWND window = nullptr;
    const bool shown = remote::WaitUntil(
        [&] {
            window = process.TopLevel(className.c_str());
            if (window == nullptr || !IsWindowVisible(window)) {
                return false;
            }
            HWND control = remote::Descendant(window, id);
            return control != nullptr && remote::Text(control) == text;
        },
        kStartMs, 1);
    QueryPerformanceCounter(&now);
    if (!shown) {
        std::fprintf(stderr, "the window did not show its text\n");
        return 1;
    }
    std::printf("%.2f\n", static_cast<double>(now.QuadPart - start.QuadPart) * 1000.0 /
                              static_cast<double>(frequency.QuadPart));
    PostMessageW(window, WM_CLOSE, 0, 0);
    return process.WaitExit(kStepMs) == 0 ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<wchar_t*> rest{argv[0]};
    enum { Tests, DumpMode, TimeMode } mode = Tests;
    std::vector<std::wstring> timeArgs;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        auto value = [&]() -> std::wstring {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", U8(arg).c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == L"--exe") {
            options.exe = HostPath(value());
        } else if (arg == L"--ui") {
            options.ui = HostPath(value());
        } else if (arg == L"--resources") {
            options.resources = HostPath(value());
        } else if (arg == L"--m") {
            options.m = std::stoi(value());
        } else if (arg == L"--dpi") {
            options.dpi = std::stoi(value());
        } else if (arg == L"--system-dpi") {
            options.systemDpi = std::stoi(value());
        } else if (arg == L"--dump") {
            mode = DumpMode;
        } else if (arg == L"--time") {
            mode = TimeMode;
            for (int k = 0; k < 4; ++k) {
                timeArgs.push_back(value());
            }
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (mode == DumpMode) {
        return Dump();
    }
    if (mode == TimeMode) {
        return Time(HostPath(timeArgs[0]), timeArgs[1], std::stoi(timeArgs[2]), timeArgs[3]);
    }
    if (options.systemDpi == 0) {
        options.systemDpi = options.dpi;
    }
    if (options.exe.empty() || options.ui.empty()) {
        std::fprintf(stderr, "usage: WingDriver --exe wingcg.exe --ui Unit1.ui [--resources DIR "
                             "--m M --dpi DPI] [gtest flags]\n");
        return 2;
    }
    InitCommonControls();
    int count = static_cast<int>(rest.size());
    ::testing::InitGoogleTest(&count, rest.data());
    // The density checks need the caller's measurement; without it they are left out, not passed.
    if (options.m == 0 && GTEST_FLAG_GET(filter) == "*") {
        GTEST_FLAG_SET(filter, "-Density*");
    }
    return RUN_ALL_TESTS();
}
