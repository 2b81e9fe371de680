// SPDX-License-Identifier: MIT
// QtEdit: the native part of a TEdit, a QLineEdit that keeps what its component keeps of each
// change and reports every change to it (platform/Edit.h says what stays and when OnChange runs).
//
// Every way text comes in passes Qt's validator, which asks the component (TEdit::KeptText);
// pastes by keys, menu or middle click take the clipboard's first line before they go in, so
// that they stay a step of the undo history like any other. While another window holds the
// application modal (the error box), the field takes no change from any source, and a paste with
// no text on the clipboard leaves the field as it is. Undo covers typed edits and pastes, cut
// ones included; a large insertion starts a fresh undo history, since Qt keeps a step for every
// character. The text is drawn from the top-left corner of the field. Focus from the keyboard
// selects the whole text; a mouse click places the caret.
#pragma once

#include "platform/Peers.h"

#include <QClipboard>
#include <QLineEdit>

#include <string>

class QAction;
class QMenu;
class TEdit;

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
