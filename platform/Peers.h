// SPDX-License-Identifier: MIT
// The native part of the window layer: all that a back end defines, and nothing else.
//
// The layer's classes (Components.h, Application.h) hold every behaviour that needs no toolkit:
// reading the layout, making the components by class, binding handlers by name, the one-line
// rule of a field, raising each event once, closing, owning and tearing down forms, reporting
// failures. They reach the native controls only through the interfaces below. A back end (Qt
// Widgets in platform/qt, the Win32 API in platform/win32) implements them and defines the three
// functions at the end; a back end that leaves one out does not link. A native control tells its
// component of the user's doings by the component's calls marked "for the back end".
#pragma once

#include "platform/Layout.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TApplication;
class TControl;
class TForm;

namespace wingcg {

// The native control made for one component of a layout.
class ControlPeer {
public:
    virtual ~ControlPeer() = default;
};

class LabelPeer : public ControlPeer {
public:
    // The caption in UTF-8, "&" marking the access key.
    virtual std::string Caption() const = 0;
    // Shows the caption; a label that sizes itself takes the caption's size.
    virtual void SetCaption(const std::string& caption) = 0;
};

class EditPeer : public ControlPeer {
public:
    // The text as the field holds it.
    virtual std::u16string Text() const = 0;
    // Puts the text in as code sets it, replacing all; the component has cut it to one line
    // already. The field tells its component of the change (TEdit::TextChanged) as of any other.
    virtual void SetText(std::u16string_view text) = 0;
};

class ButtonPeer : public ControlPeer {
public:
    virtual std::string Caption() const = 0;
    // Whether the user could click the button now: shown and enabled.
    virtual bool Clickable() const = 0;
};

// The native window of a form, with a native control for each component.
class FormPeer {
public:
    virtual ~FormPeer() = default;
    // The native control made for the component at this place in creation order; nullptr for a
    // component the back end draws without a control of its own.
    virtual ControlPeer* Control(std::size_t index) const = 0;
    virtual void Show() = 0;
    virtual bool Visible() const = 0;
    // Asks the window to close, as its close button does; the form's CloseQuery decides.
    virtual void Close() = 0;
    // The place in creation order of the component that has the keyboard focus; -1 for none.
    virtual int FocusedIndex() const = 0;
};

// The back end's application: the event loop and the error box.
class ApplicationPeer {
public:
    virtual ~ApplicationPeer() = default;
    // The application's title by the platform's rule for the executable's name.
    virtual std::string DefaultTitle() const = 0;
    // Takes the application's first form as its main form, once it is made.
    virtual void AdoptMainForm(TForm& form) = 0;
    // Shows the main form and runs the event loop until Terminate.
    virtual void Run(TForm& mainForm) = 0;
    // Ends the loop once the events queued before this request have been handled.
    virtual void Terminate() = 0;
    // Handles the events waiting now, as the loop would, and returns.
    virtual void ProcessMessages() = 0;
    // Lets go of the mouse and whatever else a failure should not leave held.
    virtual void ReleaseInput() = 0;
    // Shows the modal error box (title, text, OK, the error icon); returns once it is dismissed.
    virtual void ShowErrorBox(const std::string& title, const std::string& text) = 0;
};

// Made once, as the application object is made, before any form.
std::unique_ptr<ApplicationPeer> CreateApplicationPeer(TApplication& application, int argc,
                                                       char* argv[]);
// The stored layout of a form class; throws EResNotFound when the program holds none.
std::string StoredLayoutText(const std::string& className);
// Builds the form's window and a native control for every component, wired to it:
// components[i] is made from layout.Components()[i]. Fits the layout to the screen's density
// and places the window; it waits hidden to be shown. Throws Exception for a setting that
// cannot be applied.
std::unique_ptr<FormPeer> CreateFormPeer(TForm& form, const Layout& layout,
                                         const std::vector<TControl*>& components);

} // namespace wingcg
