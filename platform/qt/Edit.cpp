// SPDX-License-Identifier: MIT
#include "platform/qt/Edit.h"

#include <QApplication>
#include <QEvent>
#include <QValidator>

#include <algorithm>

namespace {

// More characters than this going in at once start a fresh undo history: the toolkit keeps a
// 16-byte step for every character inserted or removed until the text is set anew, so each paste
// of a long text would otherwise hold on to a megabyte for good. Typing stays far below.
constexpr int kFreshHistoryAbove = 64;

bool IsControl(QChar c) {
    const char16_t code = c.unicode();
    return code < 0x20 || code == 0x7f || code == QChar::LineSeparator ||
           code == QChar::ParagraphSeparator;
}

qsizetype FirstControl(const QString& text) {
    const auto found = std::find_if(text.cbegin(), text.cend(), IsControl);
    return found == text.cend() ? -1 : found - text.cbegin();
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

// The toolkit asks this after every change of the text, whatever made it, and applies the text
// it returns in a single change. It keeps the field to one line, and to the text it had while a
// modal window blocks the field.
class OneLineFieldValidator : public QValidator {
public:
    OneLineFieldValidator(TEdit* field, const QString* kept)
        : QValidator(field), field_(field), kept_(kept) {}

    State validate(QString& input, int& pos) const override {
        if (BlockedByModalWindow(field_)) {
            // Keyboard and mouse are held back by the toolkit already; this stops code and the
            // accessibility interface, which set the text directly.
            input = *kept_;
            pos = std::min(pos, static_cast<int>(input.size()));
            return Acceptable;
        }
        // The field never holds a control character, so the first one came with what has just
        // gone in, which ends at the caret: the rest of the insertion goes, and what stood after
        // it stays. A text set whole (the caret at its end, or at 0 when the accessibility
        // interface checks a text first) is cut there.
        for (qsizetype cut = FirstControl(input); cut >= 0; cut = FirstControl(input)) {
            if (cut < pos) {
                input.remove(cut, pos - cut);
            } else {
                input.truncate(cut);
            }
            pos = std::min(pos, static_cast<int>(cut));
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
    // The toolkit keeps two pixels of its own on either side of the text; a borderless field
    // here starts its text at its left edge.
    setTextMargins(-2, 0, -2, 0);
    setValidator(new OneLineFieldValidator(this, &text_));
    connect(this, &QLineEdit::textChanged, this, &TEdit::TextChanged);
    connect(this, &QLineEdit::cursorPositionChanged, this, &TEdit::NoteCaret);
    connect(this, &QLineEdit::selectionChanged, this, &TEdit::NoteCaret);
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
    // Once the toolkit has finished the change: it may still place the caret or select what went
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
