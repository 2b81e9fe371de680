// SPDX-License-Identifier: MIT
#include "platform/win32/LayoutReader.h"

#include "platform/Exceptions.h"
#include "platform/win32/Text.h"

#include <windows.h>

#include <initguid.h>
#include <objidl.h>
#include <xmllite.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>

namespace {

// Releases a COM interface when it leaves scope.
template <class T> struct ComReleaser {
    void operator()(T* p) const { p->Release(); }
};
template <class T> using ComPtr = std::unique_ptr<T, ComReleaser<T>>;

// The layout's bytes as the stream the XML reader reads: read-only, over the resource itself, so
// that no library is loaded for it. It lives on the stack for the one read.
class ResourceStream final : public IStream {
public:
    ResourceStream(const BYTE* bytes, ULONG size) : bytes_(bytes), size_(size) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream) {
            *object = static_cast<IStream*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG wanted, ULONG* read) override {
        const ULONG count = std::min(wanted, size_ - position_);
        std::memcpy(buffer, bytes_ + position_, count);
        position_ += count;
        if (read) {
            *read = count;
        }
        return count == wanted ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override {
        return STG_E_ACCESSDENIED;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin,
                                   ULARGE_INTEGER* newPosition) override {
        LONGLONG base = 0;
        if (origin == STREAM_SEEK_CUR) {
            base = position_;
        } else if (origin == STREAM_SEEK_END) {
            base = size_;
        } else if (origin != STREAM_SEEK_SET) {
            return STG_E_INVALIDFUNCTION;
        }
        const LONGLONG target = base + move.QuadPart;
        if (target < 0 || target > static_cast<LONGLONG>(size_)) {
            return STG_E_INVALIDFUNCTION;
        }
        position_ = static_cast<ULONG>(target);
        if (newPosition) {
            newPosition->QuadPart = position_;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                     ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
        if (!stat) {
            return STG_E_INVALIDPOINTER;
        }
        *stat = STATSTG{};
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = size_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

private:
    const BYTE* bytes_;
    ULONG size_;
    ULONG position_ = 0;
};

// One element of the document, the way the layout reader needs it: name, attributes, text.
struct Element {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<Element> children;

    std::string Attribute(std::string_view key) const {
        for (const auto& [k, v] : attributes) {
            if (k == key) {
                return v;
            }
        }
        return {};
    }
};

std::string Trimmed(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && space(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

[[noreturn]] void Unreadable(const std::string& className, const std::string& why) {
    throw Exception("Error reading " + className + ": " + why);
}

void Check(HRESULT result, const std::string& className, const char* step) {
    if (FAILED(result)) {
        Unreadable(className, step);
    }
}

Element ReadDocument(IStream* stream, const std::string& className) {
    IXmlReader* raw = nullptr;
    Check(CreateXmlReader(IID_IXmlReader, reinterpret_cast<void**>(&raw), nullptr), className,
          "no XML reader");
    const ComPtr<IXmlReader> reader(raw);
    Check(reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit), className,
          "XML reader refused its settings");
    Check(reader->SetInput(stream), className, "XML reader refused the layout");

    Element document;
    std::vector<Element*> open{&document};
    XmlNodeType type = XmlNodeType_None;
    HRESULT result = S_OK;
    while ((result = reader->Read(&type)) == S_OK) {
        const WCHAR* value = nullptr;
        UINT length = 0;
        switch (type) {
        case XmlNodeType_Element: {
            const bool empty = reader->IsEmptyElement();
            Element element;
            Check(reader->GetLocalName(&value, &length), className, "unnamed element");
            element.name = Utf8FromWide({value, length});
            for (HRESULT a = reader->MoveToFirstAttribute(); a == S_OK;
                 a = reader->MoveToNextAttribute()) {
                const WCHAR* key = nullptr;
                UINT keyLength = 0;
                Check(reader->GetLocalName(&key, &keyLength), className, "unnamed attribute");
                Check(reader->GetValue(&value, &length), className, "attribute without value");
                element.attributes.emplace_back(Utf8FromWide({key, keyLength}),
                                                Utf8FromWide({value, length}));
            }
            open.back()->children.push_back(std::move(element));
            if (!empty) {
                open.push_back(&open.back()->children.back());
            }
            break;
        }
        case XmlNodeType_EndElement:
            if (open.size() > 1) {
                open.pop_back();
            }
            break;
        case XmlNodeType_Text:
        case XmlNodeType_CDATA:
            Check(reader->GetValue(&value, &length), className, "text without value");
            open.back()->text += Utf8FromWide({value, length});
            break;
        default:
            break;
        }
    }
    if (FAILED(result)) {
        Unreadable(className, "malformed XML");
    }
    if (document.children.size() != 1 || document.children.front().name != "ui") {
        Unreadable(className, "not a form layout");
    }
    return std::move(document.children.front());
}

int ToInt(const std::string& text, const std::string& className) {
    int value = 0;
    const std::string trimmed = Trimmed(text);
    const auto [end, error] =
        std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    if (error != std::errc() || end != trimmed.data() + trimmed.size() || trimmed.empty()) {
        Unreadable(className, "\"" + text + "\" is not a number");
    }
    return value;
}

// A property's value: the text of its one value element (string, number, bool, pixmap, ...).
std::string ValueText(const Element& property, const std::string& className) {
    if (property.children.size() != 1) {
        Unreadable(className, "property " + property.Attribute("name") + " without one value");
    }
    return property.children.front().text;
}

LayoutRect ToRect(const Element& property, const std::string& className) {
    if (property.children.size() != 1 || property.children.front().name != "rect") {
        Unreadable(className, "geometry without a rect");
    }
    LayoutRect rect;
    for (const Element& edge : property.children.front().children) {
        const int value = ToInt(edge.text, className);
        if (edge.name == "x") {
            rect.x = value;
        } else if (edge.name == "y") {
            rect.y = value;
        } else if (edge.name == "width") {
            rect.width = value;
        } else if (edge.name == "height") {
            rect.height = value;
        }
    }
    return rect;
}

LayoutNode ToNode(const Element& widget, const std::string& className) {
    LayoutNode node;
    node.className = widget.Attribute("class");
    node.name = widget.Attribute("name");
    if (node.className.empty() || node.name.empty()) {
        Unreadable(className, "a widget without class or name");
    }
    for (const Element& child : widget.children) {
        if (child.name == "widget") {
            node.children.push_back(ToNode(child, className));
        } else if (child.name == "property" || child.name == "attribute") {
            const std::string name = child.Attribute("name");
            if (name == "geometry") {
                node.geometry = ToRect(child, className);
            } else {
                node.settings.emplace_back(name, ValueText(child, className));
            }
        }
    }
    return node;
}

} // namespace

StoredFont StoredFont::Parse(std::string_view text) {
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t comma = text.find(',', start);
        parts.push_back(Trimmed(text.substr(start, comma - start)));
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    if (parts.size() < 2 || parts[0].empty()) {
        throw Exception("Invalid font " + std::string(text));
    }
    StoredFont font;
    font.face = parts[0];
    const auto [end, error] =
        std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), font.height);
    if (error != std::errc() || end != parts[1].data() + parts[1].size() || font.height == 0) {
        throw Exception("Invalid font height in " + std::string(text));
    }
    for (size_t i = 2; i < parts.size(); ++i) {
        if (parts[i] == "fsBold") {
            font.bold = true;
        } else if (parts[i] == "fsUnderline") {
            font.underline = true;
        } else if (const NamedColor* color = FindNamedColor(parts[i])) {
            font.color = color;
        } else {
            throw Exception("Invalid colour " + parts[i] + " in font " + std::string(text));
        }
    }
    return font;
}

const std::string* LayoutNode::Find(std::string_view setting) const {
    const auto found = std::find_if(settings.begin(), settings.end(),
                                    [&](const auto& entry) { return entry.first == setting; });
    return found == settings.end() ? nullptr : &found->second;
}

std::string LayoutNode::Text(std::string_view setting) const {
    const std::string* value = Find(setting);
    return value ? *value : std::string();
}

int LayoutNode::Int(std::string_view setting, int fallback) const {
    const std::string* value = Find(setting);
    return value ? ToInt(*value, name) : fallback;
}

bool LayoutNode::Bool(std::string_view setting, bool fallback) const {
    const std::string* value = Find(setting);
    return value ? Trimmed(*value) == "true" : fallback;
}

Layout ReadLayout(const std::string& className) {
    std::wstring resourceName = WideFromUtf8(className);
    CharUpperBuffW(resourceName.data(), static_cast<DWORD>(resourceName.size()));
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC resource = FindResourceW(module, resourceName.c_str(), MAKEINTRESOURCEW(10));
    const HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) {
        throw EResNotFound::ForResource(className);
    }
    ResourceStream stream(static_cast<const BYTE*>(bytes), SizeofResource(module, resource));
    const Element ui = ReadDocument(&stream, className);

    Layout layout;
    const auto widget = std::find_if(ui.children.begin(), ui.children.end(),
                                     [](const Element& e) { return e.name == "widget"; });
    if (widget == ui.children.end()) {
        Unreadable(className, "no form in the layout");
    }
    layout.form = ToNode(*widget, className);
    for (const Element& child : ui.children) {
        if (child.name == "tabstops") {
            for (const Element& stop : child.children) {
                layout.tabStops.push_back(Trimmed(stop.text));
            }
        }
    }
    return layout;
}
