// SPDX-License-Identifier: MIT
// Where a form's stored layout comes from on Windows: the RCDATA resource named after the form's
// class in capitals (TFORM1 for TForm1). The layer's one reader (platform/Layout.h) reads it.
#include "platform/Exceptions.h"
#include "platform/Peers.h"
#include "platform/win32/Text.h"

#include <windows.h>

std::string wingcg::StoredLayoutText(const std::string& className) {
    std::wstring resourceName = WideFromUtf8(className);
    CharUpperBuffW(resourceName.data(), static_cast<DWORD>(resourceName.size()));
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC resource = FindResourceW(module, resourceName.c_str(), MAKEINTRESOURCEW(10));
    const HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) {
        throw EResNotFound::ForResource(className);
    }
    return std::string(static_cast<const char*>(bytes), SizeofResource(module, resource));
}
