// SPDX-License-Identifier: MIT
// Names a window for accessibility clients (screen readers, UI automation), for controls whose
// name no label next to them gives. The name is given two ways: as an annotation through the
// system's annotation service, and by the window answering WM_GETOBJECT for its client object
// with the system's standard object under that name. Clients that ask the window itself (every
// MSAA client, and Wine, which serves no annotations) get the name from the second.
#pragma once

#include <windows.h>

#include <string>

// Annotates the window's client object with the name.
void SetAccessibleName(HWND window, const std::wstring& name);

// Answers the window's WM_GETOBJECT when it asks for the client object: the standard object,
// named by name. 0 when the request is for another object or the object cannot be made; the
// window's own procedure answers then.
LRESULT AnswerAccessibleObject(HWND window, const std::wstring& name, WPARAM wParam, LPARAM lParam);
