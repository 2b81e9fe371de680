// SPDX-License-Identifier: MIT
#include "platform/win32/LayoutReader.h"

#include "platform/Exceptions.h"
#include "platform/win32/Text.h"

#include <windows.h>

#include <string_view>

// Finds the resource named after the class in capitals and hands its bytes, with the class name,
// to wingcg::ParseLayout; a missing resource ends in EResNotFound before any parsing.
Layout ReadLayout(const std::string& className) {
    std::wstring resourceName = WideFromUtf8(className);
    CharUpperBuffW(resourceName.data(), static_cast<DWORD>(resourceName.size()));
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC resource = FindResourceW(module, resourceName.c_str(), MAKEINTRESOURCEW(10));
    // Each step runs only if the one before succeeded, so the single null test below covers
    // finding, loading and locking.
    const HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) {
        throw EResNotFound::ForResource(className);
    }
    return wingcg::ParseLayout(
        std::string_view(static_cast<const char*>(bytes), SizeofResource(module, resource)),
        className);
}
