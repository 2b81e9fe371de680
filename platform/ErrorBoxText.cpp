// SPDX-License-Identifier: MIT
#include "platform/ErrorBoxText.h"

#include <cstddef>

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    if (message.empty()) {
        return text;
    }
    // The last character, all its bytes, compared as unsigned bytes with ".": anything above
    // the full stop in ASCII, and every multi-byte character, gets one appended.
    std::size_t start = message.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(message[start]) & 0xC0) == 0x80) {
        --start;
    }
    const auto lead = static_cast<unsigned char>(message[start]);
    const bool greater = lead > '.' || (lead == '.' && message.size() - start > 1);
    if (greater) {
        text += '.';
    }
    return text;
}
