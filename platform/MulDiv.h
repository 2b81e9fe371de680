// SPDX-License-Identifier: MIT
// Layout arithmetic: scales a length by a ratio of whole numbers, rounding half away from zero,
// the way the window scales its stored edges to a denser screen. Used wherever an edge, a size or
// a picture must land on exactly the pixel the controls land on.
#pragma once

#include <cstdlib>

namespace wingcg {

inline int MulDiv(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long magnitude = (std::llabs(product) + denominator / 2) / denominator;
    return static_cast<int>(product < 0 ? -magnitude : magnitude);
}

} // namespace wingcg

// Windows declares a MulDiv of its own in its system headers; there the layout's is called by
// its full name.
#if !defined(_WIN32)
using wingcg::MulDiv;
#endif
