// SPDX-License-Identifier: MIT
#include "platform/qt/LayoutReader.h"

#include "platform/Button.h"
#include "platform/Control.h"
#include "platform/Edit.h"
#include "platform/Exceptions.h"
#include "platform/qt/Button.h"
#include "platform/qt/Colors.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Image.h"
#include "platform/qt/Label.h"
#include "platform/qt/PageControl.h"
#include "platform/qt/StoredPicture.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMetaProperty>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTabWidget>
#include <QVariant>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

template <class TWidget> QWidget* CreateWidget(QWidget* parent, TControl*) {
    return new TWidget(parent);
}

template <class TWidget, class TComponent>
QWidget* CreateReportingWidget(QWidget* parent, TControl* owner) {
    return new TWidget(parent, dynamic_cast<TComponent*>(owner));
}

// The widget for each component class a layout may name (the reader lets no other through).
struct ComponentClass {
    std::string_view name;
    QWidget* (*create)(QWidget* parent, TControl* owner);
};

constexpr ComponentClass kComponentClasses[] = {
    {"TLabel", CreateWidget<QtLabel>},
    {"TEdit", CreateReportingWidget<QtEdit, TEdit>},
    {"TButton", CreateReportingWidget<QtButton, TButton>},
    {"TImage", CreateWidget<QtImage>},
    {"TPageControl", CreateWidget<QtPageControl>},
    {"TTabSheet", CreateWidget<QtTabSheet>},
};

// Qt asks for AR PL UMing's hand-tuned bitmaps at these sizes in device pixels; smoothing would
// blur them. Outside them the outlines are drawn, and those need smoothing to look right.
constexpr int kSmallestBitmap = 11;
constexpr int kLargestBitmap = 16;

// Whether the family the font is drawn with has a bold style of its own. The font is asked as it
// will be used, so the font engine found for it here is the one its text is measured and drawn
// with; another size would cost a font engine of its own.
bool HasBoldStyle(const QFont& font) {
    const QString family = QFontInfo(font).family();
    const QStringList styles = QFontDatabase::styles(family);
    return std::any_of(styles.begin(), styles.end(), [&](const QString& style) {
        return QFontDatabase::weight(family, style) >= QFont::Bold;
    });
}

// The part of an enumeration's value that names the value itself: "Qt::AlignLeft|Qt::AlignTop"
// becomes "AlignLeft|AlignTop", which is how a Qt property takes it by name.
QString EnumKeys(const QString& text) {
    QStringList keys = text.split(u'|');
    for (QString& key : keys) {
        key = key.trimmed();
        if (const qsizetype scope = key.lastIndexOf(u"::"); scope >= 0) {
            key = key.mid(scope + 2);
        }
    }
    return keys.join(u'|');
}

int Part(const wingcg::LayoutSetting& setting, std::string_view name) {
    for (const auto& [part, value] : setting.parts) {
        if (part == name) {
            return value;
        }
    }
    return 0;
}

// A stored value as the Qt property of its type takes it.
QVariant ToVariant(const wingcg::LayoutSetting& setting) {
    const QString text = QString::fromStdString(setting.text);
    if (setting.type == "number") {
        return text.toInt();
    }
    if (setting.type == "double") {
        return text.toDouble();
    }
    if (setting.type == "bool") {
        return text == u"true";
    }
    if (setting.type == "enum" || setting.type == "set") {
        return EnumKeys(text);
    }
    if (setting.type == "pixmap") {
        return ReadStoredPicture(text);
    }
    if (setting.type == "rect") {
        return QRect(Part(setting, "x"), Part(setting, "y"), Part(setting, "width"),
                     Part(setting, "height"));
    }
    if (setting.type == "size") {
        return QSize(Part(setting, "width"), Part(setting, "height"));
    }
    if (setting.type == "point") {
        return QPoint(Part(setting, "x"), Part(setting, "y"));
    }
    return text;
}

// Makes the form's components from the layout, each with its settings, in creation order.
class LayoutBuilder {
public:
    LayoutBuilder(QWidget* root, const std::string& className)
        : root_(root), className_(className) {}
    LayoutBuilder(const LayoutBuilder&) = delete;
    LayoutBuilder& operator=(const LayoutBuilder&) = delete;
    ~LayoutBuilder() {
        if (applicationFont_) {
            QApplication::setFont(*applicationFont_);
        }
    }

    std::vector<QWidget*> Build(const wingcg::Layout& layout,
                                const std::vector<TControl*>& owners) {
        owners_ = owners;
        root_->setObjectName(QString::fromStdString(layout.form.name));
        if (layout.form.geometry) {
            // The form's place is its own affair; the layout gives only its size.
            root_->resize(layout.form.geometry->width, layout.form.geometry->height);
        }
        ApplySettings(root_, layout.form);
        for (const wingcg::LayoutNode& child : layout.form.children) {
            BuildComponent(root_, child);
        }
        ApplyTabStops(layout.tabStops);
        return components_;
    }

private:
    [[noreturn]] void Fail(const QString& why) const {
        throw Exception("Error reading " + className_ + ": " + why.toStdString());
    }

    void BuildComponent(QWidget* parent, const wingcg::LayoutNode& node) {
        const auto* known =
            std::find_if(std::begin(kComponentClasses), std::end(kComponentClasses),
                         [&](const ComponentClass& entry) { return entry.name == node.className; });
        if (known == std::end(kComponentClasses)) {
            Fail(QStringLiteral("class %1 not found").arg(QString::fromStdString(node.className)));
        }
        TControl* const owner =
            components_.size() < owners_.size() ? owners_[components_.size()] : nullptr;
        QWidget* const widget = known->create(parent, owner);
        if (owner) {
            // Attached at once: the widget may report to its component while it is being set up.
            owner->AttachPeer(dynamic_cast<wingcg::ControlPeer*>(widget));
        }
        widget->setObjectName(QString::fromStdString(node.name));
        components_.push_back(widget);
        if (node.geometry) {
            widget->setGeometry(node.geometry->x, node.geometry->y, node.geometry->width,
                                node.geometry->height);
        }
        ApplySettings(widget, node);
        for (const wingcg::LayoutNode& child : node.children) {
            BuildComponent(widget, child);
        }
        if (auto* pages = qobject_cast<QTabWidget*>(widget)) {
            // The stored current page can only be chosen once the pages are there.
            if (node.Find("currentIndex")) {
                pages->setCurrentIndex(node.Int("currentIndex", 0));
            }
        }
        if (auto* pages = qobject_cast<QTabWidget*>(parent)) {
            pages->addTab(widget, QString::fromStdString(node.Text("title")));
        }
    }

    void ApplySettings(QWidget* widget, const wingcg::LayoutNode& node) {
        for (const wingcg::LayoutSetting& setting : node.settings) {
            if (setting.attribute || setting.name == "currentIndex") {
                continue; // a page's title and the current page are set with the pages
            }
            Apply(widget, setting);
        }
    }

    void Apply(QWidget* widget, const wingcg::LayoutSetting& setting) {
        const QVariant value = ToVariant(setting);
        const QByteArray key = QByteArray::fromStdString(setting.name);
        if (widget->metaObject()->indexOfProperty(key.constData()) >= 0) {
            if (!widget->setProperty(key.constData(), value)) {
                Fail(QStringLiteral("property %1 of %2 cannot be set")
                         .arg(QString::fromStdString(setting.name), widget->objectName()));
            }
            return;
        }
        // A setting Qt has no property for: kept for the form to read, and fonts and colours
        // applied at once.
        widget->setProperty(key.constData(), value);
        if (setting.name == "Font") {
            ApplyStoredFont(widget, StoredFont::Parse(setting.text));
            if (widget == root_) {
                LendFormFontToApplication();
            }
        } else if (setting.name == "Color") {
            QPalette palette = widget->palette();
            palette.setColor(QPalette::Window, ColorFromName(value.toString()));
            widget->setPalette(palette);
        }
    }

    // Tab follows the stored tab stops in their order; a name that is no widget of the form is
    // passed over.
    void ApplyTabStops(const std::vector<std::string>& names) {
        QWidget* previous = nullptr;
        for (const std::string& name : names) {
            QWidget* const stop = root_->findChild<QWidget*>(QString::fromStdString(name));
            if (!stop) {
                continue;
            }
            if (previous) {
                QWidget::setTabOrder(previous, stop);
            }
            previous = stop;
        }
    }

    // While the form's components are made, the application font is the form's: a line edit lays
    // out its empty text in the application font before it takes its parent's, and would open a
    // face the window never shows. The application's own font is back once the layout is built,
    // or has failed to be.
    void LendFormFontToApplication() {
        if (!applicationFont_) {
            applicationFont_ = QApplication::font();
        }
        QApplication::setFont(root_->font());
    }

    QWidget* root_;
    std::optional<QFont> applicationFont_; // while the form's font is lent
    std::string className_;
    std::vector<QWidget*> components_; // in creation order
    std::vector<TControl*> owners_;    // the component each widget is made for, in that order
};

} // namespace

QFont ToQFont(const StoredFont& stored, qreal devicePixelRatio) {
    QFont font(QString::fromStdString(stored.face));
    font.setPixelSize(std::abs(stored.height));
    font.setBold(stored.bold);
    font.setUnderline(stored.underline);
    const double devicePixels = std::abs(stored.height) * devicePixelRatio;
    font.setStyleStrategy(devicePixels >= kSmallestBitmap && devicePixels <= kLargestBitmap
                              ? QFont::NoAntialias
                              : QFont::PreferAntialias);
    if (stored.bold && !HasBoldStyle(font)) {
        // Without a bold weight the face is emboldened by widening each glyph a pixel to the
        // right; give every character that pixel of advance so the text keeps its designed width
        // and the thickened glyphs do not touch.
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    }
    return font;
}

void ApplyStoredFont(QWidget* widget, const StoredFont& stored) {
    widget->setFont(ToQFont(stored, widget->devicePixelRatioF()));
    if (stored.color) {
        const QColor color = ColorFromName(QString::fromUtf8(
            stored.color->name.data(), static_cast<qsizetype>(stored.color->name.size())));
        QPalette palette = widget->palette();
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            palette.setColor(role, color);
        }
        widget->setPalette(palette);
    }
}

StoredFont ParseStoredFont(const QString& text) {
    return StoredFont::Parse(text.toStdString());
}

std::string wingcg::StoredLayoutText(const std::string& className) {
    QFile file(QStringLiteral(":/") + QString::fromStdString(className).toUpper());
    if (!file.open(QIODevice::ReadOnly)) {
        throw EResNotFound::ForResource(className);
    }
    return file.readAll().toStdString();
}

std::vector<QWidget*> BuildLayout(QWidget* root, const wingcg::Layout& layout,
                                  const std::string& className,
                                  const std::vector<TControl*>& components) {
    return LayoutBuilder(root, className).Build(layout, components);
}

int StoredInt(const QObject* object, const char* name, int fallback) {
    const QVariant value = object->property(name);
    return value.isValid() ? value.toInt() : fallback;
}

QString StoredString(const QObject* object, const char* name) {
    return object->property(name).toString();
}
