// SPDX-License-Identifier: MIT
#include "platform/win32/Button.h"

#include "platform/AccessKey.h"
#include "platform/Exceptions.h"

#include "platform/win32/Text.h"

TButton::TButton(const LayoutNode& node, TControl* parent, int id, const LayoutContext& context)
    : TControl(node, parent) {
    SetTabStop(true);
    const std::wstring caption = WideFromUtf8(node.Text("Caption"));
    if (const char16_t key = wingcg::AccessKeyOf(
            {reinterpret_cast<const char16_t*>(caption.data()), caption.size()})) {
        // Upper case by the system's mapping, as the keys are compared.
        accelChar_ = static_cast<wchar_t>(reinterpret_cast<UINT_PTR>(
            CharUpperW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(key)))));
    }
    CreateHandle(context, L"Button", caption, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, id);
}

void TButton::Click() {
    if (IsWindowVisible(Handle()) && IsWindowEnabled(Handle())) {
        Dispatch(this, OnClick);
    }
}

void TButton::Notified(WORD code) {
    if (code == BN_CLICKED) {
        Dispatch(this, OnClick);
    }
}
