// SPDX-License-Identifier: MIT
// QtEdit: the native part of a TEdit, a single-line entry field that reports every change of its
// text to its component, which keeps it to one line (platform/Edit.h).
//
// The field holds one line. Text that comes in at once (pasted by keys, menu or middle click,
// dropped, committed by an input method, or set by code or through the accessibility interface)
// keeps only what stands before its first control character (line breaks, tab, NUL, ESC, the
// rest of C0 and C1, NEL included, and DEL); the text already in the field around the insertion
// stays. Typed text goes in as typed, spaces included. While another window holds the application
// modal (the error box), the field takes no change from any source. OnChange runs once for each
// real change of the text, whether the user typed, deleted, cut, pasted or undid it, or code
// assigned a different text; a change that leaves the text as it was raises nothing. Undo covers
// typed edits and pastes, cut ones included; a large insertion starts a fresh undo history, since
// Qt keeps a step for every character. The text is drawn from the top-left corner of the
// field. Focus from the keyboard selects the whole text; a mouse click places the caret.
#pragma once

#include "platform/Peers.h"

#include <QClipboard>
#include <QLineEdit>

class QAction;
class QMenu;
class TEdit;

#include <string>

class QtEdit : public QLineEdit, public wingcg::EditPeer {
    Q_OBJECT
public:
    QtEdit(QWidget* parent, TEdit* owner);

    // The paste action of the field's context menu, or nullptr.
    static QAction* PasteAction(const QMenu* menu);

    std::u16string Text() const override;
    void SetText(std::u16string_view text) override;

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Puts the clipboard's (or the selection's) first line in, as a paste.
    void PasteLine(QClipboard::Mode mode);
    void NoteCaret();
    void TextChanged();
    void QueueFreshHistory();
    void StartFreshHistory();

    TEdit* owner_;
    // Where the caret, or the start of the selection, stood before the change being reported.
    int caretBefore_ = 0;
    bool freshHistoryQueued_ = false;
};
