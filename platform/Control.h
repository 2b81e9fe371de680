// SPDX-License-Identifier: MIT
// TControl: what every component of a form shares, on every back end: the name its layout gives
// it, and the native control the back end made for it (its peer, see Peers.h). The form makes its
// components from the layout, in creation order, and owns them.
#pragma once

#include "platform/Classes.h"
#include "platform/Layout.h"
#include "platform/Peers.h"

#include <string>

class TControl : public TObject {
public:
    const std::string& Name() const { return name_; }
    const std::string& ClassName() const { return className_; }

    // For the form: the native control made for this component.
    void AttachPeer(wingcg::ControlPeer* peer) { peer_ = peer; }
    wingcg::ControlPeer* Peer() const { return peer_; }

protected:
    explicit TControl(const wingcg::LayoutNode& node)
        : name_(node.name), className_(node.className) {}

    // The peer as the component's own kind; throws Exception when the back end made none.
    template <class TPeer> TPeer& PeerAs() const {
        auto* peer = dynamic_cast<TPeer*>(peer_);
        if (!peer) {
            NoPeer();
        }
        return *peer;
    }

private:
    [[noreturn]] void NoPeer() const;

    std::string name_;
    std::string className_;
    wingcg::ControlPeer* peer_ = nullptr; // owned by the form's peer
};
