// SPDX-License-Identifier: MIT
// WinForm: a form's top-level window, with a native control for each of its components.
//
// The window is of the form's class name, owned by the window SetOwnerOfNewForms names (the
// application's taskbar window), and its components' controls are child windows numbered in
// creation order, each wired to its component. The layout is fitted to the density of the
// monitor it opens on: the window font grows with the density, and every edge, own font and the
// picture grow by the ratio of the height of "0" in that font to the stored text height, but
// only as far as the monitor's work area holds the window; the same happens again when the
// window moves to a monitor of another density (WM_DPICHANGED). The window opens at its stored
// place, moved just enough to lie wholly on its monitor's work area, and waits hidden to be shown.
// A request to close it, from its close button, a key, a message or code, goes to the form's
// CloseQuery, and the window hides only when that says so.
//
// The keyboard is the form's own: Tab and Shift+Tab follow the layout's tab stops (a field
// entered so selects its whole text), a button's access key clicks it with Alt anywhere or alone
// while the focus is on a control that takes no typed characters, and Enter clicks a focused
// button. The layout always runs left to right, whatever the language.
#pragma once

#include "platform/Layout.h"
#include "platform/Peers.h"
#include "platform/StoredFont.h"
#include "platform/win32/Control.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TControl;
class TForm;

class WinForm : public WinControl, public wingcg::FormPeer {
public:
    // components[i] is the component made from layout.Components()[i]; the layout outlives the
    // window. Throws Exception when a window cannot be made or a setting cannot be applied.
    WinForm(TForm& form, const wingcg::Layout& layout, const std::vector<TControl*>& components);
    ~WinForm() override;

    wingcg::ControlPeer* Control(std::size_t index) const override;
    void Show() override;
    bool Visible() const override;
    void Close() override;
    int FocusedIndex() const override;

    // What minimising the form does instead of minimising the window: the application gives its
    // main form one, which minimises the application to its taskbar entry.
    void SetMinimizeAction(std::function<void()> action) { minimizeAction_ = std::move(action); }
    // The window that owns the forms made from now on (the application's taskbar window).
    static void SetOwnerOfNewForms(HWND owner) { ownerOfNewForms_ = owner; }

    // The form's window.
    static WinForm& Of(const TForm& form);
    // The form's window a window belongs to, or nullptr.
    static WinForm* OfWindow(HWND window);
    // Handles a keystroke before the system translates it; true when it is used up.
    bool PreTranslate(const MSG& message);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The control of the component of that name, or nullptr.
    WinControl* FindControl(const std::string& name) const;
    // What laying the form out at the density needs, on a monitor with that work area (the
    // layout grows no larger than the area holds with the frame); the fonts made for it go into
    // fonts.
    LayoutContext ContextFor(UINT dpi, FontSet& fonts, HDC measuringDc, const RECT& workArea) const;
    // The window's outer size for the context at the density; keeps the client size.
    SIZE FrameSize(const LayoutContext& context, UINT dpi);
    // The window's rectangle: the stored place, moved onto its monitor's work area.
    RECT PlaceOnMonitor(SIZE outer) const;
    void CreateWindowHandle(const RECT& frame);
    // Makes the control of the component and its children, each in its place with its font at the
    // context's density, so that nothing needs moving before the form is shown.
    void CreateControls(const wingcg::LayoutNode& node, WinControl* parent,
                        const LayoutContext& context, const std::vector<TControl*>& components);
    template <class TNative> TNative* Add(std::unique_ptr<TNative> control);
    // Lays the form out again for another density; returns the window's outer size there.
    SIZE ApplyDensity(UINT dpi, const RECT& workArea);
    // Sizes the window so that its client area is the one the layout asks for.
    void FitClientArea();
    void MoveFocus(bool backward);
    void FocusFirstControl();
    bool ClickAccelerator(WPARAM key);

    TForm& form_;
    const wingcg::Layout& layout_;
    std::vector<std::unique_ptr<WinControl>> controls_; // in creation order
    std::vector<wingcg::ControlPeer*> peers_;           // the same, as the layer sees them
    std::vector<WinControl*> tabOrder_;
    wingcg::StoredFont windowFont_;
    FontSet fonts_; // the window font and the controls' own, at the current density
    HWND lastFocus_ = nullptr;
    std::function<void()> minimizeAction_;
    static inline HWND ownerOfNewForms_ = nullptr;
    UINT dpi_ = 96;
    // The client area the layout asks for at the current density.
    SIZE clientSize_{};
};
