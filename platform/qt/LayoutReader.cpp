// SPDX-License-Identifier: MIT
#include "platform/qt/LayoutReader.h"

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
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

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
// becomes "AlignLeft|AlignTop", which is how a property takes it by name.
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

// Reads the layout onto its form. The layout is Qt Designer's file format, of which it takes what
// a fixed layout of our component classes needs: widgets with their properties (strings,
// numbers, booleans, rectangles, sizes, points, enumerations and pictures), the titles of the
// pages of a page control, and the tab stops. Properties the component class does not declare
// are kept as dynamic properties, and the stored fonts ("Font") and colours ("Color") among them
// are applied the moment they are read, so that children read later inherit them.
class LayoutReader {
public:
    LayoutReader(QWidget* root, QIODevice* layout, const std::string& className)
        : root_(root), xml_(layout), className_(className) {}
    LayoutReader(const LayoutReader&) = delete;
    LayoutReader& operator=(const LayoutReader&) = delete;
    ~LayoutReader() {
        if (applicationFont_) {
            QApplication::setFont(*applicationFont_);
        }
    }

    std::vector<QWidget*> Read() {
        bool formRead = false;
        QStringList tabStops;
        if (!xml_.readNextStartElement() || xml_.name() != u"ui") {
            Fail(xml_.hasError() ? QString() : QStringLiteral("not a form layout"));
        }
        while (xml_.readNextStartElement()) {
            if (xml_.name() == u"widget" && !formRead) {
                ReadWidget(nullptr);
                formRead = true;
            } else if (xml_.name() == u"tabstops") {
                while (xml_.readNextStartElement()) {
                    tabStops.append(ReadText());
                }
            } else {
                xml_.skipCurrentElement();
            }
        }
        if (xml_.hasError()) {
            Fail({});
        }
        if (!formRead) {
            Fail(QStringLiteral("no form in the layout"));
        }
        ApplyTabStops(tabStops);
        return components_;
    }

private:
    [[noreturn]] void Fail(const QString& why) const {
        const QString reason = why.isEmpty() ? QStringLiteral("line %1, column %2: %3")
                                                   .arg(xml_.lineNumber())
                                                   .arg(xml_.columnNumber())
                                                   .arg(xml_.errorString())
                                             : why;
        throw Exception("Error reading " + className_ + ": " + reason.toStdString());
    }

    // The text of the element the reader stands on; fails on markup inside it.
    QString ReadText() {
        const QString text = xml_.readElementText();
        if (xml_.hasError()) {
            Fail({});
        }
        return text;
    }

    int ReadInt() {
        const QString text = ReadText();
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (!ok) {
            Fail(QStringLiteral("\"%1\" is not a number").arg(text));
        }
        return value;
    }

    // A compound value (rect, size, point) by the names of its parts.
    template <class Assign> void ReadParts(Assign assign) {
        while (xml_.readNextStartElement()) {
            const QString part = xml_.name().toString();
            assign(part, ReadInt());
        }
    }

    // Reads a <widget>, the reader standing on its start, and its children.
    QWidget* ReadWidget(QWidget* parent) {
        const QString className = xml_.attributes().value(QLatin1StringView("class")).toString();
        const QString name = xml_.attributes().value(QLatin1StringView("name")).toString();
        QWidget* const widget = parent ? CreateWidget(className, parent, name) : root_;
        if (!parent) {
            root_->setObjectName(name);
        }
        QString title;
        std::optional<int> currentIndex;
        while (xml_.readNextStartElement()) {
            if (xml_.name() == u"property") {
                const auto [property, value] = ReadProperty(widget);
                if (property == u"currentIndex") {
                    currentIndex = value.toInt();
                }
            } else if (xml_.name() == u"attribute") {
                // The one attribute a component takes: its title as a page of a page control.
                const QString attribute =
                    xml_.attributes().value(QLatin1StringView("name")).toString();
                const QVariant value = ReadValue(attribute);
                if (attribute == u"title") {
                    title = value.toString();
                }
            } else if (xml_.name() == u"widget") {
                ReadWidget(widget);
            } else {
                xml_.skipCurrentElement();
            }
        }
        if (auto* pages = qobject_cast<QTabWidget*>(widget); pages && currentIndex) {
            // The stored current page can only be chosen once the pages are there.
            pages->setCurrentIndex(*currentIndex);
        }
        if (auto* pages = qobject_cast<QTabWidget*>(parent)) {
            pages->addTab(widget, title);
        }
        return widget;
    }

    QWidget* CreateWidget(const QString& className, QWidget* parent, const QString& name) {
        const auto* known =
            std::find_if(std::begin(kComponentClasses), std::end(kComponentClasses),
                         [&](const ComponentClass& entry) { return entry.name == className; });
        if (known == std::end(kComponentClasses)) {
            Fail(QStringLiteral("class %1 not found").arg(className));
        }
        QWidget* const widget = known->create(parent);
        widget->setObjectName(name);
        components_.push_back(widget);
        return widget;
    }

    // Reads the value element inside the <property> or <attribute> the reader stands on, and
    // leaves the reader on that element's end.
    QVariant ReadValue(const QString& property) {
        if (!xml_.readNextStartElement()) {
            Fail(QStringLiteral("property %1 without a value").arg(property));
        }
        const QStringView type = xml_.name();
        QVariant value;
        if (type == u"string" || type == u"cstring") {
            value = ReadText();
        } else if (type == u"number") {
            value = ReadInt();
        } else if (type == u"double") {
            value = ReadText().trimmed().toDouble();
        } else if (type == u"bool") {
            value = ReadText().trimmed() == u"true";
        } else if (type == u"enum" || type == u"set") {
            value = EnumKeys(ReadText());
        } else if (type == u"pixmap") {
            value = ReadStoredPicture(ReadText().trimmed());
        } else if (type == u"rect") {
            QRect rect;
            ReadParts([&](const QString& part, int v) {
                if (part == u"x") {
                    rect.moveLeft(v);
                } else if (part == u"y") {
                    rect.moveTop(v);
                } else if (part == u"width") {
                    rect.setWidth(v);
                } else if (part == u"height") {
                    rect.setHeight(v);
                }
            });
            value = rect;
        } else if (type == u"size") {
            QSize size;
            ReadParts([&](const QString& part, int v) {
                if (part == u"width") {
                    size.setWidth(v);
                } else if (part == u"height") {
                    size.setHeight(v);
                }
            });
            value = size;
        } else if (type == u"point") {
            QPoint point;
            ReadParts([&](const QString& part, int v) {
                if (part == u"x") {
                    point.setX(v);
                } else if (part == u"y") {
                    point.setY(v);
                }
            });
            value = point;
        } else {
            Fail(QStringLiteral("property %1 of type %2 not supported").arg(property, type));
        }
        xml_.skipCurrentElement(); // to the end of the <property> or <attribute>
        return value;
    }

    // Reads a <property> onto the widget; returns its name and value.
    std::pair<QString, QVariant> ReadProperty(QWidget* widget) {
        const QString name = xml_.attributes().value(QLatin1StringView("name")).toString();
        const QVariant value = ReadValue(name);
        if (name == u"objectName") {
            return {name, value}; // the widget's name attribute gave it
        }
        if (widget == root_ && name == u"geometry") {
            // The form's place is its own affair; the layout gives only its size.
            widget->resize(value.toRect().size());
            return {name, value};
        }
        const QByteArray key = name.toUtf8();
        if (widget->metaObject()->indexOfProperty(key.constData()) >= 0) {
            if (!widget->setProperty(key.constData(), value)) {
                Fail(QStringLiteral("property %1 of %2 cannot be set")
                         .arg(name, widget->objectName()));
            }
            return {name, value};
        }
        // A setting the toolkit has no property for: kept for the form to read, and fonts and
        // colours applied at once.
        widget->setProperty(key.constData(), value);
        try {
            if (name == u"Font") {
                StoredFont::Parse(value.toString()).ApplyTo(widget);
                if (widget == root_) {
                    LendFormFontToApplication();
                }
            } else if (name == u"Color") {
                QPalette palette = widget->palette();
                palette.setColor(QPalette::Window, ColorFromName(value.toString()));
                widget->setPalette(palette);
            }
        } catch (const Exception& e) {
            Fail(QString::fromStdString(e.Message()));
        }
        return {name, value};
    }

    // Tab follows the stored tab stops in their order; a name that is no widget of the form is
    // passed over.
    void ApplyTabStops(const QStringList& names) {
        QWidget* previous = nullptr;
        for (const QString& name : names) {
            QWidget* const stop = root_->findChild<QWidget*>(name.trimmed());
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
    // face the window never shows. The application's own font is back once the layout is read,
    // or has failed to be.
    void LendFormFontToApplication() {
        if (!applicationFont_) {
            applicationFont_ = QApplication::font();
        }
        QApplication::setFont(root_->font());
    }

    QWidget* root_;
    std::optional<QFont> applicationFont_; // while the form's font is lent
    QXmlStreamReader xml_;
    std::string className_;
    std::vector<QWidget*> components_; // in creation order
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
    const double devicePixels = std::abs(height) * devicePixelRatio;
    font.setStyleStrategy(devicePixels >= kSmallestBitmap && devicePixels <= kLargestBitmap
                              ? QFont::NoAntialias
                              : QFont::PreferAntialias);
    if (bold && !HasBoldStyle(font)) {
        // Without a bold weight the face is emboldened by widening each glyph a pixel to the
        // right; give every character that pixel of advance so the text keeps its designed width
        // and the thickened glyphs do not touch.
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    }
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
    return LayoutReader(root, &layout, className).Read();
}

int StoredInt(const QObject* object, const char* name, int fallback) {
    const QVariant value = object->property(name);
    return value.isValid() ? value.toInt() : fallback;
}

QString StoredString(const QObject* object, const char* name) {
    return object->property(name).toString();
}
