// SPDX-License-Identifier: MIT
#include "platform/Control.h"

#include "platform/Exceptions.h"

// Defined here so that Control.h need not include Exceptions.h for PeerAs.
void TControl::NoPeer() const {
    throw Exception("Component " + name_ + " has no native control");
}
