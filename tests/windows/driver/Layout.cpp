// SPDX-License-Identifier: MIT
#include "Layout.h"

#include <windows.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace layout {

std::string ReadFile(const std::wstring& path) {
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (f == nullptr) {
        throw std::runtime_error("cannot open a file the driver reads");
    }
    std::string bytes;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        bytes.append(buffer, n);
    }
    std::fclose(f);
    return bytes;
}

namespace {

std::wstring Widen(const std::string& utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

std::string Unescape(const std::string& text) {
    static const std::pair<const char*, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [entity, c] : entities) {
            if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
                out += c;
                i += std::char_traits<char>::length(entity);
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out += text[i++];
        }
    }
    return out;
}

struct Tag {
    std::string name;
    std::map<std::string, std::string> attributes;
    bool closing = false;
    bool empty = false;
};

// Parses the tag between '<' and '>' (both excluded).
Tag ParseTag(const std::string& body) {
    Tag tag;
    std::size_t i = 0;
    if (!body.empty() && body[0] == '/') {
        tag.closing = true;
        i = 1;
    }
    if (!body.empty() && body.back() == '/') {
        tag.empty = true;
    }
    const std::size_t end = tag.empty ? body.size() - 1 : body.size();
    while (i < end && !std::isspace(static_cast<unsigned char>(body[i]))) {
        tag.name += body[i++];
    }
    while (i < end) {
        while (i < end && std::isspace(static_cast<unsigned char>(body[i]))) {
            ++i;
        }
        const std::size_t eq = body.find('=', i);
        if (eq == std::string::npos || eq >= end) {
            break;
        }
        const std::string key = body.substr(i, eq - i);
        const char quote = body[eq + 1];
        const std::size_t close = body.find(quote, eq + 2);
        if (close == std::string::npos) {
            throw std::runtime_error("unterminated attribute in the layout");
        }
        tag.attributes[key] = Unescape(body.substr(eq + 2, close - eq - 2));
        i = close + 1;
    }
    return tag;
}

int Number(const std::string& text) {
    return std::stoi(text);
}

} // namespace

Form Read(const std::wstring& path) {
    const std::string xml = ReadFile(path);
    Form form;
    std::vector<std::size_t> widgets;  // open widget elements, as indexes into components
    std::vector<std::string> elements; // every open element's name
    std::string property;              // the property or attribute being read
    std::string text;                  // character data since the last tag
    for (std::size_t i = 0; i < xml.size();) {
        if (xml[i] != '<') {
            text += xml[i++];
            continue;
        }
        if (xml.compare(i, 4, "<!--") == 0) {
            const std::size_t end = xml.find("-->", i);
            i = end == std::string::npos ? xml.size() : end + 3;
            continue;
        }
        if (xml.compare(i, 2, "<?") == 0) {
            const std::size_t end = xml.find("?>", i);
            i = end == std::string::npos ? xml.size() : end + 2;
            continue;
        }
        const std::size_t end = xml.find('>', i);
        if (end == std::string::npos) {
            throw std::runtime_error("unterminated tag in the layout");
        }
        const Tag tag = ParseTag(xml.substr(i + 1, end - i - 1));
        i = end + 1;
        if (tag.closing) {
            const std::string value = Unescape(text);
            if (!widgets.empty() && elements.size() >= 2) {
                Component& c = form.components[widgets.back()];
                const std::string& leaf = tag.name;
                if (property == "geometry") {
                    if (leaf == "x") {
                        c.x = Number(value);
                    } else if (leaf == "y") {
                        c.y = Number(value);
                    } else if (leaf == "width") {
                        c.width = Number(value);
                    } else if (leaf == "height") {
                        c.height = Number(value);
                    }
                } else if (leaf == "string") {
                    if (property == "Caption" || property == "title") {
                        c.caption = Widen(value);
                    } else if (property == "text") {
                        c.text = Widen(value);
                    } else if (property == "accessibleName") {
                        c.accessibleName = Widen(value);
                    } else if (property == "Font") {
                        c.fontSpec = Widen(value);
                    } else if (property == "windowTitle") {
                        form.title = Widen(value);
                    }
                } else if (leaf == "number" && widgets.size() == 1) {
                    if (property == "ClientWidth") {
                        form.clientWidth = Number(value);
                    } else if (property == "ClientHeight") {
                        form.clientHeight = Number(value);
                    } else if (property == "Left") {
                        form.left = Number(value);
                    } else if (property == "Top") {
                        form.top = Number(value);
                    } else if (property == "TextHeight") {
                        form.textHeight = Number(value);
                    }
                }
            }
            if (tag.name == "widget") {
                widgets.pop_back();
            } else if (tag.name == "property" || tag.name == "attribute") {
                property.clear();
            }
            if (!elements.empty()) {
                elements.pop_back();
            }
            text.clear();
            continue;
        }
        text.clear();
        if (tag.name == "widget") {
            Component c;
            c.className = Widen(tag.attributes.count("class") ? tag.attributes.at("class") : "");
            c.name = Widen(tag.attributes.count("name") ? tag.attributes.at("name") : "");
            if (!widgets.empty()) {
                c.parent = form.components[widgets.back()].name;
            }
            form.components.push_back(c);
            widgets.push_back(form.components.size() - 1);
        } else if ((tag.name == "property" || tag.name == "attribute") && !widgets.empty() &&
                   elements.back() == "widget") {
            property = tag.attributes.count("name") ? tag.attributes.at("name") : "";
        }
        if (!tag.empty) {
            elements.push_back(tag.name);
        }
    }
    if (form.components.empty() || form.clientWidth == 0 || form.textHeight == 0) {
        throw std::runtime_error("the layout names no form with a client size and text height");
    }
    return form;
}

const Component& Form::Find(const std::wstring& name) const {
    for (const Component& c : components) {
        if (c.name == name) {
            return c;
        }
    }
    throw std::runtime_error("the layout has no component of that name");
}

int Form::ControlId(const std::wstring& name) const {
    for (std::size_t i = 1; i < components.size(); ++i) {
        if (components[i].name == name) {
            return static_cast<int>(i);
        }
    }
    throw std::runtime_error("the layout has no component of that name");
}

Font Form::ShownFont(const Component& component) const {
    const Component* c = &component;
    while (c->fontSpec.empty() && !c->parent.empty()) {
        c = &Find(c->parent);
    }
    // "face, height, colour, styles..."
    std::vector<std::wstring> parts;
    std::wstring part;
    for (const wchar_t ch : c->fontSpec + L",") {
        if (ch == L',') {
            const std::size_t first = part.find_first_not_of(L' ');
            const std::size_t last = part.find_last_not_of(L' ');
            parts.push_back(first == std::wstring::npos ? L""
                                                        : part.substr(first, last - first + 1));
            part.clear();
        } else {
            part += ch;
        }
    }
    Font font;
    if (parts.size() < 2) {
        throw std::runtime_error("a font in the layout lacks its face or height");
    }
    font.face = parts[0];
    font.height = std::stoi(parts[1]);
    if (parts.size() > 2) {
        font.color = parts[2];
    }
    for (std::size_t i = 3; i < parts.size(); ++i) {
        font.bold = font.bold || parts[i] == L"fsBold";
        font.underline = font.underline || parts[i] == L"fsUnderline";
    }
    return font;
}

} // namespace layout
