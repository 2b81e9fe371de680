#include "platform/Form.h"

#include "platform/Application.h"
#include "platform/Button.h"
#include "platform/Colors.h"
#include "platform/Edit.h"
#include "platform/Exceptions.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/MulDiv.h"
#include "platform/PageControl.h"
#include "platform/Placement.h"

#include <QCloseEvent>
#include <QDynamicPropertyChangeEvent>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QUiLoader>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// Creates our component classes by the names the stored layout uses and hands the form itself
// out as the layout's top-level widget.
class FormReader final : public QUiLoader {
public:
    FormReader(TForm* root, std::vector<QWidget*>& components)
        : root_(root), components_(components) {
        setTranslationEnabled(false);
        clearPluginPaths();
    }

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        if (!parent && !rootHandedOut_) {
            rootHandedOut_ = true;
            root_->setObjectName(name);
            return root_;
        }
        QWidget* widget = CreateComponent(className, parent);
        if (!widget) {
            return QUiLoader::createWidget(className, parent, name);
        }
        widget->setObjectName(name);
        widget->installEventFilter(root_); // to apply its stored settings as they are read
        components_.push_back(widget);
        return widget;
    }

private:
    static QWidget* CreateComponent(const QString& className, QWidget* parent) {
        if (className == u"TLabel") {
            return new TLabel(parent);
        }
        if (className == u"TEdit") {
            return new TEdit(parent);
        }
        if (className == u"TButton") {
            return new TButton(parent);
        }
        if (className == u"TImage") {
            return new TImage(parent);
        }
        if (className == u"TPageControl") {
            return new TPageControl(parent);
        }
        if (className == u"TTabSheet") {
            return new TTabSheet(parent);
        }
        return nullptr;
    }

    TForm* root_;
    std::vector<QWidget*>& components_;
    bool rootHandedOut_ = false;
};

bool HasBoldStyle(const QString& face) {
    const QString family = QFontInfo(QFont(face)).family();
    const QStringList styles = QFontDatabase::styles(family);
    return std::any_of(styles.begin(), styles.end(), [&](const QString& style) {
        return QFontDatabase::weight(family, style) >= QFont::Bold;
    });
}

// A font as the layout stores it: "face, height[, colour][, fsBold][, fsUnderline]". A negative
// height is the character height in pixels without internal leading.
struct StoredFont {
    QString face;
    int height = 0;
    QColor color;
    bool bold = false;
    bool underline = false;

    static StoredFont Parse(const QString& text) {
        const QStringList parts = text.split(u',');
        if (parts.size() < 2) {
            throw Exception("Invalid font " + text.toStdString());
        }
        StoredFont font;
        font.face = parts[0].trimmed();
        bool ok = false;
        font.height = parts[1].trimmed().toInt(&ok);
        if (!ok || font.height == 0) {
            throw Exception("Invalid font height in " + text.toStdString());
        }
        for (qsizetype i = 2; i < parts.size(); ++i) {
            const QString part = parts[i].trimmed();
            if (part == u"fsBold") {
                font.bold = true;
            } else if (part == u"fsUnderline") {
                font.underline = true;
            } else {
                font.color = ColorFromName(part);
            }
        }
        return font;
    }

    // The face's hand-tuned bitmaps cover these sizes in device pixels; smoothing would blur
    // them. Outside them the outlines are drawn, and those need smoothing to look right.
    static constexpr int kSmallestBitmap = 11;
    static constexpr int kLargestBitmap = 16;

    QFont ToFont(qreal devicePixelRatio) const {
        QFont font(face);
        font.setPixelSize(std::abs(height));
        font.setBold(bold);
        font.setUnderline(underline);
        if (bold && !HasBoldStyle(face)) {
            // Without a bold weight the face is emboldened by widening each glyph a pixel to
            // the right; give every character that pixel of advance so the text keeps its
            // designed width and the thickened glyphs do not touch.
            font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
        }
        const double devicePixels = std::abs(height) * devicePixelRatio;
        font.setStyleStrategy(devicePixels >= kSmallestBitmap && devicePixels <= kLargestBitmap
                                  ? QFont::NoAntialias
                                  : QFont::PreferAntialias);
        return font;
    }

    void ApplyTo(QWidget* widget) const {
        widget->setFont(ToFont(widget->devicePixelRatioF()));
        if (color.isValid()) {
            QPalette palette = widget->palette();
            for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
                palette.setColor(role, color);
            }
            widget->setPalette(palette);
        }
    }
};

int StoredInt(const QObject* object, const char* name, int fallback) {
    const QVariant value = object->property(name);
    return value.isValid() ? value.toInt() : fallback;
}

QString StoredString(const QObject* object, const char* name) {
    return object->property(name).toString();
}

constexpr int kDesignDensity = 96;
// How long a window system may take to answer a maximise request before the window takes its
// one size again without the answer.
constexpr int kUnansweredMaximiseMs = 2000;
constexpr int kDesignTextHeight = 12;

} // namespace

TForm::TForm(QObject*, const std::string& className, const PublishedMethods& methods,
             const PublishedDrawings& drawings)
    : QWidget(nullptr), className_(className) {
    // Positions are stored left to right; a right-to-left language must not mirror them.
    setLayoutDirection(Qt::LeftToRight);
    QFile layout(QStringLiteral(":/") + QString::fromStdString(className).toUpper());
    if (!layout.open(QIODevice::ReadOnly)) {
        throw EResNotFound::ForResource(className);
    }
    {
        // The loader would load every designer plugin installed on the system, and with them
        // whole other toolkits; our layouts use only our own classes, so it gets no plugin folder.
        const QStringList libraryPaths = QCoreApplication::libraryPaths();
        QCoreApplication::setLibraryPaths({});
        FormReader reader(this, components_);
        QCoreApplication::setLibraryPaths(libraryPaths);
        loading_ = true;
        QWidget* const root = reader.load(&layout);
        loading_ = false;
        for (QWidget* component : components_) {
            component->removeEventFilter(this);
        }
        if (root != this) {
            throw Exception("Error reading " + className + ": " +
                            reader.errorString().toStdString());
        }
        if (!loadError_.empty()) {
            throw Exception("Error reading " + className + ": " + loadError_);
        }
    }
    BindHandlers(methods, drawings);
    ScaleForDensity();
    KeepOnScreen();
    SetTabOrder();
}

void TForm::MissingComponent(const char* name) const {
    throw Exception("Component " + std::string(name) + " missing from the layout of " + className_);
}

bool TForm::event(QEvent* event) {
    if (loading_ && event->type() == QEvent::DynamicPropertyChange) {
        ApplyStoredSetting(this, static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName());
    }
    const bool handled = QWidget::event(event);
    // The window manager tells the frame's size only once the window is on the screen; the
    // first move or resize after that places the window again with the frame counted.
    if (!placedWithFrame_ && isVisible() &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
         event->type() == QEvent::Expose) &&
        frameGeometry() != geometry()) {
        placedWithFrame_ = true;
        KeepOnScreen();
    }
    return handled;
}

// A fixed frame has one size, but some title bars offer maximise all the same (the toolkit's own
// on Wayland does). By the time the request is seen here it has gone out, and a compositor then
// insists on the maximised size: a window that answers with another size is cut off. So the size
// limits are lifted before the answer can arrive, the window asks to be restored once the window
// system has granted the request, and it takes its one size again when the window system reports
// it restored (or has not answered at all).
void TForm::MaximiseRequested(Qt::WindowState state) {
    if (fixedSize_.isEmpty() || state != Qt::WindowMaximized ||
        maximise_ != MaximiseRequest::None) {
        return;
    }
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    maximise_ = MaximiseRequest::Requested;
    RestoreLater();
    QTimer::singleShot(kUnansweredMaximiseMs, this, [this] {
        if (maximise_ == MaximiseRequest::Requested) {
            FinishTurningBack();
        }
    });
}

void TForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The window's state here is the one the window system reports.
    if (event->type() != QEvent::WindowStateChange || maximise_ == MaximiseRequest::None) {
        return;
    }
    if (windowState() & Qt::WindowMaximized) {
        maximise_ = MaximiseRequest::Granted;
        RestoreLater();
    } else if (maximise_ == MaximiseRequest::Granted) {
        FinishTurningBack();
    }
}

void TForm::RestoreLater() {
    // Queued, so that the request follows the window system's answer that is being handled now.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (windowHandle()) {
                windowHandle()->setWindowStates(windowHandle()->windowStates() &
                                                ~Qt::WindowMaximized);
            }
        },
        Qt::QueuedConnection);
}

void TForm::FinishTurningBack() {
    maximise_ = MaximiseRequest::None;
    setFixedSize(fixedSize_);
}

void TForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The window system may hand a restored window back at the size it had while maximised.
    if (!fixedSize_.isEmpty() && maximise_ == MaximiseRequest::None && size() != fixedSize_ &&
        !(windowState() & Qt::WindowMaximized)) {
        resize(fixedSize_);
    }
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
    if (loading_ && event->type() == QEvent::DynamicPropertyChange && watched->isWidgetType()) {
        ApplyStoredSetting(static_cast<QWidget*>(watched),
                           static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName());
    }
    return QWidget::eventFilter(watched, event);
}

void TForm::ApplyStoredSetting(QWidget* widget, const QByteArray& name) {
    // Runs inside the toolkit's layout reader, which must not be unwound by an exception: the
    // first fault is kept and thrown once reading has finished.
    try {
        const QString value = StoredString(widget, name.constData());
        if (name == "Font") {
            StoredFont::Parse(value).ApplyTo(widget);
        } else if (name == "Color") {
            QPalette palette = widget->palette();
            palette.setColor(QPalette::Window, ColorFromName(value));
            widget->setPalette(palette);
        }
    } catch (const Exception& e) {
        if (loadError_.empty()) {
            loadError_ = e.Message();
        }
    }
}

void TForm::BindHandlers(const PublishedMethods& methods, const PublishedDrawings& drawings) {
    const auto handler = [&](const QWidget* component, const char* event) -> TNotifyEvent {
        const QString name = StoredString(component, event);
        if (name.isEmpty()) {
            return {};
        }
        for (const auto& [published, method] : methods) {
            if (name == QString::fromStdString(published)) {
                return method;
            }
        }
        throw Exception("Method " + name.toStdString() + " of " + className_ + " not found");
    };
    for (QWidget* component : components_) {
        // Bound after every stored text is in place, so loading raises nothing.
        if (auto* edit = qobject_cast<TEdit*>(component)) {
            edit->OnChange = handler(component, "OnChange");
        } else if (auto* button = qobject_cast<TButton*>(component)) {
            button->OnClick = handler(component, "OnClick");
        } else if (auto* image = qobject_cast<TImage*>(component)) {
            const QString name = StoredString(component, "Drawing");
            if (name.isEmpty()) {
                continue;
            }
            const auto published =
                std::find_if(drawings.begin(), drawings.end(),
                             [&](const auto& entry) { return name.toStdString() == entry.first; });
            if (published == drawings.end()) {
                throw Exception("Drawing " + name.toStdString() + " of " + className_ +
                                " not found");
            }
            image->SetDrawing(published->second);
        }
    }
}

void TForm::ScaleForDensity() {
    const int storedDensity = StoredInt(this, "PixelsPerInch", kDesignDensity);
    const int storedTextHeight = StoredInt(this, "TextHeight", kDesignTextHeight);
    QSize client(StoredInt(this, "ClientWidth", width()),
                 StoredInt(this, "ClientHeight", height()));

    // 1. The window font follows the screen's density.
    const int density = qRound(screen()->logicalDotsPerInch());
    if (density != storedDensity && !StoredString(this, "Font").isEmpty()) {
        StoredFont font = StoredFont::Parse(StoredString(this, "Font"));
        font.height = MulDiv(font.height, density, storedDensity);
        font.ApplyTo(this);
    }

    // 2. The layout follows the font as measured: the height of "0" decides, not the density.
    const int measured = QFontMetrics(font()).height();
    if (measured != storedTextHeight) {
        const auto scale = [&](int v) { return MulDiv(v, measured, storedTextHeight); };
        for (QWidget* component : components_) {
            if (qobject_cast<TTabSheet*>(component)) {
                continue; // placed by its page control
            }
            const QRect r = component->geometry();
            const QPoint topLeft(scale(r.left()), scale(r.top()));
            // A picture is drawn afresh at the same scale where it can be, so the controls keep
            // their places on it; with AutoSize it takes the size it is shown at.
            auto* image = qobject_cast<TImage*>(component);
            if (image) {
                image->SetScale(measured, storedTextHeight);
            }
            if (image && image->AutoSize()) {
                component->move(topLeft);
            } else {
                const int right = scale(r.left() + r.width());
                const int bottom = scale(r.top() + r.height());
                component->setGeometry(topLeft.x(), topLeft.y(), right - topLeft.x(),
                                       bottom - topLeft.y());
            }
            if (const QString stored = StoredString(component, "Font"); !stored.isEmpty()) {
                StoredFont font = StoredFont::Parse(stored);
                font.height = scale(font.height);
                font.ApplyTo(component);
            }
            if (auto* label = qobject_cast<TLabel*>(component)) {
                label->SetAutoSize(label->AutoSize());
            }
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

void TForm::KeepOnScreen() {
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
    const QPoint target = PlaceOnScreen(QRect(place, outer), onScreen->availableGeometry());
    if (target != pos()) {
        move(target);
    }
}

void TForm::SetTabOrder() {
    // Depth first: within each container its controls by their stored tab order, and the controls
    // of a container right after the container itself.
    const auto container = [&](const QWidget* w) -> QWidget* {
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            if (p == this ||
                std::find(components_.begin(), components_.end(), p) != components_.end()) {
                return p;
            }
        }
        return nullptr;
    };
    const std::function<void(QWidget*)> visit = [&](QWidget* parent) {
        std::vector<QWidget*> children;
        for (QWidget* component : components_) {
            if (container(component) == parent) {
                children.push_back(component);
            }
        }
        std::stable_sort(children.begin(), children.end(), [](QWidget* a, QWidget* b) {
            return StoredInt(a, "TabOrder", INT_MAX) < StoredInt(b, "TabOrder", INT_MAX);
        });
        for (QWidget* child : children) {
            if (child->focusPolicy() & Qt::TabFocus) {
                tabOrder_.push_back(child);
            }
            visit(child);
        }
    };
    visit(this);
    for (std::size_t i = 1; i < tabOrder_.size(); ++i) {
        QWidget::setTabOrder(tabOrder_[i - 1], tabOrder_[i]);
    }
}

void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (windowHandle() && !watchingState_) {
        // The request is seen here as it is made, before any answer of the window system.
        connect(windowHandle(), &QWindow::windowStateChanged, this, &TForm::MaximiseRequested);
        watchingState_ = true;
    }
    if (!focusWidget() && !tabOrder_.empty()) {
        tabOrder_.front()->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void TForm::Close() {
    close();
}

void TForm::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    if (OnCloseQuery) {
        OnCloseQuery(this, canClose);
    }
    TCloseAction action = TCloseAction::caHide;
    if (canClose && OnClose) {
        OnClose(this, action);
    }
    if (!canClose || action == TCloseAction::caNone) {
        event->ignore();
        return;
    }
    if (Application && Application->MainForm() == this) {
        // The window stays up until the application tears it down after the loop has ended.
        Application->Terminate();
        event->ignore();
        return;
    }
    event->accept();
}

void TForm::keyPressEvent(QKeyEvent* event) {
    // Only keys that the focused control did not take arrive here.
    const QString text = event->text();
    if ((event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier &&
        text.size() == 1 && text[0].isLetterOrNumber()) {
        const QChar key = text[0].toUpper();
        for (TButton* button : findChildren<TButton*>()) {
            if (button->AccelChar() == key && button->isVisible() && button->isEnabled()) {
                button->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}
