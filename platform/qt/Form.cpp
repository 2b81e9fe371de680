// SPDX-License-Identifier: MIT
#include "platform/qt/Form.h"

#include "art/WingArt.h"
#include "platform/Density.h"
#include "platform/Exceptions.h"
#include "platform/Form.h"
#include "platform/Placement.h"
#include "platform/qt/Button.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Image.h"
#include "platform/qt/Label.h"
#include "platform/qt/LayoutReader.h"
#include "platform/qt/PageControl.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <string_view>

namespace {

// The name under which layouts ask for the wing picture drawn at their scale.
constexpr std::string_view kWingDrawing = "WingDrawing";

// The wing picture at a scale of the layout: the stored bitmap's drawing, made afresh.
QImage DrawWingPicture(int numerator, int denominator) {
    return wingart::ToImage(wingart::DrawWing({numerator, denominator}), wingart::WingPalette);
}

// The window font follows the screen's density: its stored height is for storedDensity.
void ScaleWindowFont(QWidget* form, int storedDensity) {
    const int density = qRound(form->screen()->logicalDotsPerInch());
    const QString stored = StoredString(form, "Font");
    if (density == storedDensity || stored.isEmpty()) {
        return;
    }
    StoredFont font = ParseStoredFont(stored);
    font.height = FontHeightForDensity(font.height, density, storedDensity);
    ApplyStoredFont(form, font);
}

// What the layout scales by: the line height of the window font as this screen draws it, which
// need not grow in step with the density.
int MeasuredTextHeight(const QWidget* form) {
    return QFontMetrics(form->font()).height();
}

// Room left around the client area for the window manager's frame, whose size is known only once
// the window is on the screen: a border on each side and a title bar.
constexpr QSize kFrameAllowance(16, 48);

// The largest text height, from textHeight down to the layout's own, at which a client area of
// `client` stored pixels, laid out for storedTextHeight, still fits the largest screen's
// available area with its frame. The layout grows with the density only so far: a window larger
// than every screen would put its result and its exit button out of reach, and ever larger
// pictures would keep the program from answering.
int FittingTextHeight(QSize client, int textHeight, int storedTextHeight) {
    QSize largest;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QSize area = screen->availableGeometry().size() - kFrameAllowance;
        if (qint64(area.width()) * area.height() > qint64(largest.width()) * largest.height()) {
            largest = area;
        }
    }
    if (largest.isEmpty()) {
        return textHeight; // no screen to fit
    }
    return ::FittingTextHeight(client.width(), client.height(), textHeight, storedTextHeight,
                               largest.width(), largest.height());
}

void ScaleEdges(QWidget* component, const wingcg::ScaleRatio& scale) {
    const QRect r = component->geometry();
    const QPoint topLeft(scale(r.left()), scale(r.top()));
    // A picture is drawn afresh at the same scale where it can be, so the controls keep their
    // places on it; with AutoSize it takes the size it is shown at.
    auto* image = qobject_cast<QtImage*>(component);
    if (image) {
        image->SetScale(scale.numerator, scale.denominator);
    }
    if (image && image->AutoSize()) {
        component->move(topLeft);
        return;
    }
    // Each edge is scaled, not the size, so controls that meet in the layout still meet.
    const int right = scale(r.left() + r.width());
    const int bottom = scale(r.top() + r.height());
    component->setGeometry(topLeft.x(), topLeft.y(), right - topLeft.x(), bottom - topLeft.y());
}

// A font of the component's own grows with the layout; the others come from the window font.
void ScaleOwnFont(QWidget* component, const wingcg::ScaleRatio& scale) {
    const QString stored = StoredString(component, "Font");
    if (stored.isEmpty()) {
        return;
    }
    StoredFont font = ParseStoredFont(stored);
    font.height = scale(font.height);
    ApplyStoredFont(component, font);
}

void ScaleComponent(QWidget* component, const wingcg::ScaleRatio& scale) {
    if (qobject_cast<QtTabSheet*>(component)) {
        return; // placed by its page control
    }
    ScaleEdges(component, scale);
    ScaleOwnFont(component, scale);
    // A label's scaled rectangle gives way to its caption's size in its scaled font.
    if (auto* label = qobject_cast<QtLabel*>(component)) {
        label->SetAutoSize(label->AutoSize());
    }
}

} // namespace

std::unique_ptr<wingcg::FormPeer> wingcg::CreateFormPeer(TForm& form, const Layout& layout,
                                                         const std::vector<TControl*>& components) {
    return std::make_unique<QtForm>(form, layout, components);
}

QtForm::QtForm(TForm& owner, const wingcg::Layout& layout, const std::vector<TControl*>& components)
    : QWidget(nullptr), owner_(owner) {
    // Positions are stored left to right; a right-to-left language must not mirror them.
    setLayoutDirection(Qt::LeftToRight);
    components_ = BuildLayout(this, layout, owner.ClassName(), components);
    BindDrawings(layout);
    ScaleForDensity();
    KeepOnScreen();
}

wingcg::ControlPeer* QtForm::Control(std::size_t index) const {
    return index < components_.size() ? dynamic_cast<wingcg::ControlPeer*>(components_[index])
                                      : nullptr;
}

int QtForm::FocusedIndex() const {
    const QWidget* focused = focusWidget();
    const auto found = std::find(components_.begin(), components_.end(), focused);
    return found == components_.end() || !focused->hasFocus()
               ? -1
               : static_cast<int>(found - components_.begin());
}

void QtForm::BindDrawings(const wingcg::Layout& layout) {
    const std::vector<const wingcg::LayoutNode*> nodes = layout.Components();
    for (std::size_t i = 0; i < components_.size(); ++i) {
        auto* image = qobject_cast<QtImage*>(components_[i]);
        const std::string name = nodes[i]->Text("Drawing");
        if (!image || name.empty()) {
            continue;
        }
        if (name != kWingDrawing) {
            throw Exception("Drawing " + name + " of " + owner_.ClassName() + " not found");
        }
        image->SetDrawing(DrawWingPicture);
    }
}

void QtForm::ScaleForDensity() {
    QSize client(StoredInt(this, "ClientWidth", width()),
                 StoredInt(this, "ClientHeight", height()));
    ScaleWindowFont(this, StoredInt(this, "PixelsPerInch", kDesignDensity));
    const int storedTextHeight = StoredInt(this, "TextHeight", kDesignTextHeight);
    const int measured = MeasuredTextHeight(this);
    const int textHeight = FittingTextHeight(client, measured, storedTextHeight);
    if (textHeight < measured) {
        // Past the largest screen: the window font stops growing where the layout does.
        if (const QString stored = StoredString(this, "Font"); !stored.isEmpty()) {
            StoredFont font = ParseStoredFont(stored);
            font.height = wingcg::ScaleRatio{textHeight, storedTextHeight}(font.height);
            ApplyStoredFont(this, font);
        }
    }
    const wingcg::ScaleRatio scale{textHeight, storedTextHeight};
    if (!scale.IsIdentity()) {
        for (QWidget* component : components_) {
            ScaleComponent(component, scale);
        }
        client = QSize(scale(client.width()), scale(client.height()));
    }
    if (StoredString(this, "BorderStyle") == u"bsSingle") {
        fixedSize_ = client;
        setFixedSize(client);
    } else {
        resize(client);
    }
    move(StoredInt(this, "Left", x()), StoredInt(this, "Top", y()));
}

void QtForm::KeepOnScreen() {
    // The stored place, or where the window is now, with the frame around it once it is known.
    const QPoint place = placedWithFrame_
                             ? pos()
                             : QPoint(StoredInt(this, "Left", x()), StoredInt(this, "Top", y()));
    const QSize outer = frameGeometry().size();
    QScreen* onScreen = QGuiApplication::screenAt(place);
    if (!onScreen) {
        onScreen = screen() ? screen() : QGuiApplication::primaryScreen();
    }
    if (!onScreen) {
        return;
    }
    const QRect area = onScreen->availableGeometry();
    const ScreenPoint target = PlaceOnScreen({place.x(), place.y(), outer.width(), outer.height()},
                                             {area.x(), area.y(), area.width(), area.height()});
    if (QPoint(target.x, target.y) != pos()) {
        move(target.x, target.y);
    }
}

bool QtForm::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // The window manager tells the frame's size only once the window is on the screen; the
    // first move or resize after that places the window again with the frame counted.
    if (!placedWithFrame_ && isVisible() &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        frameGeometry() != geometry()) {
        placedWithFrame_ = true;
        KeepOnScreen();
    }
    return handled;
}

// A fixed frame has one size, but a window system may maximise it all the same: Qt's own title
// bar on Wayland offers it, and so may a window manager on X11. The window then takes the size it
// is given, with the page at its top left on the window colour, and takes its one size again when
// it is restored. A Wayland compositor insists on the maximised size, and Qt fits what it is told
// into the window's size limits: a surface of another size ends the connection. So there the
// limits go as the request is made, before the answer can arrive. On X11 the window manager's
// answer sets the size itself, and a window manager that turns the request down leaves the window
// as it is.
void QtForm::StateRequested(Qt::WindowState state) {
    if (state == Qt::WindowMaximized && !fixedSize_.isEmpty() &&
        QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        FreeSize();
    }
}

bool QtForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && !fixedSize_.isEmpty()) {
        if (event->type() == QEvent::WindowStateChange) {
            // The window system's report of the state, sent even where it leaves the widget's
            // state as it was (a maximise request turned down).
            if (windowHandle()->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
                FreeSize();
            } else if (size() == fixedSize_) {
                TakeOneSize();
            } // else the restored size is on its way (resizeEvent)
        } else if (event->type() == QEvent::Resize && windowHandle()->size() != fixedSize_) {
            // A size the window system gives, which on X11 may come before the report of the
            // state that goes with it: taken as it is rather than held to the limits.
            FreeSize();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QtForm::FreeSize() {
    if (sizeFree_) {
        return;
    }
    sizeFree_ = true;
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void QtForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Restored, the window system gives back the one size. The limits wait for it: asking for
    // the size from here would also ask for the place the window had while maximised.
    if (sizeFree_ && size() == fixedSize_ && windowHandle() &&
        !(windowHandle()->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        TakeOneSize();
    }
}

void QtForm::TakeOneSize() {
    if (sizeFree_) {
        sizeFree_ = false;
        setFixedSize(fixedSize_);
    }
}

void QtForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (windowHandle() && !watchingState_) {
        // A request is seen here as it is made, before any answer of the window system.
        connect(windowHandle(), &QWindow::windowStateChanged, this, &QtForm::StateRequested);
        windowHandle()->installEventFilter(this);
        watchingState_ = true;
    }
    if (!focusWidget()) {
        FocusFirstControl();
    }
}

void QtForm::FocusFirstControl() {
    // The focus chain follows the layout's tab stops.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
            w->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    }
}

void QtForm::closeEvent(QCloseEvent* event) {
    if (owner_.CloseQuery()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void QtForm::keyPressEvent(QKeyEvent* event) {
    // Only keys that the focused control did not take arrive here.
    const QString text = event->text();
    if ((event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier &&
        text.size() == 1 && text[0].isLetterOrNumber()) {
        const QChar key = text[0].toUpper();
        for (QtButton* button : findChildren<QtButton*>()) {
            if (button->AccelChar() == key && button->isVisible() && button->isEnabled()) {
                button->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}
