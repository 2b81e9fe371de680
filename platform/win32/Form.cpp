// SPDX-License-Identifier: MIT
#include "platform/win32/Form.h"

#include "platform/Exceptions.h"
#include "platform/Form.h"
#include "platform/Placement.h"
#include "platform/win32/Button.h"
#include "platform/win32/Edit.h"
#include "platform/win32/Image.h"
#include "platform/win32/Label.h"
#include "platform/win32/PageControl.h"
#include "platform/win32/ScreenDensity.h"
#include "platform/win32/Text.h"

#include <algorithm>

namespace {

constexpr DWORD kSingleFrame =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;

// A memory device context like the screen's, to measure text in before any window exists.
class MeasuringDc {
public:
    MeasuringDc() : dc_(CreateCompatibleDC(nullptr)) {}
    MeasuringDc(const MeasuringDc&) = delete;
    MeasuringDc& operator=(const MeasuringDc&) = delete;
    ~MeasuringDc() {
        if (dc_) {
            DeleteDC(dc_);
        }
    }
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

RECT WorkArea(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &info.rcWork, 0);
    }
    return info.rcWork;
}

// The height of "0" in the font: what the layout scales by.
int MeasuredTextHeight(HDC dc, HFONT font) {
    if (!dc) {
        return kDesignTextHeight;
    }
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, L"0", 1, &size);
    SelectObject(dc, old);
    return size.cy > 0 ? size.cy : kDesignTextHeight;
}

void RegisterFormClass(const std::wstring& name) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    if (GetClassInfoExW(instance, name.c_str(), &windowClass)) {
        return;
    }
    windowClass = ProgramWindowClass(name.c_str(), DefWindowProcW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    if (!RegisterClassExW(&windowClass)) {
        throw Exception("Cannot register the window class " + Utf8FromWide(name));
    }
}

// The component made from the node, as the native control needs it.
template <class TComponent>
TComponent& ComponentFor(TControl* component, const wingcg::LayoutNode& node) {
    auto* typed = dynamic_cast<TComponent*>(component);
    if (!typed || typed->Name() != node.name || typed->ClassName() != node.className) {
        throw Exception("Component " + node.name + " does not match its layout");
    }
    return *typed;
}

} // namespace

std::unique_ptr<wingcg::FormPeer> wingcg::CreateFormPeer(TForm& form, const Layout& layout,
                                                         const std::vector<TControl*>& components) {
    return std::make_unique<WinForm>(form, layout, components);
}

WinForm::WinForm(TForm& form, const wingcg::Layout& layout,
                 const std::vector<TControl*>& components)
    : WinControl(layout.form, nullptr, form), form_(form), layout_(layout) {
    const std::string font = layout_.form.Text("Font");
    windowFont_ = wingcg::StoredFont::Parse(font.empty() ? "宋体, -12, clWindowText" : font);
    // The monitor the window opens on decides its density, as a WM_DPICHANGED decides it later
    // (none comes for the window's first place).
    const RECT stored{layout_.form.Int("Left", 0), layout_.form.Int("Top", 0),
                      layout_.form.Int("Left", 0) + layout_.form.Int("ClientWidth", 0),
                      layout_.form.Int("Top", 0) + layout_.form.Int("ClientHeight", 0)};
    const HMONITOR monitor = MonitorFromRect(&stored, MONITOR_DEFAULTTONEAREST);
    dpi_ = MonitorDensity(monitor);
    // Everything is made in its place at the monitor's density: no window is moved before the
    // form is shown.
    const MeasuringDc measuring;
    const LayoutContext context = ContextFor(dpi_, fonts_, measuring.Get(), WorkArea(monitor));
    CreateWindowHandle(PlaceOnMonitor(FrameSize(context, dpi_)));
    for (const wingcg::LayoutNode& child : layout_.form.children) {
        CreateControls(child, this, context, components);
    }
    if (controls_.size() != components.size()) {
        throw Exception("The components of " + form_.ClassName() + " do not match its layout");
    }
    for (const std::string& name : layout_.tabStops) {
        if (WinControl* control = FindControl(name); control && control->Handle()) {
            tabOrder_.push_back(control);
        }
    }
    // Kept onto a monitor of another density than the one asked for: laid out again there.
    if (const UINT shown = WindowDensity(Handle()); shown != dpi_) {
        dpi_ = shown;
        const HMONITOR placed = MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST);
        const SIZE outer = ApplyDensity(dpi_, WorkArea(placed));
        SetWindowPos(Handle(), nullptr, 0, 0, outer.cx, outer.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
    FitClientArea();
}

WinForm::~WinForm() {
    // Children first, each with its window, then the form's own window (WinControl).
    while (!controls_.empty()) {
        controls_.pop_back();
    }
}

WinForm& WinForm::Of(const TForm& form) {
    return dynamic_cast<WinForm&>(form.Peer());
}

wingcg::ControlPeer* WinForm::Control(std::size_t index) const {
    return index < peers_.size() ? peers_[index] : nullptr;
}

void WinForm::Show() {
    ShowWindow(Handle(), SW_SHOW);
}

bool WinForm::Visible() const {
    return IsWindowVisible(Handle()) != 0;
}

int WinForm::FocusedIndex() const {
    const HWND focus = GetFocus();
    int found = -1;
    if (!focus) {
        return found;
    }
    // The innermost control holding the focus: a container comes before its children.
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        const HWND candidate = controls_[i]->Handle();
        if (candidate && (candidate == focus || IsChild(candidate, focus))) {
            found = static_cast<int>(i);
        }
    }
    return found;
}

void WinForm::CreateWindowHandle(const RECT& frame) {
    const std::wstring windowClass = WideFromUtf8(form_.ClassName());
    RegisterFormClass(windowClass);
    const HWND owner = ownerOfNewForms_;
    const HWND window = CreateWindowExW(
        0, windowClass.c_str(), WideFromUtf8(layout_.form.Text("windowTitle")).c_str(),
        kSingleFrame, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
        owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window) {
        throw Exception("Cannot create the window of " + form_.ClassName());
    }
    Attach(window);
}

template <class TNative> TNative* WinForm::Add(std::unique_ptr<TNative> control) {
    TNative* const made = control.get();
    peers_.push_back(made);
    controls_.push_back(std::move(control));
    return made;
}

void WinForm::CreateControls(const wingcg::LayoutNode& node, WinControl* parent,
                             const LayoutContext& context,
                             const std::vector<TControl*>& components) {
    // Control IDs follow the creation order, counting the windowless components too.
    const std::size_t index = controls_.size();
    if (index >= components.size()) {
        throw Exception("The components of " + form_.ClassName() + " do not match its layout");
    }
    TControl* const component = components[index];
    const int id = static_cast<int>(index) + 1;
    WinControl* made = nullptr;
    if (node.className == "TLabel") {
        made = Add(std::make_unique<WinLabel>(node, parent, ComponentFor<TLabel>(component, node),
                                              id, context));
    } else if (node.className == "TEdit") {
        made = Add(std::make_unique<WinEdit>(node, parent, ComponentFor<TEdit>(component, node), id,
                                             context));
    } else if (node.className == "TButton") {
        made = Add(std::make_unique<WinButton>(node, parent, ComponentFor<TButton>(component, node),
                                               id, context));
    } else if (node.className == "TImage") {
        WinImage* const image =
            Add(std::make_unique<WinImage>(node, parent, ComponentFor<TImage>(component, node)));
        if (auto* sheet = dynamic_cast<WinTabSheet*>(parent)) {
            sheet->AddImage(image);
        }
        made = image;
    } else if (node.className == "TPageControl") {
        made = Add(std::make_unique<WinPageControl>(
            node, parent, ComponentFor<TPageControl>(component, node), id, context));
    } else if (node.className == "TTabSheet") {
        auto* pages = dynamic_cast<WinPageControl*>(parent);
        if (!pages) {
            throw Exception("Page " + node.name + " outside a page control in " +
                            form_.ClassName());
        }
        made = Add(std::make_unique<WinTabSheet>(
            node, pages, ComponentFor<TTabSheet>(component, node), id, context));
    } else {
        // The layout reader lets no other class through.
        throw Exception("Class " + node.className + " not found");
    }
    // The font, the picture and what else the density decides; the children of a page control
    // need its font in place to find its display area.
    made->Layout(context);
    for (const wingcg::LayoutNode& child : node.children) {
        CreateControls(child, made, context, components);
    }
}

WinControl* WinForm::FindControl(const std::string& name) const {
    const auto found = std::find_if(controls_.begin(), controls_.end(),
                                    [&](const auto& control) { return control->Name() == name; });
    return found == controls_.end() ? nullptr : found->get();
}

LayoutContext WinForm::ContextFor(UINT dpi, FontSet& fonts, HDC measuringDc,
                                  const RECT& workArea) const {
    const int storedDensity = layout_.form.Int("PixelsPerInch", kDesignDensity);
    int height = FontHeightForDensity(windowFont_.height, static_cast<int>(dpi), storedDensity);
    HFONT font = fonts.Get(windowFont_, height);
    const int measured = MeasuredTextHeight(measuringDc, font);
    const int storedTextHeight = layout_.form.Int("TextHeight", kDesignTextHeight);
    RECT frame{0, 0, 0, 0};
    AdjustFrameForDensity(frame, kSingleFrame, 0, dpi);
    const int textHeight = FittingTextHeight(
        layout_.form.Int("ClientWidth", 0), layout_.form.Int("ClientHeight", 0), measured,
        storedTextHeight, (workArea.right - workArea.left) - (frame.right - frame.left),
        (workArea.bottom - workArea.top) - (frame.bottom - frame.top));
    if (textHeight < measured) {
        // Past what the monitor holds: the window font stops growing where the layout does.
        height = wingcg::ScaleRatio{textHeight, measured}(height);
        font = fonts.Get(windowFont_, height);
    }
    LayoutContext context;
    context.scale = wingcg::ScaleRatio{textHeight, storedTextHeight};
    context.textHeight = textHeight;
    context.windowFont = font;
    context.fonts = &fonts;
    context.measuringDc = measuringDc;
    context.windowTextColor = windowFont_.color;
    return context;
}

SIZE WinForm::FrameSize(const LayoutContext& context, UINT dpi) {
    RECT outer{0, 0, context.scale(layout_.form.Int("ClientWidth", 0)),
               context.scale(layout_.form.Int("ClientHeight", 0))};
    clientSize_ = SIZE{outer.right, outer.bottom};
    AdjustFrameForDensity(outer, kSingleFrame, 0, dpi);
    return SIZE{outer.right - outer.left, outer.bottom - outer.top};
}

SIZE WinForm::ApplyDensity(UINT dpi, const RECT& workArea) {
    const MeasuringDc measuring;
    FontSet fonts;
    const LayoutContext context = ContextFor(dpi, fonts, measuring.Get(), workArea);
    for (const auto& control : controls_) {
        control->Layout(context);
    }
    // The old fonts go only now that no control uses them any more.
    fonts_ = std::move(fonts);
    RedrawWindow(Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return FrameSize(context, dpi);
}

void WinForm::FitClientArea() {
    // The frame is worked out for the new density, but a system that draws the frame at another
    // density (Wine does) leaves the client area off by the difference: take it up here.
    RECT client{};
    RECT window{};
    GetClientRect(Handle(), &client);
    GetWindowRect(Handle(), &window);
    const int dx = clientSize_.cx - client.right;
    const int dy = clientSize_.cy - client.bottom;
    if (dx != 0 || dy != 0) {
        SetWindowPos(Handle(), nullptr, 0, 0, window.right - window.left + dx,
                     window.bottom - window.top + dy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
}

RECT WinForm::PlaceOnMonitor(SIZE outer) const {
    const ScreenRect frame{layout_.form.Int("Left", 0), layout_.form.Int("Top", 0), outer.cx,
                           outer.cy};
    const RECT wanted{frame.left, frame.top, frame.left + frame.width, frame.top + frame.height};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const ScreenPoint place = PlaceOnScreen(
        frame, ScreenRect{work.left, work.top, work.right - work.left, work.bottom - work.top});
    return RECT{place.x, place.y, place.x + outer.cx, place.y + outer.cy};
}

void WinForm::Close() {
    if (form_.CloseQuery()) {
        ShowWindow(Handle(), SW_HIDE);
    }
}

WinForm* WinForm::OfWindow(HWND window) {
    return window ? dynamic_cast<WinForm*>(FromHandle(GetAncestor(window, GA_ROOT))) : nullptr;
}

void WinForm::FocusFirstControl() {
    for (WinControl* control : tabOrder_) {
        if (IsWindowVisible(control->Handle()) && IsWindowEnabled(control->Handle())) {
            control->FocusedByKeyboard();
            return;
        }
    }
}

void WinForm::MoveFocus(bool backward) {
    if (tabOrder_.empty()) {
        return;
    }
    const HWND focus = GetFocus();
    const auto count = static_cast<std::ptrdiff_t>(tabOrder_.size());
    std::ptrdiff_t current = -1;
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const HWND candidate = tabOrder_[static_cast<size_t>(i)]->Handle();
        if (candidate == focus || IsChild(candidate, focus)) {
            current = i;
        }
    }
    for (std::ptrdiff_t step = 1; step <= count; ++step) {
        std::ptrdiff_t next = current < 0 ? (backward ? count - step : step - 1)
                                          : current + (backward ? -step : step);
        next = ((next % count) + count) % count;
        WinControl* control = tabOrder_[static_cast<size_t>(next)];
        if (IsWindowVisible(control->Handle()) && IsWindowEnabled(control->Handle())) {
            // The focus rectangle shows once the keyboard is in use.
            SendMessageW(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
            control->FocusedByKeyboard();
            return;
        }
    }
}

bool WinForm::ClickAccelerator(WPARAM key) {
    if (key < 'A' || key > 'Z') {
        return false;
    }
    for (const auto& control : controls_) {
        if (auto* button = dynamic_cast<WinButton*>(control.get());
            button && button->AccelChar() == static_cast<wchar_t>(key) && button->Clickable()) {
            button->Button().Click();
            return true;
        }
    }
    return false;
}

bool WinForm::PreTranslate(const MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) {
        return false;
    }
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    WinControl* focused = FromHandle(GetFocus());
    if (message.message == WM_SYSKEYDOWN) {
        // Alt with an access key, wherever the focus is.
        return alt && !control && ClickAccelerator(message.wParam);
    }
    switch (message.wParam) {
    case VK_TAB:
        if (control || alt) {
            return false;
        }
        MoveFocus(shift);
        return true;
    case VK_RETURN:
        if (auto* button = dynamic_cast<WinButton*>(focused)) {
            button->Button().Click();
        }
        return true; // nothing else takes Enter
    case VK_ESCAPE:
        return true;
    default:
        // A letter alone clicks its button while the focus is on a control that takes no
        // typed characters.
        if (control || alt || dynamic_cast<WinEdit*>(focused)) {
            return false;
        }
        return ClickAccelerator(message.wParam);
    }
}

LRESULT WinForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        Close();
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_MINIMIZE && minimizeAction_) {
            minimizeAction_();
            return 0;
        }
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus && IsChild(Handle(), focus)) {
                lastFocus_ = focus;
            }
            return 0;
        }
        if (!HIWORD(wParam)) { // not minimised
            if (lastFocus_ && IsWindow(lastFocus_) && IsChild(Handle(), lastFocus_)) {
                SetFocus(lastFocus_);
            } else {
                FocusFirstControl();
            }
            return 0;
        }
        break;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        // The session ends: the form is asked to close as its exit button asks, which ends the
        // program for the main form; the windows go with the process.
        if (wParam) {
            form_.CloseQuery();
        }
        return 0;
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
        // Only top-level windows hear of it; the common controls keep colours of their own and
        // are told here. Every control reads its colours as it paints, so a repaint shows the
        // new ones.
        for (const auto& control : controls_) {
            if (const HWND child = control->Handle()) {
                SendMessageW(child, message, wParam, lParam);
            }
        }
        RedrawWindow(Handle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        break;
    case WM_DPICHANGED: {
        dpi_ = static_cast<UINT>(UsableDensity(LOWORD(wParam)));
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        const RECT work = WorkArea(MonitorFromRect(suggested, MONITOR_DEFAULTTONEAREST));
        const SIZE outer = ApplyDensity(dpi_, work);
        // At the suggested place, moved in as far as the monitor needs.
        const ScreenPoint place = PlaceOnScreen(
            ScreenRect{suggested->left, suggested->top, outer.cx, outer.cy},
            ScreenRect{work.left, work.top, work.right - work.left, work.bottom - work.top});
        SetWindowPos(Handle(), nullptr, place.x, place.y, outer.cx, outer.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        FitClientArea();
        return 0;
    }
    default:
        break;
    }
    return WinControl::HandleMessage(message, wParam, lParam);
}
