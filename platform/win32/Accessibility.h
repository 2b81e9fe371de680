// SPDX-License-Identifier: MIT
// Names a window for accessibility clients (screen readers, UI automation), for controls whose
// name no label next to them gives: the window answers WM_GETOBJECT for its client object with the
// system's standard object under that name, which every MSAA client and UI Automation's MSAA
// proxy ask for. COM and the accessibility libraries are loaded on the first such request, not at
// start-up.
#pragma once

#include <windows.h>

#include <string>

// Answers the window's WM_GETOBJECT when it asks for the client object: the standard object,
// named by name. 0 when the request is for another object or the object cannot be made; the
// window's own procedure answers then.
LRESULT AnswerAccessibleObject(HWND window, const std::wstring& name, WPARAM wParam, LPARAM lParam);

// Ends COM in this thread if a request started it; the application calls it last.
void EndAccessibility();
