// SPDX-License-Identifier: MIT
#include "platform/Layout.h"

#include "platform/ColorTable.h"
#include "platform/Exceptions.h"
#include "platform/StoredFont.h"
#include "platform/Utf.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace wingcg {

namespace {

// One element of the document: name, attributes, text and children, and where it starts.
struct Element {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    // The element's own text, with the pieces between its children joined; the text inside the
    // children stays with them.
    std::string text;
    std::vector<Element> children;

    // A missing attribute and an empty one both give an empty string, so callers cannot tell them
    // apart; ToNode refuses either for class and name.
    std::string Attribute(std::string_view key) const {
        for (const auto& [k, v] : attributes) {
            if (k == key) {
                return v;
            }
        }
        return {};
    }
};

// Returns a view into the caller's characters, so it must not outlive them. Text that is all white
// space gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A reader of the XML a stored layout is written in: elements, attributes, text with the
// predefined and numeric character references, CDATA, comments, processing instructions and a
// document type without an internal subset (which is refused, so no entity can be declared).
// Anything not well-formed stops it with the line and column where it was found.
class XmlReader {
public:
    // Keeps only a view: the document's characters must outlive the reader. The elements it
    // returns hold copies and do not depend on them.
    explicit XmlReader(std::string_view xml) : xml_(xml) {}

    Element ReadDocument() {
        if (xml_.substr(0, 3) == "\xEF\xBB\xBF") {
            at_ = 3; // a byte order mark
        }
        SkipMisc(true);
        if (AtEnd() || Peek() != '<') {
            Fail("no root element");
        }
        Element root = ReadElement();
        SkipMisc(false);
        if (!AtEnd()) {
            Fail("content after the root element");
        }
        return root;
    }

private:
    [[noreturn]] void Fail(const std::string& why) const {
        int line = 1;
        int column = 1;
        for (std::size_t i = 0; i < at_ && i < xml_.size(); ++i) {
            if (xml_[i] == '\n') {
                ++line;
                column = 1;
            } else if ((static_cast<unsigned char>(xml_[i]) & 0xC0) != 0x80) {
                ++column; // columns count characters, not the bytes of one
            }
        }
        throw Exception("line " + std::to_string(line) + ", column " + std::to_string(column) +
                        ": " + why);
    }

    bool AtEnd() const { return at_ >= xml_.size(); }
    // Has no bounds check, so AtEnd must be ruled out first. LooksAt needs no such test: at the
    // end substr gives an empty view, which matches none of the markers.
    char Peek() const { return xml_[at_]; }
    bool LooksAt(std::string_view text) const { return xml_.substr(at_, text.size()) == text; }

    void Expect(std::string_view text) {
        if (!LooksAt(text)) {
            Fail("expected \"" + std::string(text) + "\"");
        }
        at_ += text.size();
    }

    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    void SkipSpace() {
        while (!AtEnd() && IsSpace(Peek())) {
            ++at_;
        }
    }

    // Skips everything up to and including `end`.
    void SkipPast(std::string_view end, const char* what) {
        const std::size_t found = xml_.find(end, at_);
        if (found == std::string_view::npos) {
            // Moves to the end of the document, so the failure names the place where the closing
            // mark was still being looked for.
            at_ = xml_.size();
            Fail(std::string("unterminated ") + what);
        }
        at_ = found + end.size();
    }

    // White space, comments and processing instructions, and before the root a document type.
    void SkipMisc(bool beforeRoot) {
        for (;;) {
            SkipSpace();
            if (LooksAt("<?")) {
                SkipPast("?>", "processing instruction");
            } else if (LooksAt("<!--")) {
                SkipPast("-->", "comment");
            } else if (beforeRoot && LooksAt("<!DOCTYPE")) {
                const std::size_t end = xml_.find('>', at_);
                const std::size_t subset = xml_.find('[', at_);
                // When there is no "[", subset is npos, the largest value, and the test is false.
                // A "[" after the closing ">" belongs to the document's content and is let
                // through.
                if (subset < end) {
                    at_ = subset;
                    Fail("a document type with declarations is not taken");
                }
                SkipPast(">", "document type");
            } else {
                return;
            }
        }
    }

    static bool IsNameCharacter(char c) {
        const auto u = static_cast<unsigned char>(c);
        // Every byte from 0x80 up counts as part of a name, so multi-byte UTF-8 characters pass
        // whole, without a check of which character they form.
        return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               (c >= '0' && c <= '9') || c == '_' || c == ':' || c == '-' || c == '.';
    }

    std::string ReadName() {
        const std::size_t start = at_;
        while (!AtEnd() && IsNameCharacter(Peek())) {
            ++at_;
        }
        // A name may hold digits, "-" and "." but not begin with one. The empty case is tested
        // first, which keeps xml_[start] from being read at the end of the document.
        if (at_ == start || (xml_[start] >= '0' && xml_[start] <= '9') || xml_[start] == '-' ||
            xml_[start] == '.') {
            at_ = start;
            Fail("expected a name");
        }
        return std::string(xml_.substr(start, at_ - start));
    }

    // A character reference or one of the five predefined entities, the reader on its "&".
    void AppendReference(std::string& out) {
        const std::size_t start = at_;
        const std::size_t end = xml_.find(';', at_);
        // The ";" must stand at most 12 bytes after the "&". The longest plain form, "&#x10FFFF;",
        // has it at 9, while a stray "&" is refused here instead of being paired with a far-off
        // ";".
        if (end == std::string_view::npos || end - at_ > 12) {
            Fail("unterminated reference");
        }
        const std::string_view name = xml_.substr(at_ + 1, end - at_ - 1);
        at_ = end + 1;
        static constexpr std::pair<std::string_view, char> kPredefined[] = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        for (const auto& [entity, c] : kPredefined) {
            if (name == entity) {
                out += c;
                return;
            }
        }
        // In "&#x41;" the name is "#x41", the digits are "41" and base 16 gives 65, the letter A;
        // "&#65;" skips only the "#" and reads the same in base 10.
        if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            std::uint32_t code = 0;
            const auto [last, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            // All the digits must be used up, so "12z" fails, as does a number too big for 32
            // bits. Surrogates, values above 0x10FFFF and control characters other than tab, line
            // feed and carriage return are refused too.
            const bool valid = error == std::errc() && last == digits.data() + digits.size() &&
                               !digits.empty() && code <= 0x10FFFF &&
                               !(code >= 0xD800 && code <= 0xDFFF) &&
                               (code >= 0x20 || code == 0x9 || code == 0xA || code == 0xD);
            if (valid) {
                AppendUtf8(out, static_cast<char32_t>(code));
                return;
            }
        }
        // Back to the "&", since at_ already stands after the ";" and Fail reports where it
        // stands.
        at_ = start;
        Fail("unknown reference &" + std::string(name) + ";");
    }

    std::string ReadAttributeValue() {
        if (AtEnd() || (Peek() != '"' && Peek() != '\'')) {
            Fail("expected a quoted value");
        }
        const char quote = Peek();
        ++at_;
        std::string value;
        for (;;) {
            if (AtEnd()) {
                Fail("unterminated attribute value");
            }
            const char c = Peek();
            if (c == quote) {
                ++at_;
                return value;
            }
            if (c == '<') {
                Fail("\"<\" in an attribute value");
            }
            // A referenced character is appended as it is: "&#10;" puts a real line feed into the
            // value, while a line feed typed there becomes a space.
            if (c == '&') {
                AppendReference(value);
            } else {
                // White space in an attribute value reads as a space.
                value += IsSpace(c) ? ' ' : c;
                ++at_;
            }
        }
    }

    // Reads an element, the reader on its "<", up to and including its end tag.
    Element ReadElement() {
        Expect("<");
        Element element;
        element.name = ReadName();
        for (;;) {
            // Noted before the space is skipped: another attribute needs white space in front of
            // it, so a="1"b="2" is refused, while ">" and "/>" may follow a value directly.
            const bool spaced = !AtEnd() && IsSpace(Peek());
            SkipSpace();
            if (AtEnd()) {
                Fail("unterminated start tag of " + element.name);
            }
            if (LooksAt("/>")) {
                at_ += 2;
                return element;
            }
            if (Peek() == '>') {
                ++at_;
                break;
            }
            if (!spaced) {
                Fail("expected white space before an attribute");
            }
            std::string key = ReadName();
            SkipSpace();
            Expect("=");
            SkipSpace();
            std::string value = ReadAttributeValue();
            if (std::any_of(element.attributes.begin(), element.attributes.end(),
                            [&](const auto& a) { return a.first == key; })) {
                Fail("attribute " + key + " given twice");
            }
            element.attributes.emplace_back(std::move(key), std::move(value));
        }
        // The longer markers are tested before the plain "<", because ReadElement would take "</",
        // "<!--", "<![CDATA[" or "<?" for a start tag and fail on its name.
        for (;;) {
            if (AtEnd()) {
                Fail("element " + element.name + " not closed");
            }
            if (LooksAt("</")) {
                const std::size_t tag = at_;
                at_ += 2;
                const std::string closing = ReadName();
                if (closing != element.name) {
                    // Puts the reader back on the "</", so the failure points at the end tag and
                    // not behind its name.
                    at_ = tag;
                    Fail("end tag " + closing + " does not close " + element.name);
                }
                SkipSpace();
                Expect(">");
                return element;
            }
            if (LooksAt("<!--")) {
                SkipPast("-->", "comment");
            } else if (LooksAt("<![CDATA[")) {
                // Skips the nine characters of "<![CDATA[". What follows up to "]]>" is copied
                // unread, so "&" and "<" in it stay plain characters.
                at_ += 9;
                const std::size_t end = xml_.find("]]>", at_);
                if (end == std::string_view::npos) {
                    Fail("unterminated CDATA section");
                }
                element.text.append(xml_.substr(at_, end - at_));
                at_ = end + 3;
            } else if (LooksAt("<?")) {
                SkipPast("?>", "processing instruction");
            } else if (Peek() == '<') {
                // The call consumes the child through its end tag, so this loop goes on with the
                // parent's content right after it.
                element.children.push_back(ReadElement());
            } else if (Peek() == '&') {
                AppendReference(element.text);
            } else {
                if (LooksAt("]]>")) {
                    Fail("\"]]>\" in text");
                }
                element.text += Peek();
                ++at_;
            }
        }
    }

    std::string_view xml_;
    std::size_t at_ = 0;
};

// Turns the document into the layout, checking what it means on the way.
class LayoutBuilder {
public:
    // Holds a reference, not a copy: the class name must outlive the builder, which uses it in
    // every failure message.
    explicit LayoutBuilder(const std::string& className) : className_(className) {}

    Layout Build(const Element& ui) {
        if (ui.name != "ui") {
            Fail("not a form layout");
        }
        Layout layout;
        // The first widget directly under the root is the form; a further one beside it is
        // ignored.
        const auto widget = std::find_if(ui.children.begin(), ui.children.end(),
                                         [](const Element& e) { return e.name == "widget"; });
        if (widget == ui.children.end()) {
            Fail("no form in the layout");
        }
        layout.form = ToNode(*widget, true);
        for (const Element& child : ui.children) {
            if (child.name == "tabstops") {
                // Each child counts as a stop whatever its element name, and the stops keep the
                // document's order.
                for (const Element& stop : child.children) {
                    layout.tabStops.emplace_back(Trimmed(stop.text));
                }
            }
        }
        return layout;
    }

    [[noreturn]] void Fail(const std::string& why) const {
        throw Exception("Error reading " + className_ + ": " + why);
    }

private:
    int ToInt(std::string_view text) const {
        const std::string_view trimmed = Trimmed(text);
        int value = 0;
        const auto [end, error] =
            std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
        // The whole trimmed text must be the number: " 12 " gives 12 and "-3" gives -3, while
        // "12px", "+5", an empty text and a value beyond the range of int are refused.
        if (trimmed.empty() || error != std::errc() || end != trimmed.data() + trimmed.size()) {
            Fail("\"" + std::string(text) + "\" is not a number");
        }
        return value;
    }

    LayoutSetting ToSetting(const Element& element) const {
        LayoutSetting setting;
        setting.name = element.Attribute("name");
        setting.attribute = element.name == "attribute";
        if (element.children.empty()) {
            Fail("property " + setting.name + " without a value");
        }
        // Only the first child element is read as the value; its name is the setting's type.
        const Element& value = element.children.front();
        setting.type = value.name;
        static constexpr std::string_view kTextTypes[] = {"string", "cstring", "double", "enum",
                                                          "set",    "pixmap",  "bool"};
        if (setting.type == "number") {
            // Stored again from the parsed number, so " 007 " becomes "7" and a later Int finds
            // clean digits.
            setting.text = std::to_string(ToInt(value.text));
        } else if (setting.type == "rect" || setting.type == "size" || setting.type == "point") {
            // These types fill parts and leave text empty, so Text answers an empty string for
            // them and Int throws.
            for (const Element& part : value.children) {
                setting.parts.emplace_back(part.name, ToInt(part.text));
            }
        } else if (std::find(std::begin(kTextTypes), std::end(kTextTypes), setting.type) !=
                   std::end(kTextTypes)) {
            // White space in strings is content and is kept, for instance the blanks around a
            // caption; for the other types it is only the file's formatting.
            const bool verbatim = setting.type == "string" || setting.type == "cstring";
            setting.text = verbatim ? value.text : std::string(Trimmed(value.text));
        } else {
            Fail("property " + setting.name + " of type " + setting.type + " not supported");
        }
        CheckMeaning(setting);
        return setting;
    }

    // Fonts and colours are checked here, so that every back end refuses the same layouts.
    void CheckMeaning(const LayoutSetting& setting) const {
        try {
            if (setting.name == "Font") {
                // Called only for the exception a bad font raises; the parsed font is dropped.
                StoredFont::Parse(setting.text);
            } else if (setting.name == "Color" && !FindNamedColor(Trimmed(setting.text))) {
                throw Exception("Unknown colour " + setting.text);
            }
        } catch (const Exception& e) {
            // Both the font's failure and the colour's arrive here, and Fail puts the form's class
            // name in front of the message.
            Fail(e.Message());
        }
    }

    // A part the layout leaves out keeps LayoutRect's initial value, a part with another name is
    // ignored, and of two parts with the same name the last wins.
    static LayoutRect ToRect(const LayoutSetting& setting) {
        LayoutRect rect;
        for (const auto& [part, value] : setting.parts) {
            if (part == "x") {
                rect.x = value;
            } else if (part == "y") {
                rect.y = value;
            } else if (part == "width") {
                rect.width = value;
            } else if (part == "height") {
                rect.height = value;
            }
        }
        return rect;
    }

    LayoutNode ToNode(const Element& widget, bool isForm) const {
        LayoutNode node;
        node.className = widget.Attribute("class");
        node.name = widget.Attribute("name");
        if (node.className.empty() || node.name.empty()) {
            Fail("a widget without class or name");
        }
        // The form is exempt, as its class is the program's own TForm subclass and not one of the
        // component classes.
        if (!isForm && std::find(std::begin(kComponentClasses), std::end(kComponentClasses),
                                 node.className) == std::end(kComponentClasses)) {
            Fail("class " + node.className + " not found");
        }
        for (const Element& child : widget.children) {
            if (child.name == "widget") {
                node.children.push_back(ToNode(child, false));
            } else if (child.name == "property" || child.name == "attribute") {
                LayoutSetting setting = ToSetting(child);
                // A rectangle goes to node.geometry and not into settings, so Find does not see
                // it. The objectName is dropped, since the node's name comes from the widget's own
                // attribute.
                if (setting.name == "geometry" && setting.type == "rect") {
                    node.geometry = ToRect(setting);
                } else if (setting.name != "objectName") {
                    node.settings.push_back(std::move(setting));
                }
            }
        }
        return node;
    }

    const std::string& className_;
};

// Lists a node before its children and leaves out the starting node: a form holding A, with B
// inside it, and then C gives A, B, C. The pointers lead into the tree and fail once its child
// vectors change.
void CollectComponents(const LayoutNode& node, std::vector<const LayoutNode*>& into) {
    for (const LayoutNode& child : node.children) {
        into.push_back(&child);
        CollectComponents(child, into);
    }
}

} // namespace

// The first setting of that name wins. The pointer leads into settings and is good only while that
// vector stays unchanged.
const LayoutSetting* LayoutNode::Find(std::string_view setting) const {
    const auto found = std::find_if(settings.begin(), settings.end(),
                                    [&](const LayoutSetting& s) { return s.name == setting; });
    return found == settings.end() ? nullptr : &*found;
}

std::string LayoutNode::Text(std::string_view setting) const {
    const LayoutSetting* value = Find(setting);
    return value ? value->text : std::string();
}

// The fallback is for a missing setting only; one that is present but empty or malformed throws.
int LayoutNode::Int(std::string_view setting, int fallback) const {
    const LayoutSetting* value = Find(setting);
    if (!value) {
        return fallback;
    }
    int number = 0;
    const std::string_view text = Trimmed(value->text);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw Exception("Setting " + std::string(setting) + " of " + name + " is not a number");
    }
    return number;
}

bool LayoutNode::Bool(std::string_view setting, bool fallback) const {
    const LayoutSetting* value = Find(setting);
    // Only the exact word "true" counts: "True" or "1" reads as false, and the fallback is not
    // used once the setting exists.
    return value ? Trimmed(value->text) == "true" : fallback;
}

std::vector<const LayoutNode*> Layout::Components() const {
    std::vector<const LayoutNode*> components;
    CollectComponents(form, components);
    return components;
}

// Looks at the form first and then in creation order, so of two components with one name the
// earlier is found.
const LayoutNode* Layout::Find(std::string_view name) const {
    if (form.name == name) {
        return &form;
    }
    for (const LayoutNode* node : Components()) {
        if (node->name == name) {
            return node;
        }
    }
    return nullptr;
}

// Compares addresses, not names, so the node must be one of this layout's own; a copy of it, like
// the form itself, gives nullptr.
const LayoutNode* Layout::ParentOf(const LayoutNode& node) const {
    if (&node == &form) {
        return nullptr;
    }
    const auto within = [&](const LayoutNode& parent) {
        return std::any_of(parent.children.begin(), parent.children.end(),
                           [&](const LayoutNode& child) { return &child == &node; });
    };
    if (within(form)) {
        return &form;
    }
    for (const LayoutNode* candidate : Components()) {
        if (within(*candidate)) {
            return candidate;
        }
    }
    return nullptr;
}

Layout ParseLayout(std::string_view xml, const std::string& className) {
    LayoutBuilder builder(className);
    Element ui;
    try {
        ui = XmlReader(xml).ReadDocument();
    } catch (const Exception& e) {
        builder.Fail(e.Message());
    }
    return builder.Build(ui);
}

} // namespace wingcg
