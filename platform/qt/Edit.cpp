// SPDX-License-Identifier: MIT
#include "platform/qt/Edit.h"

#include "platform/Edit.h"
#include "platform/OneLineText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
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

// Qt asks this after every change of the text, whatever made it, and applies the text it
// returns in a single change. It keeps the field to what its component keeps (one line, no
// longer than a field holds), and to the text it had while a modal window blocks the field.
class OneLineFieldValidator : public QValidator {
public:
    OneLineFieldValidator(QtEdit* field, const TEdit* owner)
        : QValidator(field), field_(field), owner_(owner) {}

    State validate(QString& input, int& pos) const override {
        const std::u16string& kept = owner_->ReportedText();
        if (BlockedByModalWindow(field_)) {
            // Keyboard and mouse are held back by Qt already; this stops code and the
            // accessibility interface, which set the text directly.
            input = QString::fromStdU16String(kept);
            pos = std::min(pos, static_cast<int>(input.size()));
            return Acceptable;
        }
        auto caret = static_cast<std::size_t>(pos);
        const std::u16string cut = TEdit::KeptText(kept, View(input), &caret);
        if (cut.size() != static_cast<std::size_t>(input.size())) {
            input = QString::fromStdU16String(cut);
            pos = static_cast<int>(caret);
        }
        return Acceptable;
    }

private:
    const QWidget* field_;
    const TEdit* owner_;
};

} // namespace

QAction* QtEdit::PasteAction(const QMenu* menu) {
    // Qt 6.4 names none of the menu's actions; the paste action is the one that shows the paste
    // shortcut after its text, whatever the language of the text.
    const QString shortcut =
        u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
        if (action->objectName() == u"edit-paste" || action->text().endsWith(shortcut)) {
            return action;
        }
    }
    return nullptr;
}

QtEdit::QtEdit(QWidget* parent, TEdit* owner) : QLineEdit(parent), owner_(owner) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Qt keeps two pixels of its own on either side of the text; a borderless field
    // here starts its text at its left edge.
    setTextMargins(-2, 0, -2, 0);
    setMaxLength(static_cast<int>(TEdit::kMaxLength));
    setValidator(new OneLineFieldValidator(this, owner));
    connect(this, &QLineEdit::textChanged, this, &QtEdit::TextChanged);
    connect(this, &QLineEdit::cursorPositionChanged, this, &QtEdit::NoteCaret);
    connect(this, &QLineEdit::selectionChanged, this, &QtEdit::NoteCaret);
}

void QtEdit::PasteLine(QClipboard::Mode mode) {
    if (isReadOnly() || BlockedByModalWindow(this)) {
        return;
    }
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    if (!data || !data->hasText()) {
        return; // a clipboard without text (a picture, say) leaves the field as it is
    }
    const QString line = FirstLine(data->text());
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

void QtEdit::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    if (QAction* paste = PasteAction(menu.get())) {
        disconnect(paste, &QAction::triggered, this, nullptr);
        connect(paste, &QAction::triggered, this, [this] { PasteLine(QClipboard::Clipboard); });
    }
    menu->exec(event->globalPos());
}

void QtEdit::NoteCaret() {
    // An insertion replaces the selection, or starts at the caret.
    caretBefore_ = hasSelectedText() ? selectionStart() : cursorPosition();
}

std::u16string QtEdit::Text() const {
    return text().toStdU16String();
}

void QtEdit::SetText(std::u16string_view text) {
    setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
}

void QtEdit::TextChanged() {
    // The caret ends a change at the end of what went in; the caret and selection signals that
    // follow the change have not come yet.
    if (cursorPosition() - caretBefore_ > kFreshHistoryAbove) {
        QueueFreshHistory();
    }
    // A paste cut back to the text there was, or a change refused under a modal window, still
    // comes here; the component raises OnChange only for a real change.
    owner_->TextChanged();
}

void QtEdit::QueueFreshHistory() {
    if (freshHistoryQueued_) {
        return;
    }
    freshHistoryQueued_ = true;
    // Once Qt has finished the change: it may still place the caret or select what went
    // in (a drop does).
    QMetaObject::invokeMethod(this, &QtEdit::StartFreshHistory, Qt::QueuedConnection);
}

bool QtEdit::event(QEvent* event) {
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

void QtEdit::StartFreshHistory() {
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
