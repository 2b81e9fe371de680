// TForm: a top-level window built from a stored description of its layout.
//
// A form subclass names its stored layout by its class name (the resource ":/" plus the name in
// capitals, e.g. ":/TFORM1" for TForm1) and lists the handlers and the picture drawings it
// publishes by name. Building the form reads the layout: the window's own settings, then its
// components in creation order with their stored settings, then the handlers and drawings bound
// by the names the layout gives. Texts are applied before handlers are bound, so loading raises
// no events. The layout is then adapted to the screen's density (every edge, font and picture by
// one factor), the tab order is set and the window waits to be shown. Settings that the toolkit
// has no property for (fonts as stored, colour names, tab order, handler and drawing names) are
// dynamic properties in the layout; fonts and colours take effect as they are read, so children
// read later inherit them, just as the toolkit's own properties do.
//
// The layout is fixed data: it always runs left to right, whatever the language. The window
// opens at its stored place, moved just enough to lie wholly on the screen's available area, or
// at that area's top-left corner when it is larger than the area. A fixed-size window cannot be
// maximised.
//
// Closing asks OnCloseQuery, then OnClose; closing the application's main form ends the
// application. Letters alone click the button whose access key they are while the focus is on a
// control that takes no typed characters.
#pragma once

#include "platform/Dispatch.h"
#include "platform/Image.h"

#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class TForm : public QWidget {
    Q_OBJECT
public:
    using PublishedMethods = std::vector<std::pair<std::string, TNotifyEvent>>;
    using PublishedDrawings = std::vector<std::pair<std::string, TImage::TDrawing>>;

    // Throws EResNotFound when the stored layout is missing and Exception when it cannot be read.
    TForm(QObject* Owner, const std::string& className, const PublishedMethods& methods,
          const PublishedDrawings& drawings = {});

    void Close();

    enum class TCloseAction { caNone, caHide, caFree, caMinimize };
    std::function<void(TObject* Sender, bool& CanClose)> OnCloseQuery;
    std::function<void(TObject* Sender, TCloseAction& Action)> OnClose;

protected:
    // Finds the component the layout created under this name; throws Exception when there is
    // none of that class.
    template <class T> void BindComponent(T*& field, const char* name) {
        field = findChild<T*>(QString::fromLatin1(name));
        if (!field) {
            MissingComponent(name);
        }
    }

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    [[noreturn]] void MissingComponent(const char* name) const;
    void ApplyStoredSetting(QWidget* widget, const QByteArray& name);
    void BindHandlers(const PublishedMethods& methods, const PublishedDrawings& drawings);
    void ScaleForDensity();
    void KeepOnScreen();
    void MaximiseRequested(Qt::WindowState state);
    void RestoreLater();
    void FinishTurningBack();
    void SetTabOrder();

    std::string className_;
    std::vector<QWidget*> components_; // in creation order
    std::vector<QWidget*> tabOrder_;
    bool loading_ = false;
    std::string loadError_;
    // The one size of a fixed frame; empty when the frame can be resized.
    QSize fixedSize_;
    bool watchingState_ = false;
    // A maximise request being turned back: made, then granted by the window system.
    enum class MaximiseRequest { None, Requested, Granted };
    MaximiseRequest maximise_ = MaximiseRequest::None;
    // Whether the window has been placed knowing the size of the frame around it.
    bool placedWithFrame_ = false;
};
