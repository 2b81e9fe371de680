// SPDX-License-Identifier: MIT
// QtForm: the native part of a TForm, its top-level window with a widget for each component.
//
// It builds the widgets from the layout the form has read (LayoutReader.h), gives a picture with
// a drawing ("WingDrawing", the wing of art/) the drawing, then fits the layout to the screen's
// density: every edge, font and picture by one factor, the window growing only as far as the
// largest screen holds it. The window opens at its stored place, moved just enough to lie wholly
// on the screen's available area, or at that area's top-left corner when it is larger than the
// area; the first control on its focus chain has the focus when it opens. A fixed-size window
// that the window system maximises all the same takes the size it is given, the page staying at
// its top left, and takes its one size again when restored.
//
// The layout is fixed data: it always runs left to right, whatever the language. A request to
// close the window goes to the form (TForm::CloseQuery), which says whether the window hides.
// Letters alone click the button whose access key they are while the focus is on a control that
// takes no typed characters.
#pragma once

#include "platform/Layout.h"
#include "platform/Peers.h"
#include "platform/qt/Image.h"

#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class TControl;
class TForm;

class QtForm : public QWidget, public wingcg::FormPeer {
    Q_OBJECT
public:
    // Throws Exception when a setting of the layout cannot be applied or names a drawing that is
    // not there.
    QtForm(TForm& owner, const wingcg::Layout& layout, const std::vector<TControl*>& components);

    wingcg::ControlPeer* Control(std::size_t index) const override;
    void Show() override { show(); }
    bool Visible() const override { return isVisible(); }
    void Close() override { close(); }
    int FocusedIndex() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Gives each picture with a drawing its drawing.
    void BindDrawings(const wingcg::Layout& layout);
    void ScaleForDensity();
    void FocusFirstControl();
    void KeepOnScreen();
    void StateRequested(Qt::WindowState state);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Lifts a fixed frame's size limits while the window system gives it another size, and
    // puts them back.
    void FreeSize();
    void TakeOneSize();

    TForm& owner_;
    std::vector<QWidget*> components_; // in creation order
    // The one size of a fixed frame; empty when the frame can be resized.
    QSize fixedSize_;
    bool watchingState_ = false;
    // Whether a fixed frame's size limits are lifted while the window is maximised.
    bool sizeFree_ = false;
    // Whether the window has been placed knowing the size of the frame around it.
    bool placedWithFrame_ = false;
};
