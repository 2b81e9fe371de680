// SPDX-License-Identifier: MIT
#include "platform/Edit.h"

#include "platform/Dispatch.h"
#include "platform/OneLineText.h"
#include "platform/Utf.h"

TEdit::TEdit(const wingcg::LayoutNode& node) : TControl(node) {
    // The stored text is what the field holds once it is made, before any handler is bound.
    reported_ = KeptText(u"", wingcg::Utf16FromUtf8(node.Text("text")));
}

std::string TEdit::Text() const {
    return wingcg::Utf8FromUtf16(PeerAs<wingcg::EditPeer>().Text());
}

void TEdit::SetText(const std::string& text) {
    auto& peer = PeerAs<wingcg::EditPeer>();
    const std::u16string now = peer.Text();
    const std::u16string kept = KeptText(now, wingcg::Utf16FromUtf8(text));
    // An unchanged text is not written to the native field again.
    if (kept != now) {
        peer.SetText(kept);
    }
    // Raises nothing when the native field has already reported this change, since reported_ then
    // equals the text.
    TextChanged();
}

std::u16string TEdit::KeptText(std::u16string_view before, std::u16string_view after,
                               std::size_t* caret) {
    std::u16string kept(after);
    std::size_t at = caret ? *caret : kept.size();
    // The line cut runs first, so characters after a line break use up none of the length limit;
    // the second cut and the caret then work on the text already shortened.
    const wingcg::LineCut line = wingcg::CutToFirstLine(before, kept);
    kept.erase(line.at, line.count);
    at = wingcg::CaretAfterCut(at, line);
    const wingcg::LineCut length = wingcg::CutToLength(before, kept, kMaxLength);
    kept.erase(length.at, length.count);
    at = wingcg::CaretAfterCut(at, length);
    if (caret) {
        *caret = at;
    }
    return kept;
}

void TEdit::TextChanged() {
    std::u16string now = PeerAs<wingcg::EditPeer>().Text();
    if (now == reported_) {
        return;
    }
    // Updated before Dispatch, so a handler that sets this field's text is compared with the new
    // text, not the old.
    reported_ = std::move(now);
    Dispatch(this, OnChange);
}
