// SPDX-License-Identifier: MIT
#include "platform/Label.h"

void TLabel::SetCaption(const std::string& caption) {
    // Compared with the native control's caption, as the component keeps no copy.
    auto& peer = PeerAs<wingcg::LabelPeer>();
    if (peer.Caption() != caption) {
        peer.SetCaption(caption);
    }
}
