// SPDX-License-Identifier: MIT
// WinControl: what the native control of every component of a form shares, and the form's own
// window.
//
// A control has the place the layout gives it, in its parent's client coordinates at the
// layout's density, and is laid out again at every density the form meets: each edge scaled (so
// controls that meet in the layout still meet), its own font, if it has one, made at the scaled
// height, and otherwise the form's window font. Most controls are child windows; the control
// keeps its object with the window and runs the window's messages through its own HandleMessage,
// with failures reported with its component as the sender and kept inside (platform/Dispatch.h).
// Containers (the form, a page) paint the background their transparent children show, and
// receive their children's notifications, which they hand back to the child's object.
#pragma once

#include "platform/Classes.h"
#include "platform/Density.h"
#include "platform/Layout.h"
#include "platform/StoredFont.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

class FontSet;

// What laying a form out at one density needs.
struct LayoutContext {
    wingcg::ScaleRatio scale;
    int textHeight = 12; // the measured height of "0" in the window font
    HFONT windowFont = nullptr;
    const NamedColor* windowTextColor = nullptr; // the window font's; nullptr: clWindowText
    FontSet* fonts = nullptr;                    // where the controls' own fonts come from
    HDC measuringDc = nullptr;                   // for text sizes before a control has a window
};

// Owns a GDI object.
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(HGDIOBJ object) : object_(object) {}
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    ~GdiObject() { Reset(); }
    void Reset(HGDIOBJ object = nullptr) {
        if (object_) {
            DeleteObject(object_);
        }
        object_ = object;
    }
    HGDIOBJ Get() const { return object_; }
    HGDIOBJ Release() {
        HGDIOBJ object = object_;
        object_ = nullptr;
        return object;
    }

private:
    HGDIOBJ object_ = nullptr;
};

// The fonts of one layout pass, one per distinct face, height and style, shared by every control
// that asks for it: each new font costs the system a lookup and its own glyph metrics.
class FontSet {
public:
    FontSet() = default;
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;
    FontSet(FontSet&& other) noexcept { fonts_.swap(other.fonts_); }
    FontSet& operator=(FontSet&& other) noexcept;
    ~FontSet() { Clear(); }
    HFONT Get(const wingcg::StoredFont& font, int height);

private:
    struct Entry {
        std::string face;
        int height;
        bool bold;
        bool underline;
        HFONT handle;
    };
    void Clear();
    std::vector<Entry> fonts_;
};

// The colour a layout's colour stands for on this desktop.
COLORREF ColorOf(const NamedColor& color);
// The text colour a control draws in now: the named one, or the system's window text colour.
COLORREF TextColorNow(const NamedColor* color);
// The font a layout names, at the given height.
HFONT CreateStoredFont(const wingcg::StoredFont& font, int height);
// A window class of the program's own: its procedure, the arrow cursor and MAINICON at both
// sizes, loaded once and shared.
WNDCLASSEXW ProgramWindowClass(const wchar_t* name, WNDPROC procedure);

class WinControl {
public:
    // owner: the component (or form) the control reports to and names as the sender.
    WinControl(const wingcg::LayoutNode& node, WinControl* parent, TObject& owner);
    WinControl(const WinControl&) = delete;
    WinControl& operator=(const WinControl&) = delete;
    virtual ~WinControl();

    const std::string& Name() const { return name_; }
    TObject& Owner() const { return owner_; }
    WinControl* Parent() const { return parent_; }
    HWND Handle() const { return handle_; }
    // The window the children of this control are made in.
    virtual HWND ClientHandle() const { return handle_; }
    bool IsTabStop() const { return tabStop_; }

    // The control of a window made by a control, or nullptr.
    static WinControl* FromHandle(HWND window);

    // Places the control and gives it its font at the context's density. The caller repaints.
    virtual void Layout(const LayoutContext& context);

    // A child's notification (WM_COMMAND) or colour request (WM_CTLCOLOR*), handed back to it by
    // its container.
    virtual void Notified(WORD /*code*/) {}
    virtual HBRUSH ControlColor(HDC /*dc*/) { return nullptr; }
    // Paints what a transparent child shows behind it; area is in this control's client
    // coordinates, the device context's origin set to match.
    virtual void PaintBackground(HDC dc, const RECT& area);

    // The keyboard moved the focus here.
    virtual void FocusedByKeyboard() { SetFocus(handle_); }

protected:
    // Makes the control's window (a child of the parent's client window) where the context
    // places it, and attaches it: a window made in its place need not be moved again.
    void CreateHandle(const LayoutContext& context, const wchar_t* windowClass,
                      const std::wstring& text, DWORD style, int id, DWORD exStyle = 0);
    // Keeps this control with the window and runs its messages through HandleMessage.
    void Attach(HWND window);
    // Runs a message the control does not handle itself through the window's own procedure.
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
    // Hands a child's notifications and colour requests back to the child's control, then
    // runs the rest through Default.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // The rectangle at the context's density, in the parent's client coordinates.
    RECT ScaledBounds(const LayoutContext& context) const;
    // Where the window goes at the context's density (the scaled rectangle unless the control
    // sizes itself).
    virtual RECT PlacedBounds(const LayoutContext& context) const { return ScaledBounds(context); }
    // Moves the window there unless it is there already: each move costs a round trip to the
    // window system.
    void MoveTo(const RECT& bounds);
    HFONT FontHandle(const LayoutContext& context) const;
    // The colour the control's text is in: its own font's, or the window font's. A system colour
    // is looked up each time it is drawn (ColorNow), since the user may change it at any time.
    const NamedColor* TextColor(const LayoutContext& context) const;

    const wingcg::LayoutRect& StoredBounds() const { return bounds_; }
    const std::optional<wingcg::StoredFont>& OwnFont() const { return ownFont_; }
    void SetTabStop(bool tabStop) { tabStop_ = tabStop; }

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);

    std::string name_;
    TObject& owner_;
    WinControl* parent_;
    wingcg::LayoutRect bounds_;
    std::optional<wingcg::StoredFont> ownFont_;
    HWND handle_ = nullptr;
    WNDPROC windowProcedure_ = nullptr; // the window's own procedure, which Default calls
    bool tabStop_ = false;
};
