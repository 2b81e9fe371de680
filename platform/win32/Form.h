// SPDX-License-Identifier: MIT
// TForm: a top-level window built from a stored layout.
//
// A form subclass names its layout by its class name (the RCDATA resource of that name in
// capitals, e.g. TFORM1 for TForm1) and lists the handlers it publishes by name. Building the
// form reads the layout (see LayoutReader.h), makes the window of that class, owned by the
// window SetOwnerOfNewForms names, and its components in creation order as child windows numbered
// in that order; the handlers are bound by the names the layout gives only after every stored text
// is in place, so loading raises no events. The layout is then fitted to the screen's density: the
// window font grows with the density, and every edge, own font and the picture grow by the ratio
// of the height of "0" in that font to the stored text height; the same happens again when the
// window moves to a screen of another density. The window opens at its stored place, moved just
// enough to lie wholly on its monitor's work area, and waits hidden to be shown.
//
// The keyboard is the form's own: Tab and Shift+Tab follow the layout's tab stops (a field
// entered so selects its whole text), a button's access key clicks it with Alt anywhere or alone
// while the focus is on a control that takes no typed characters, and Enter clicks a focused
// button. The layout always runs left to right, whatever the language.
#pragma once

#include "platform/win32/Control.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TForm : public TControl {
public:
    // Throws EResNotFound when the stored layout is missing and Exception when it cannot be read.
    TForm(const std::string& className, const PublishedMethods& methods);
    ~TForm() override;

    void Close();
    // What closing the form does instead of hiding it, and what minimising it does instead of
    // minimising the window. The application gives its main form both: closing it ends the
    // program, and minimising it minimises the application to its taskbar entry. The window
    // stays up until the application tears it down. A form without them hides and minimises
    // like any window.
    void SetCloseAction(std::function<void()> action) { closeAction_ = std::move(action); }
    void SetMinimizeAction(std::function<void()> action) { minimizeAction_ = std::move(action); }
    // The window that owns the forms made from now on (the application's taskbar window).
    static void SetOwnerOfNewForms(HWND owner) { ownerOfNewForms_ = owner; }

    // The form a window belongs to, or nullptr.
    static TForm* OfWindow(HWND window);
    // Handles a keystroke before the system translates it; true when it is used up.
    bool PreTranslate(const MSG& message);

protected:
    // The component the layout created under this name; throws Exception when there is none of
    // that class. Forms declare their component fields with WINGCG_COMPONENT, which calls it.
    template <class T> T* Component(const char* name) const {
        T* const found = dynamic_cast<T*>(FindComponent(name));
        if (!found) {
            MissingComponent(name);
        }
        return found;
    }

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    TForm(::Layout layout, const std::string& className, const PublishedMethods& methods);

    TControl* FindComponent(const char* name) const;
    [[noreturn]] void MissingComponent(const char* name) const;
    // What laying the form out at the density needs; the fonts made for it go into fonts.
    LayoutContext ContextFor(UINT dpi, FontSet& fonts, HDC measuringDc) const;
    // The window's outer size for the context at the density; keeps the client size.
    SIZE FrameSize(const LayoutContext& context, UINT dpi);
    // The window's rectangle: the stored place, moved onto its monitor's work area.
    RECT PlaceOnMonitor(SIZE outer) const;
    void CreateWindowHandle(const RECT& frame);
    // Makes the component and its children, each in its place with its font at the context's
    // density, so that nothing needs moving before the form is shown.
    void CreateComponents(const LayoutNode& node, TControl* parent, const LayoutContext& context);
    void BindHandlers(const PublishedMethods& methods);
    // Lays the form out again for another density; returns the window's outer size there.
    SIZE ApplyDensity(UINT dpi);
    // Sizes the window so that its client area is the one the layout asks for.
    void FitClientArea();
    void MoveFocus(bool backward);
    void FocusFirstControl();
    bool ClickAccelerator(WPARAM key);

    std::string className_;
    ::Layout layout_;
    std::vector<std::unique_ptr<TControl>> components_; // in creation order
    std::vector<TControl*> tabOrder_;
    StoredFont windowFont_;
    FontSet fonts_; // the window font and the controls' own, at the current density
    HWND lastFocus_ = nullptr;
    std::function<void()> closeAction_;
    std::function<void()> minimizeAction_;
    static inline HWND ownerOfNewForms_ = nullptr;
    UINT dpi_ = 96;
    // The client area the layout asks for at the current density.
    SIZE clientSize_{};
};

// Declares a form's field for the component of the same name in its layout. Fields are set once
// the layout has been read, before the form's constructor body runs, in the order declared.
#define WINGCG_COMPONENT(TComponent, Name) TComponent* const Name = Component<TComponent>(#Name)
