// SPDX-License-Identifier: MIT
#include "platform/win32/Button.h"

#include "platform/Exceptions.h"

#include "platform/win32/Text.h"

TButton::TButton(const LayoutNode& node, TControl* parent, int id, const LayoutContext& context)
    : TControl(node, parent) {
    SetTabStop(true);
    const std::wstring caption = WideFromUtf8(node.Text("Caption"));
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == L'&') {
            if (caption[i + 1] != L'&') {
                accelChar_ = static_cast<wchar_t>(reinterpret_cast<UINT_PTR>(
                    CharUpperW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(caption[i + 1])))));
                break;
            }
            ++i; // "&&" is an ampersand
        }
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
