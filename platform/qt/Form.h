// SPDX-License-Identifier: MIT
// TForm: a top-level window built from a stored description of its layout.
//
// A form subclass names its stored layout by its class name (the resource ":/" plus the name in
// capitals, e.g. ":/TFORM1" for TForm1) and lists the handlers it publishes by name. Building the
// form reads the layout (see LayoutReader.h): the window's own settings, then its components in
// creation order with their stored settings and the tab stops. The handlers and the pictures'
// drawings are bound by the names the layout gives only after every stored text is in place, so
// loading raises no events. The back end draws "WingDrawing", the wing of art/, itself; a form
// may publish drawings of its own besides. The layout is then adapted to the screen's density
// (every edge, font and picture by one factor) and the window waits to be shown; the first
// control on its focus chain has the focus when it opens.
//
// The layout is fixed data: it always runs left to right, whatever the language. The window
// opens at its stored place, moved just enough to lie wholly on the screen's available area, or
// at that area's top-left corner when it is larger than the area. A fixed-size window cannot be
// maximised.
//
// Closing the application's main form ends the application; any other form just closes. Letters
// alone click the button whose access key they are while the focus is on a control that takes no
// typed characters.
#pragma once

#include "platform/Layout.h"
#include "platform/qt/Dispatch.h"
#include "platform/qt/Image.h"

#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class TForm : public QWidget {
    Q_OBJECT
public:
    using PublishedDrawings = std::vector<std::pair<std::string, TImage::TDrawing>>;

    // Throws EResNotFound when the stored layout is missing and Exception when it cannot be read
    // or names a handler or drawing that is not there.
    TForm(const std::string& className, const PublishedMethods& methods,
          const PublishedDrawings& drawings = {});

    void Close();
    // What closing the form does instead of hiding it. The application gives its main form one,
    // since closing that form ends the program; the window then stays up until the application
    // tears it down. Without one, the form hides like any window.
    void SetCloseAction(std::function<void()> action) { closeAction_ = std::move(action); }

protected:
    // The component the layout created under this name; throws Exception when there is none of
    // that class. Forms declare their component fields with WINGCG_COMPONENT, which calls it.
    template <class T> T* Component(const char* name) const {
        T* const found = findChild<T*>(QString::fromLatin1(name));
        if (!found) {
            MissingComponent(name);
        }
        return found;
    }

    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    [[noreturn]] void MissingComponent(const char* name) const;
    // The form's own drawing of that name, else the back end's; throws Exception for neither.
    TImage::TDrawing FindDrawing(const std::string& name, const PublishedDrawings& drawings) const;
    void BindHandlers(const PublishedMethods& methods, const PublishedDrawings& drawings);
    void ScaleForDensity();
    void FocusFirstControl();
    void KeepOnScreen();
    void MaximiseRequested(Qt::WindowState state);
    void RestoreLater();
    void FinishTurningBack();

    std::string className_;
    wingcg::Layout layout_;
    std::function<void()> closeAction_;
    std::vector<QWidget*> components_; // in creation order
    // The one size of a fixed frame; empty when the frame can be resized.
    QSize fixedSize_;
    bool watchingState_ = false;
    // A maximise request being turned back: made, then granted by the window system.
    enum class MaximiseRequest { None, Requested, Granted };
    MaximiseRequest maximise_ = MaximiseRequest::None;
    // Whether the window has been placed knowing the size of the frame around it.
    bool placedWithFrame_ = false;
};

// Declares a form's field for the component of the same name in its layout. Fields are set once
// the layout has been read, before the form's constructor body runs, in the order declared.
#define WINGCG_COMPONENT(TComponent, Name) TComponent* const Name = Component<TComponent>(#Name)
