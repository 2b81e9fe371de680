// SPDX-License-Identifier: MIT
// UTF-8 and UTF-16 each way, for texts the layer hands between the program (UTF-8) and native
// controls (UTF-16). An ill-formed sequence reads as U+FFFD, as Qt and Windows read it.
#pragma once

#include <string>
#include <string_view>

namespace wingcg {

std::u16string Utf16FromUtf8(std::string_view utf8);
// Appends one character, a code point outside the surrogates, as its UTF-8 bytes.
void AppendUtf8(std::string& out, char32_t c);
std::string Utf8FromUtf16(std::u16string_view utf16);

} // namespace wingcg
