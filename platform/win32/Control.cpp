// SPDX-License-Identifier: MIT
#include "platform/win32/Control.h"

#include "platform/Dispatch.h"
#include "platform/Exceptions.h"
#include "platform/win32/Text.h"

#include <utility>
#include <vector>

namespace {

// The controls of this thread's windows. Kept here rather than in window properties or a
// subclass chain: those live in the window system, and asking it on every message costs a round
// trip each time.
std::vector<std::pair<HWND, WinControl*>>& Attached() {
    static std::vector<std::pair<HWND, WinControl*>> attached;
    return attached;
}

// A window that is not in the list leaves it unchanged. The loop has to stop right after the
// erase, which invalidates its iterator.
void Forget(HWND window) {
    auto& attached = Attached();
    for (auto entry = attached.begin(); entry != attached.end(); ++entry) {
        if (entry->first == window) {
            attached.erase(entry);
            return;
        }
    }
}

} // namespace

WNDCLASSEXW ProgramWindowClass(const wchar_t* name, WNDPROC procedure) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // Fields not set below stay zero. There is no background brush among them, so a class that
    // wants one adds it before registering, as RegisterFormClass does.
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"MAINICON");
    windowClass.hIconSm = static_cast<HICON>(
        LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                   GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR | LR_SHARED));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    return windowClass;
}

COLORREF ColorOf(const NamedColor& color) {
    return color.IsSystemColor() ? GetSysColor(color.systemColor)
                                 : RGB(color.red, color.green, color.blue);
}

COLORREF TextColorNow(const NamedColor* color) {
    return color ? ColorOf(*color) : GetSysColor(COLOR_WINDOWTEXT);
}

// The caller owns the returned font and must delete it; FontSet does so for the fonts it makes.
HFONT CreateStoredFont(const wingcg::StoredFont& font, int height) {
    // The layouts name the classic Chinese system face; the character set lets the system's
    // font mapping find it (or its substitute) on a desktop of any language.
    return CreateFontW(height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE,
                       font.underline ? TRUE : FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       WideFromUtf8(font.face).c_str());
}

FontSet& FontSet::operator=(FontSet&& other) noexcept {
    // Without this test, assigning a set to itself would delete the fonts it holds. After Clear
    // the swap leaves the other set empty, so its destructor deletes nothing.
    if (this != &other) {
        Clear();
        fonts_.swap(other.fonts_);
    }
    return *this;
}

// The set keeps ownership of the handle it returns. Colour is not compared, since a font handle
// carries none: two stored fonts that differ only in colour share one handle.
HFONT FontSet::Get(const wingcg::StoredFont& font, int height) {
    for (const Entry& entry : fonts_) {
        if (entry.height == height && entry.bold == font.bold &&
            entry.underline == font.underline && entry.face == font.face) {
            return entry.handle;
        }
    }
    const HFONT made = CreateStoredFont(font, height);
    // A failed creation is not kept, so the next request for the same font tries again.
    if (made) {
        fonts_.push_back(Entry{font.face, height, font.bold, font.underline, made});
    }
    return made;
}

// Handles given out by Get are dead after this, so controls must have been given other fonts, or
// be gone, by then.
void FontSet::Clear() {
    for (const Entry& entry : fonts_) {
        DeleteObject(entry.handle);
    }
    fonts_.clear();
}

// Makes no window: handle_ stays null until CreateHandle or Attach runs. A node without geometry
// gets a default rectangle.
WinControl::WinControl(const wingcg::LayoutNode& node, WinControl* parent, TObject& owner)
    : name_(node.name), owner_(owner), parent_(parent),
      bounds_(node.geometry.value_or(wingcg::LayoutRect{})) {
    if (const wingcg::LayoutSetting* font = node.Find("Font")) {
        ownFont_ = wingcg::StoredFont::Parse(font->text);
    }
}

WinControl::~WinControl() {
    // Null when no window was made, or when WM_NCDESTROY has already cleared it, so a window is
    // not destroyed twice.
    if (handle_) {
        // The window goes with its own procedure: this object is half gone already.
        SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(windowProcedure_));
        Forget(handle_);
        DestroyWindow(handle_);
    }
}

WinControl* WinControl::FromHandle(HWND window) {
    if (window) {
        for (const auto& [attached, control] : Attached()) {
            if (attached == window) {
                return control;
            }
        }
    }
    return nullptr;
}

void WinControl::CreateHandle(const LayoutContext& context, const wchar_t* windowClass,
                              const std::wstring& text, DWORD style, int id, DWORD exStyle) {
    // PlacedBounds is virtual, so a derived constructor that calls this from its body gets its own
    // override.
    const RECT r = PlacedBounds(context);
    // For a child window the menu parameter carries the control ID. parent_ must not be null here;
    // the form, which has no parent, makes its window itself and calls Attach.
    handle_ = CreateWindowExW(exStyle, windowClass, text.c_str(), WS_CHILD | style, r.left, r.top,
                              r.right - r.left, r.bottom - r.top, parent_->ClientHandle(),
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleW(nullptr), nullptr);
    if (!handle_) {
        throw Exception("Cannot create the window of " + name_);
    }
    Attach(handle_);
}

void WinControl::Attach(HWND window) {
    handle_ = window;
    // The entry goes in before the procedure is swapped, so that the first message to reach
    // WindowProcedure finds its control.
    Attached().emplace_back(window, this);
    windowProcedure_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProcedure)));
}

LRESULT CALLBACK WinControl::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    WinControl* control = FromHandle(window);
    if (!control) {
        // Not reached: a window is forgotten only once its own procedure is back in place.
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        // Destroyed from outside the object (with its parent): the window's last message.
        const WNDPROC own = control->windowProcedure_;
        Forget(window);
        // The object outlives its window here; the null handle turns later Layout calls and the
        // destructor's clean-up into no-ops.
        control->handle_ = nullptr;
        return CallWindowProcW(own, window, message, wParam, lParam);
    }
    return Guarded<LRESULT>(&control->owner_, 0,
                            [&] { return control->HandleMessage(message, wParam, lParam); });
}

LRESULT WinControl::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    // The previous procedure must be run through CallWindowProcW, since the value
    // SetWindowLongPtrW returns may be a special handle instead of a plain address.
    return CallWindowProcW(windowProcedure_, handle_, message, wParam, lParam);
}

LRESULT WinControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // lParam is the child's window for a control's notification and null for a menu or
        // accelerator, which therefore goes on to Default.
        if (WinControl* child = FromHandle(reinterpret_cast<HWND>(lParam))) {
            child->Notified(HIWORD(wParam));
            return 0;
        }
        break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        if (WinControl* child = FromHandle(reinterpret_cast<HWND>(lParam))) {
            // A child that returns no brush, as the base ControlColor does, gets the colours the
            // window's own procedure picks.
            if (const HBRUSH brush = child->ControlColor(reinterpret_cast<HDC>(wParam))) {
                return reinterpret_cast<LRESULT>(brush);
            }
        }
        break;
    default:
        break;
    }
    return Default(message, wParam, lParam);
}

RECT WinControl::ScaledBounds(const LayoutContext& context) const {
    const wingcg::ScaleRatio& s = context.scale;
    // The right edge is scaled as a sum, not as scaled x plus scaled width, which could round
    // differently. With x 10 and width 20 it is the scaled 30, exactly what a neighbour at x 30
    // gets for its left edge.
    return RECT{s(bounds_.x), s(bounds_.y), s(bounds_.x + bounds_.width),
                s(bounds_.y + bounds_.height)};
}

// The handle is borrowed from the context's fonts, which must live until the control is laid out
// with others. At a scale of 18 to 12, a stored height of -12 becomes -18.
HFONT WinControl::FontHandle(const LayoutContext& context) const {
    if (!ownFont_) {
        return context.windowFont;
    }
    const int height = context.scale(ownFont_->height);
    return context.fonts ? context.fonts->Get(*ownFont_, height)
                         : context.windowFont; // no set to keep a font of its own in
}

const NamedColor* WinControl::TextColor(const LayoutContext& context) const {
    // The result may still be null, when neither font names a colour; TextColorNow then takes the
    // system's window text colour.
    return ownFont_ && ownFont_->color ? ownFont_->color : context.windowTextColor;
}

void WinControl::Layout(const LayoutContext& context) {
    if (!handle_) {
        return;
    }
    MoveTo(PlacedBounds(context));
    // FALSE asks for no redraw, since ApplyDensity repaints the whole form once after every
    // control is laid out.
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(context)), FALSE);
}

void WinControl::MoveTo(const RECT& bounds) {
    RECT now{};
    GetWindowRect(handle_, &now);
    // GetWindowRect answers in screen coordinates while bounds is in the parent's client area, so
    // the rectangle is mapped, as two points, before the comparison.
    MapWindowPoints(nullptr, GetParent(handle_), reinterpret_cast<POINT*>(&now), 2);
    if (EqualRect(&now, &bounds)) {
        return;
    }
    SetWindowPos(handle_, nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                 bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void WinControl::PaintBackground(HDC dc, const RECT& area) {
    // The system owns this brush, so it is not deleted.
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
}
