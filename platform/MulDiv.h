// SPDX-License-Identifier: MIT
// Layout arithmetic: the one rule by which lengths scale, and the one type for a scale. A length
// is scaled by a ratio of whole numbers and rounded half away from zero, the way the window
// scales its stored edges to a denser screen; the drawing (art/) scales its geometry by the same
// rule, so that an edge, a size or a picture lands on exactly the pixel the controls land on.
#pragma once

#include <cstdlib>

namespace wingcg {

// n / d rounded half away from zero; d must be positive.
inline long long RoundedQuotient(long long n, long long d) {
    const long long magnitude = (std::llabs(n) + d / 2) / d;
    return n < 0 ? -magnitude : magnitude;
}

// value * numerator / denominator, rounded by that rule; denominator must be positive.
inline int MulDiv(int value, int numerator, int denominator) {
    return static_cast<int>(
        RoundedQuotient(static_cast<long long>(value) * numerator, denominator));
}

// A scale as a ratio of whole numbers: the layout's (the measured text height over the stored
// one), the drawing's, and the picture's on a screen with a device pixel ratio.
struct ScaleRatio {
    int numerator = 1;
    int denominator = 1;

    bool IsIdentity() const { return numerator == denominator; }
    // A length at this scale.
    int operator()(int length) const { return MulDiv(length, numerator, denominator); }
    friend bool operator==(const ScaleRatio&, const ScaleRatio&) = default;
};

} // namespace wingcg

// Windows declares a MulDiv of its own in its system headers; there the layout's is called by
// its full name.
#if !defined(_WIN32)
using wingcg::MulDiv;
#endif
