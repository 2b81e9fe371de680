// SPDX-License-Identifier: MIT
// The access key of a caption: "&" marks the letter after it ("&X" in "退出(&X)"), and "&&" stands
// for an ampersand. The back ends compare the letter with a pressed key in their own case mapping.
#pragma once

#include <string_view>

namespace wingcg {

// The character after the caption's first single "&", or 0 when it has none.
constexpr char16_t AccessKeyOf(std::u16string_view caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (caption[i + 1] != u'&') {
                return caption[i + 1];
            }
            ++i; // "&&" is a literal ampersand
        }
    }
    return 0;
}

} // namespace wingcg
