// SPDX-License-Identifier: MIT
#include "calc/CGText.h"

#include <charconv>
#include <cmath>

namespace wingcg {

std::string FormatCGText(double cg) {
    const bool negative = std::signbit(cg);
    std::string text = "CG=";
    if (std::isnan(cg)) {
        return text + (negative ? "-NAN" : "+NAN");
    }
    if (std::isinf(cg)) {
        return text + (negative ? "-INF" : "+INF");
    }
    // std::to_chars rounds the exact binary value correctly, ties to even, and ignores the locale.
    // The sign is written here from the sign bit so that negative zero and negatives that round
    // to zero read "-0.0" whatever the library does with them. The largest double has 309 integer
    // digits.
    char digits[320];
    const auto [end, ec] =
        std::to_chars(digits, digits + sizeof digits, std::fabs(cg), std::chars_format::fixed, 1);
    if (negative) {
        text += '-';
    }
    text.append(digits, end);
    return text;
}

} // namespace wingcg
