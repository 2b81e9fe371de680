// SPDX-License-Identifier: MIT
// Binary floating-point values with a 64-bit significand, computed in integer arithmetic.
//
// The centre-of-gravity result must be the float that an x87 unit with a 64-bit significand and
// rounding to nearest (ties to even) gives. Compilers differ in what long double is (64, 53 or 113
// significand bits), and the window toolkit shares the thread's floating-point state, so the few
// rounded operations are done here with plain integers instead: a correctly rounded quotient of two
// integers, a correctly rounded sum of two such values, and the final rounding to float. No
// floating-point mode is read or changed, and every result is the same on every compiler and
// processor.
#pragma once

#include "calc/ExactArithmetic.h"

#include <cstdint>
#include <optional>

namespace wingcg {

class Extended64 {
public:
    // Positive zero.
    constexpr Extended64() = default;

    // (-1)^negative * significand * 2^exponent, which must fit exactly (the significand is
    // shifted up until its top bit is set).
    static Extended64 FromParts(bool negative, std::uint64_t significand,
                                std::int32_t exponent) noexcept;

    // The integer quotient numerator / denominator with the given sign, rounded once to a 64-bit
    // significand, ties to even. No value when the denominator is zero; nothing is divided then.
    static std::optional<Extended64> Quotient(bool negative, std::uint64_t numerator,
                                              std::uint64_t denominator) noexcept;

    // a + b rounded once to a 64-bit significand, ties to even. An exact zero sum is +0 unless
    // both operands are negative zeros, as under rounding to nearest.
    friend Extended64 operator+(const Extended64& a, const Extended64& b) noexcept;

    // Rounded once to a 24-bit significand, ties to even. Meant for values in the range of normal
    // floats, where every centre of gravity lies (at most 2^54 and, when non-zero, at least 2^-98
    // in magnitude); beyond it the result is infinity, below it zero.
    float ToFloat() const noexcept;

    bool IsNegative() const noexcept { return negative_; }
    bool IsZero() const noexcept { return significand_ == 0; }
    // The value is (-1)^negative * Significand() * 2^Exponent(); a non-zero significand always
    // has its top bit set.
    std::uint64_t Significand() const noexcept { return significand_; }
    std::int32_t Exponent() const noexcept { return exponent_; }

    friend bool operator==(const Extended64&, const Extended64&) = default;

private:
    constexpr Extended64(bool negative, std::uint64_t significand, std::int32_t exponent)
        : negative_(negative), significand_(significand), exponent_(exponent) {}

    bool negative_ = false;
    std::uint64_t significand_ = 0;
    std::int32_t exponent_ = 0;
};

} // namespace wingcg
