// SPDX-License-Identifier: MIT
// TForm: a window built from a stored description of its layout, the same on every back end.
//
// A form subclass names its stored layout by its class name (on Qt the resource ":/" plus the
// name in capitals, on Windows the RCDATA resource of that name) and lists the handlers it
// publishes by name. Building the form reads the layout (Layout.h), makes a component of the
// layer's class for each widget, in creation order, and has the back end build the native
// window and controls for them. The handlers are bound by the names the layout gives only after
// every stored text is in place, so loading raises no events. The back end fits the layout to
// the screen's density (every edge, font and picture by one factor) and places the window at its
// stored place, moved just enough to lie wholly on the screen; the window waits to be shown, and
// the first control of the tab order has the focus when it opens.
//
// Closing the application's main form ends the application; any other form just hides.
#pragma once

#include "platform/Button.h"
#include "platform/Classes.h"
#include "platform/Control.h"
#include "platform/Edit.h"
#include "platform/FormBinding.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Layout.h"
#include "platform/PageControl.h"
#include "platform/Peers.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TForm : public TObject {
public:
    // Throws EResNotFound when the stored layout is missing and Exception when it cannot be read
    // or names a handler that is not there.
    TForm(const std::string& className, const PublishedMethods& methods);
    ~TForm() override;

    const std::string& ClassName() const { return className_; }

    void Show();
    bool Visible() const;
    // Asks the form to close, as its close button does.
    void Close();

    // The component that has the keyboard focus, or nullptr.
    TControl* ActiveControl() const;
    // The components in creation order.
    const std::vector<std::unique_ptr<TControl>>& Components() const { return components_; }

    // What closing the form does instead of hiding it. The application gives its main form one,
    // since closing that form ends the program; the window then stays up until the application
    // tears it down.
    void SetCloseAction(std::function<void()> action) { closeAction_ = std::move(action); }
    // For the back end: the window is asked to close (its close button, a key, a message, Close).
    // True when the window is to hide; false when the close action took over.
    bool CloseQuery();

    // The back end's window of this form.
    wingcg::FormPeer& Peer() const { return *peer_; }

protected:
    // The component the layout created under this name; throws Exception when there is none of
    // that class. Forms declare their component fields with WINGCG_COMPONENT, which calls it.
    template <class T> T* Component(const char* name) const {
        for (const auto& component : components_) {
            if (component->Name() == name) {
                if (auto* found = dynamic_cast<T*>(component.get())) {
                    return found;
                }
            }
        }
        ThrowMissingComponent(name, className_);
    }

private:
    std::string className_;
    wingcg::Layout layout_;
    std::vector<std::unique_ptr<TControl>> components_; // in creation order
    std::unique_ptr<wingcg::FormPeer> peer_;
    std::function<void()> closeAction_;
};

// Declares a form's field for the component of the same name in its layout. Fields are set once
// the layout has been read, before the form's constructor body runs, in the order declared.
#define WINGCG_COMPONENT(TComponent, Name) TComponent* const Name = Component<TComponent>(#Name)
