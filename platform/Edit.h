// SPDX-License-Identifier: MIT
// TEdit: a single-line entry field that reports every change of its text.
//
// The field holds one line of at most 32,767 characters, whichever way text comes in: typed,
// pasted by keys, menu or middle click, dropped, committed by an input method, set by code, by a
// message from outside or through the accessibility interface. What comes in keeps only what
// stands before its first control character (line breaks, tab, the rest of C0 and C1, NEL, DEL,
// and the Unicode line and paragraph separators), and no more than the field has room for; the
// text around the insertion stays (OneLineText.h). OnChange runs once for each real change of
// the text, with the sender the field; a change that leaves the text as it was raises nothing.
// The native field applies the rule through KeptText and reports through TextChanged.
#pragma once

#include "platform/Control.h"

#include <cstddef>
#include <string>
#include <string_view>

class TEdit : public TControl {
public:
    // The most characters a field holds.
    static constexpr std::size_t kMaxLength = 32767;

    explicit TEdit(const wingcg::LayoutNode& node);

    // The field's text in UTF-8.
    std::string Text() const;
    // Replaces the text, cut to its first line as anything that comes in is.
    void SetText(const std::string& text);

    TNotifyEvent OnChange;

    // For the back end: what stays of a change. `before` is the text the field held, `after` the
    // text the change would leave, `caret` where the caret would then stand, which is moved along.
    static std::u16string KeptText(std::u16string_view before, std::u16string_view after,
                                   std::size_t* caret = nullptr);
    // For the back end: the native text has changed (or may have); raises OnChange when it is no
    // longer the text last reported.
    void TextChanged();
    // For the back end: the text last reported, which the field holds between changes.
    const std::u16string& ReportedText() const { return reported_; }

private:
    std::u16string reported_;
};
