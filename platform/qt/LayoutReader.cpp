// SPDX-License-Identifier: MIT
#include "platform/qt/LayoutReader.h"

#include "platform/Exceptions.h"
#include "platform/qt/Button.h"
#include "platform/qt/Colors.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Image.h"
#include "platform/qt/Label.h"
#include "platform/qt/PageControl.h"

#include <QCoreApplication>
#include <QDynamicPropertyChangeEvent>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QUiLoader>

#include <algorithm>
#include <cstdlib>

namespace {

template <class TComponent> QWidget* CreateComponent(QWidget* parent) {
    return new TComponent(parent);
}

// The component classes a layout may name, with how to make each.
struct ComponentClass {
    QStringView name;
    QWidget* (*create)(QWidget* parent);
};

constexpr ComponentClass kComponentClasses[] = {
    {u"TLabel", CreateComponent<TLabel>},
    {u"TEdit", CreateComponent<TEdit>},
    {u"TButton", CreateComponent<TButton>},
    {u"TImage", CreateComponent<TImage>},
    {u"TPageControl", CreateComponent<TPageControl>},
    {u"TTabSheet", CreateComponent<TTabSheet>},
};

// The face's hand-tuned bitmaps cover these sizes in device pixels; smoothing would blur them.
// Outside them the outlines are drawn, and those need smoothing to look right.
constexpr int kSmallestBitmap = 11;
constexpr int kLargestBitmap = 16;

bool HasBoldStyle(const QString& face) {
    const QString family = QFontInfo(QFont(face)).family();
    const QStringList styles = QFontDatabase::styles(family);
    return std::any_of(styles.begin(), styles.end(), [&](const QString& style) {
        return QFontDatabase::weight(family, style) >= QFont::Bold;
    });
}

// Hands the form itself out as the layout's top-level widget, creates our component classes by
// the names the layout uses, and applies each stored font and colour as the toolkit's reader sets
// it.
class LayoutReader final : public QUiLoader {
public:
    explicit LayoutReader(QWidget* root) : root_(root) {
        setTranslationEnabled(false);
        clearPluginPaths();
    }

    std::vector<QWidget*> Read(QIODevice* layout, const std::string& className) {
        root_->installEventFilter(this);
        QWidget* const read = load(layout);
        root_->removeEventFilter(this);
        for (QWidget* component : components_) {
            component->removeEventFilter(this);
        }
        if (read != root_) {
            throw Exception("Error reading " + className + ": " + errorString().toStdString());
        }
        if (!error_.empty()) {
            throw Exception("Error reading " + className + ": " + error_);
        }
        return components_;
    }

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        if (!parent && !rootHandedOut_) {
            rootHandedOut_ = true;
            root_->setObjectName(name);
            return root_;
        }
        const auto* known =
            std::find_if(std::begin(kComponentClasses), std::end(kComponentClasses),
                         [&](const ComponentClass& entry) { return entry.name == className; });
        if (known == std::end(kComponentClasses)) {
            return QUiLoader::createWidget(className, parent, name);
        }
        QWidget* const widget = known->create(parent);
        widget->setObjectName(name);
        widget->installEventFilter(this);
        components_.push_back(widget);
        return widget;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::DynamicPropertyChange && watched->isWidgetType()) {
            ApplyStoredSetting(static_cast<QWidget*>(watched),
                               static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName());
        }
        return QUiLoader::eventFilter(watched, event);
    }

private:
    void ApplyStoredSetting(QWidget* widget, const QByteArray& name) {
        // Runs inside the toolkit's reader, which must not be unwound by an exception: the first
        // fault is kept and thrown once reading has finished.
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
            if (error_.empty()) {
                error_ = e.Message();
            }
        }
    }

    QWidget* root_;
    std::vector<QWidget*> components_; // in creation order
    bool rootHandedOut_ = false;
    std::string error_;
};

} // namespace

StoredFont StoredFont::Parse(const QString& text) {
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

QFont StoredFont::ToFont(qreal devicePixelRatio) const {
    QFont font(face);
    font.setPixelSize(std::abs(height));
    font.setBold(bold);
    font.setUnderline(underline);
    if (bold && !HasBoldStyle(face)) {
        // Without a bold weight the face is emboldened by widening each glyph a pixel to the
        // right; give every character that pixel of advance so the text keeps its designed width
        // and the thickened glyphs do not touch.
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    }
    const double devicePixels = std::abs(height) * devicePixelRatio;
    font.setStyleStrategy(devicePixels >= kSmallestBitmap && devicePixels <= kLargestBitmap
                              ? QFont::NoAntialias
                              : QFont::PreferAntialias);
    return font;
}

void StoredFont::ApplyTo(QWidget* widget) const {
    widget->setFont(ToFont(widget->devicePixelRatioF()));
    if (color.isValid()) {
        QPalette palette = widget->palette();
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            palette.setColor(role, color);
        }
        widget->setPalette(palette);
    }
}

std::vector<QWidget*> ReadLayout(QWidget* root, const std::string& className) {
    QFile layout(QStringLiteral(":/") + QString::fromStdString(className).toUpper());
    if (!layout.open(QIODevice::ReadOnly)) {
        throw EResNotFound::ForResource(className);
    }
    // The toolkit's reader would load every designer plugin installed on the system, and with
    // them whole other toolkits; our layouts use only our own classes, so it gets no plugin
    // folder.
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({});
    LayoutReader reader(root);
    QCoreApplication::setLibraryPaths(libraryPaths);
    return reader.Read(&layout, className);
}

int StoredInt(const QObject* object, const char* name, int fallback) {
    const QVariant value = object->property(name);
    return value.isValid() ? value.toInt() : fallback;
}

QString StoredString(const QObject* object, const char* name) {
    return object->property(name).toString();
}
