// SPDX-License-Identifier: MIT
// What the layer's behaviour suite asks of a back end: to drive its native controls the way a
// user, another program or a screen reader does. Declared once here; each back end's test hooks
// define it (qt/QtHooks.cpp on Qt's offscreen platform, win32/WinHooks.cpp under Wine), so that
// one suite (LayerSuite.cpp) checks both back ends by the same cases.
#pragma once

#include "platform/Components.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace layerhooks {

// The ways text comes into a field.
enum class Way {
    Typing,             // keys typed one at a time
    PasteByKeys,        // Ctrl+V
    PasteByMenu,        // the field's context menu, or the system's paste command
    PasteByMiddleClick, // the X selection, by a middle click
    SetByNative,        // the native control's own "set the whole text" (code or a message)
    InsertByNative,     // the native control's own "replace the selection" (code or a message)
    AccessibleValue,    // a screen reader sets the field's value
    AccessibleInsert,   // a screen reader inserts text at the caret
    InputMethod,        // an input method commits its text
    Drop,               // text dropped from another program
};

// How a way hands its text to the field.
enum class Arrival {
    Whole,    // replaces the whole text
    AtCaret,  // goes in at the caret at once
    OneByOne, // comes character by character, each its own change
};

// Nothing when the back end has that way in; otherwise why it has not.
std::optional<std::string> Lacks(Way way);
Arrival ArrivalOf(Way way);

// Gives the field the focus and puts the caret at the end of its text, nothing selected; then
// brings the text in by that way and lets the field take it.
void BringIn(TEdit& field, Way way, const std::u16string& text);

// Shows the form and waits until it is on the screen with the keyboard focus.
bool ShowAndWait(TForm& form);
// Presses Tab in the form, or Shift+Tab, and lets the form move the focus.
void PressTab(TForm& form, bool backward = false);

// Runs trigger; returns the text of every error box it opened, each dismissed with OK.
std::vector<std::string> ErrorBoxesFrom(const std::function<void()>& trigger);

// Sets the back end up before the application object is made (the platform, the locale).
void Prepare();

} // namespace layerhooks
