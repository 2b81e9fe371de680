// SPDX-License-Identifier: MIT
// Prints a stored layout as the C++ tests read it (tests/support/StoredLayout.h), as JSON, so
// that the Python reader's test can hold tools/storedlayout.py to the same picture of the file.
//
//   wingcg_dump_layout FILE.ui
#include "tests/support/StoredLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <exception>

namespace {

QJsonObject FontObject(const storedlayout::Font& font) {
    return QJsonObject{{QStringLiteral("face"), font.face},
                       {QStringLiteral("height"), font.height},
                       {QStringLiteral("color"), font.color},
                       {QStringLiteral("bold"), font.bold},
                       {QStringLiteral("underline"), font.underline}};
}

QJsonObject ComponentObject(const std::vector<storedlayout::Component>& layout,
                            const storedlayout::Component& c) {
    QJsonObject properties;
    for (auto it = c.properties.cbegin(); it != c.properties.cend(); ++it) {
        properties.insert(it.key(), it.value());
    }
    QJsonValue shown; // null when neither it nor any enclosing widget stores a font
    try {
        shown = FontObject(storedlayout::ShownFont(layout, c));
    } catch (const std::runtime_error&) {
        // no font anywhere up the chain: stays null
    }
    return QJsonObject{
        {QStringLiteral("name"), c.name},
        {QStringLiteral("class"), c.className},
        {QStringLiteral("parent"), c.parent},
        {QStringLiteral("rect"),
         QJsonArray{c.rect.x(), c.rect.y(), c.rect.width(), c.rect.height()}},
        {QStringLiteral("caption"), c.caption},
        {QStringLiteral("font"), c.font ? QJsonValue(FontObject(*c.font)) : QJsonValue()},
        {QStringLiteral("shownFont"), shown},
        {QStringLiteral("color"), c.color},
        {QStringLiteral("properties"), properties}};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: wingcg_dump_layout FILE.ui\n", stderr);
        return 2;
    }
    try {
        const std::vector<storedlayout::Component> layout =
            storedlayout::Read(QString::fromLocal8Bit(argv[1]));
        QJsonArray components;
        for (const storedlayout::Component& c : layout) {
            components.append(ComponentObject(layout, c));
        }
        const QByteArray json = QJsonDocument(components).toJson();
        std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), stdout);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
