// SPDX-License-Identifier: MIT
#include "platform/Button.h"

// Ignores the call unless the peer is clickable, otherwise raises OnClick.
void TButton::Click() {
    if (PeerAs<wingcg::ButtonPeer>().Clickable()) {
        Clicked();
    }
}
