// SPDX-License-Identifier: MIT
#include "calc/WingCG.h"

#include "calc/CGText.h"
#include "calc/Extended64.h"
#include "calc/FieldValue.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace wingcg {

namespace {

// The float nearest to v, ties to even, rounded here in integers so that the floating-point
// rounding mode plays no part.
float NearestFloat(std::int32_t v) noexcept {
    if (v >= -(1 << 24) && v <= (1 << 24)) {
        return static_cast<float>(v); // exact, in every rounding mode
    }
    const std::uint32_t magnitude =
        v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    std::uint32_t rounded = magnitude;
    const int dropped = std::bit_width(magnitude) - 24;
    if (dropped > 0) {
        const std::uint32_t rest = magnitude & ((1u << dropped) - 1);
        const std::uint32_t half = 1u << (dropped - 1);
        std::uint32_t keep = magnitude >> dropped;
        if (rest > half || (rest == half && (keep & 1) != 0)) {
            ++keep; // may reach 2^24, which is still exact as a float
        }
        rounded = keep << dropped;
    }
    const float f = static_cast<float>(rounded); // at most 24 significant bits: exact
    return v < 0 ? -f : f;
}

// The 32-bit integer a dimension stands for: the nearest whole number, halves away from zero
// (std::round does so in every rounding mode), held to the 32-bit range; NaN counts as zero.
std::int32_t WholeDimension(float v) noexcept {
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= 2147483648.0f) {
        return INT32_MAX;
    }
    if (v <= -2147483648.0f) {
        return INT32_MIN;
    }
    return static_cast<std::int32_t>(std::round(v));
}

// The dimension as an exact integer: the float nearest to its whole number. A float that
// already is one (every float FromIntegers makes) comes back as it is.
std::int64_t ExactDimension(float v) noexcept {
    return static_cast<std::int64_t>(NearestFloat(WholeDimension(v)));
}

std::uint64_t Magnitude(std::int64_t v) noexcept {
    return v < 0 ? 0u - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

} // namespace

WingDimensions WingDimensions::FromIntegers(std::int32_t r, std::int32_t s,
                                            std::int32_t t) noexcept {
    return {NearestFloat(r), NearestFloat(s), NearestFloat(t)};
}

std::optional<float> TryComputeCG(const WingDimensions& wing) noexcept {
    // The dimensions are integers of magnitude at most 2^31, so every product and sum before the
    // divisions is an exact integer well inside 64 bits; the x87 unit forms them exactly as well.
    const std::int64_t r = ExactDimension(wing.R);
    const std::int64_t s = ExactDimension(wing.S);
    const std::int64_t t = ExactDimension(wing.T);

    const std::int64_t chordSum = r + t; // at most 2^32 in magnitude
    const bool sumNegative = chordSum < 0;
    const std::uint64_t sumMagnitude = Magnitude(chordSum);

    // R² + RT + T² is never negative and at most 3 * 2^62; its three terms each fit an int64, and
    // adding them modulo 2^64 gives it exactly.
    const std::uint64_t p = static_cast<std::uint64_t>(r * r) + static_cast<std::uint64_t>(r * t) +
                            static_cast<std::uint64_t>(t * t);
    const std::optional<Extended64> q1 = Extended64::Quotient(sumNegative, p, 6 * sumMagnitude);

    // (2T + R) * S, at most 3 * 2^62 in magnitude, formed as sign and magnitude.
    const std::int64_t w = 2 * t + r;
    const std::uint64_t u = Magnitude(w) * Magnitude(s);
    const bool uNegative = (w < 0) != (s < 0);
    const std::optional<Extended64> q2 =
        Extended64::Quotient(uNegative != sumNegative, u, 3 * sumMagnitude);

    // Both denominators are multiples of R + T: either both quotients exist or neither does.
    if (!q1 || !q2) {
        return std::nullopt;
    }
    return (*q1 + *q2).ToFloat();
}

LabelResult TryCGLabelText(std::string_view r, std::string_view s, std::string_view t) {
    // All three fields are read, R first, before any of them is tested.
    const std::int32_t rValue = ParseFieldValue(r);
    const std::int32_t sValue = ParseFieldValue(s);
    const std::int32_t tValue = ParseFieldValue(t);
    // A dimension is zero exactly when its integer is: the conversion keeps every other integer
    // away from zero. So the test needs no floats.
    if (rValue == 0 || sValue == 0 || tValue == 0) {
        return {false, "CG=?"};
    }
    const std::optional<float> cg =
        TryComputeCG(WingDimensions::FromIntegers(rValue, sValue, tValue));
    if (!cg) {
        return {true, {}};
    }
    return {false, FormatCGText(static_cast<double>(*cg))};
}

} // namespace wingcg
