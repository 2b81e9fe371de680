// SPDX-License-Identifier: MIT
#include "platform/qt/Edit.h"

#include "platform/OneLineText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QValidator>

#include <algorithm>
#include <memory>
#include <string_view>

namespace {

// More characters than this going in at once start a fresh undo history: Qt keeps a
// 16-byte step for every character inserted or removed until the text is set anew, so each paste
// of a long text would otherwise hold on to a megabyte for good. Typing stays far below.
constexpr int kFreshHistoryAbove = 64;

std::u16string_view View(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// The text up to its first control character.
QString FirstLine(const QString& text) {
    const std::u16string_view view = View(text);
    const auto end = std::find_if(view.begin(), view.end(), wingcg::IsLineControl);
    return text.left(end - view.begin());
}

// Whether a modal window that the field is not part of keeps input from it.
bool BlockedByModalWindow(const QWidget* field) {
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal->isAncestorOf(field)) {
        return false;
    }
    if (modal->windowModality() == Qt::ApplicationModal) {
        return true;
    }
    const QWidget* owner = modal->parentWidget();
    return owner && owner->window() == field->window();
}

// Qt asks this after every change of the text, whatever made it, and applies the text
// it returns in a single change. It keeps the field to one line, and to the text it had while a
// modal window blocks the field.
class OneLineFieldValidator : public QValidator {
public:
    OneLineFieldValidator(TEdit* field, const QString* kept)
        : QValidator(field), field_(field), kept_(kept) {}

    State validate(QString& input, int& pos) const override {
        if (BlockedByModalWindow(field_)) {
            // Keyboard and mouse are held back by Qt already; this stops code and the
            // accessibility interface, which set the text directly.
            input = *kept_;
            pos = std::min(pos, static_cast<int>(input.size()));
            return Acceptable;
        }
        // The field never holds a control character, so any there is came with what has just
        // gone in: the rest of the insertion goes, and what stood around it stays.
        const wingcg::LineCut cut = wingcg::CutToFirstLine(View(*kept_), View(input));
        if (cut.count > 0) {
            input.remove(static_cast<qsizetype>(cut.at), static_cast<qsizetype>(cut.count));
            pos = static_cast<int>(wingcg::CaretAfterCut(static_cast<std::size_t>(pos), cut));
        }
        return Acceptable;
    }

private:
    const QWidget* field_;
    const QString* kept_;
};

} // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Qt keeps two pixels of its own on either side of the text; a borderless field
    // here starts its text at its left edge.
    setTextMargins(-2, 0, -2, 0);
    setValidator(new OneLineFieldValidator(this, &text_));
    connect(this, &QLineEdit::textChanged, this, &TEdit::TextChanged);
    connect(this, &QLineEdit::cursorPositionChanged, this, &TEdit::NoteCaret);
    connect(this, &QLineEdit::selectionChanged, this, &TEdit::NoteCaret);
}

void TEdit::PasteLine(QClipboard::Mode mode) {
    if (isReadOnly() || BlockedByModalWindow(this)) {
        return;
    }
    const QString line = FirstLine(QGuiApplication::clipboard()->text(mode));
    if (line.isEmpty() && !hasSelectedText()) {
        return; // nothing goes in
    }
    if (mode == QClipboard::Selection) {
        // A middle click puts the selection in at the caret, as Qt does.
        deselect();
        insert(line);
        return;
    }
    // A paste is a step of its own in the undo history. Replacing a selection makes one; else
    // moving the caret away and back ends the typing before it, and once more after the paste
    // lets the typing that follows start a step of its own.
    const auto endStep = [this] {
        if (cursorPosition() > 0) {
            cursorBackward(false);
            cursorForward(false);
        } else if (cursorPosition() < text().size()) {
            cursorForward(false);
            cursorBackward(false);
        }
    };
    if (!hasSelectedText()) {
        endStep();
    }
    insert(line);
    endStep();
}

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        disconnect(paste, &QAction::triggered, this, nullptr);
        connect(paste, &QAction::triggered, this, [this] { PasteLine(QClipboard::Clipboard); });
    }
    menu->exec(event->globalPos());
}

void TEdit::NoteCaret() {
    // An insertion replaces the selection, or starts at the caret.
    caretBefore_ = hasSelectedText() ? selectionStart() : cursorPosition();
}

void TEdit::TextChanged(const QString& text) {
    // The caret ends a change at the end of what went in; the caret and selection signals that
    // follow the change have not come yet.
    if (cursorPosition() - caretBefore_ > kFreshHistoryAbove) {
        QueueFreshHistory();
    }
    // A paste cut back to the text there was, or a change refused under a modal window, still
    // comes here, and is no change.
    if (text == text_) {
        return;
    }
    text_ = text;
    Dispatch(this, OnChange);
}

void TEdit::QueueFreshHistory() {
    if (freshHistoryQueued_) {
        return;
    }
    freshHistoryQueued_ = true;
    // Once Qt has finished the change: it may still place the caret or select what went
    // in (a drop does).
    QMetaObject::invokeMethod(this, &TEdit::StartFreshHistory, Qt::QueuedConnection);
}

bool TEdit::event(QEvent* event) {
    // Input that comes before the queued call (pastes in quick succession) finds the history of
    // the last large change cleared first, so that it never holds more than one of them.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Drop:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
        StartFreshHistory();
        break;
    default:
        break;
    }
    // Pastes are cut to their first line before they go in, so that they stay a step of the
    // undo history like any other.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
        PasteLine(QClipboard::Clipboard);
        event->accept();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
        QGuiApplication::clipboard()->supportsSelection() &&
        rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        PasteLine(QClipboard::Selection);
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void TEdit::StartFreshHistory() {
    if (!freshHistoryQueued_) {
        return; // done already
    }
    freshHistoryQueued_ = false;
    // Setting the text the field already has clears the undo history and is no change; it also
    // drops the selection and puts the caret at the end, so both are put back.
    const int cursor = cursorPosition();
    const int start = selectionStart();
    const int length = selectionLength();
    setText(text());
    if (length == 0) {
        setCursorPosition(cursor);
    } else if (cursor == start) {
        setSelection(start + length, -length);
    } else {
        setSelection(start, length);
    }
}
