// SPDX-License-Identifier: MIT
#include "platform/win32/Button.h"

#include "platform/AccessKey.h"
#include "platform/Button.h"
#include "platform/win32/Text.h"

// The access key is taken from the caption before the window is made, and stays 0 when there is
// none. CharUpperW accepts a single character in place of a string pointer and returns it the same
// way, so "&Save" and "&save" both give S.
WinButton::WinButton(const wingcg::LayoutNode& node, WinControl* parent, TButton& owner, int id,
                     const LayoutContext& context)
    : WinControl(node, parent, owner), button_(owner) {
    SetTabStop(true);
    const std::wstring caption = WideFromUtf8(node.Text("Caption"));
    if (const char16_t key = wingcg::AccessKeyOf(View(caption))) {
        // Upper case by the system's mapping, as the keys are compared.
        accelChar_ = static_cast<wchar_t>(reinterpret_cast<UINT_PTR>(
            CharUpperW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(key)))));
    }
    CreateHandle(context, L"Button", caption, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, id);
}

std::string WinButton::Caption() const {
    return Utf8FromWide(WindowText(Handle()));
}

bool WinButton::Clickable() const {
    return IsWindowVisible(Handle()) && IsWindowEnabled(Handle());
}

// Codes other than BN_CLICKED are ignored.
void WinButton::Notified(WORD code) {
    if (code == BN_CLICKED) {
        button_.Clicked();
    }
}
