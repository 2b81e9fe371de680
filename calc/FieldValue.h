// SPDX-License-Identifier: MIT
// Reads a dimension field the way the user typed it.
//
// The grammar is fixed and independent of the locale: optional leading spaces (0x20 only), then
// a decimal number with an optional sign, or a hexadecimal number introduced by "$", "x", "X",
// "0x" or "0X", running to the very last byte. Anything else, or a value outside 32 bits, reads
// as 0 without complaint, so a half-typed or mistyped field simply means "not given".
#pragma once

#include "calc/ExactArithmetic.h"

#include <cstdint>
#include <string_view>

namespace wingcg {

std::int32_t ParseFieldValue(std::string_view text) noexcept;

} // namespace wingcg
