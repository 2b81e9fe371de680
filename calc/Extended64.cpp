// SPDX-License-Identifier: MIT
#include "calc/Extended64.h"

#include <algorithm>
#include <bit>

namespace wingcg {

namespace {

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// Just enough of an unsigned 128-bit integer for the sum, written out so that it needs no
// compiler extension.
struct U128 {
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;
};

U128 Add(U128 a, U128 b) noexcept {
    U128 r{a.hi + b.hi, a.lo + b.lo};
    r.hi += r.lo < a.lo ? 1 : 0;
    return r;
}

// Expects a >= b.
U128 Subtract(U128 a, U128 b) noexcept {
    U128 r{a.hi - b.hi, a.lo - b.lo};
    r.hi -= a.lo < b.lo ? 1 : 0;
    return r;
}

int BitWidth(U128 a) noexcept {
    return a.hi != 0 ? 64 + std::bit_width(a.hi) : std::bit_width(a.lo);
}

// a >> n for 0 <= n < 128.
U128 ShiftRight(U128 a, int n) noexcept {
    if (n == 0) {
        return a;
    }
    if (n < 64) {
        return {a.hi >> n, (a.lo >> n) | (a.hi << (64 - n))};
    }
    return {0, a.hi >> (n - 64)};
}

bool Bit(U128 a, int n) noexcept {
    return n < 64 ? ((a.lo >> n) & 1) != 0 : ((a.hi >> (n - 64)) & 1) != 0;
}

// Whether any of the bits 0 to n-1 is set, for 0 <= n <= 128.
bool AnyBelow(U128 a, int n) noexcept {
    if (n <= 0) {
        return false;
    }
    if (n < 64) {
        return (a.lo & ((std::uint64_t{1} << n) - 1)) != 0;
    }
    if (n == 64) {
        return a.lo != 0;
    }
    if (n < 128) {
        return a.lo != 0 || (a.hi & ((std::uint64_t{1} << (n - 64)) - 1)) != 0;
    }
    return a.lo != 0 || a.hi != 0;
}

// Shifted right by n >= 0, with every bit that falls out folded into bit 0 ("sticky"). As long as
// at least two bits below the rounding position stay, the rounding of a sum or difference is the
// same as with the exact operand.
U128 ShiftRightSticky(U128 a, std::int64_t n) noexcept {
    if (n >= 128) {
        return {0, (a.hi | a.lo) != 0 ? 1u : 0u};
    }
    const int k = static_cast<int>(n);
    U128 r = ShiftRight(a, k);
    r.lo |= AnyBelow(a, k) ? 1 : 0;
    return r;
}

} // namespace

Extended64 Extended64::FromParts(bool negative, std::uint64_t significand,
                                 std::int32_t exponent) noexcept {
    if (significand == 0) {
        return Extended64(negative, 0, 0);
    }
    const int up = std::countl_zero(significand);
    return Extended64(negative, significand << up, exponent - up);
}

std::optional<Extended64> Extended64::Quotient(bool negative, std::uint64_t numerator,
                                               std::uint64_t denominator) noexcept {
    if (denominator == 0) {
        return std::nullopt;
    }
    if (numerator == 0) {
        return Extended64(negative, 0, 0);
    }
    // Long division: the integer part first, then as many further quotient bits per step as the
    // remainder (always below the denominator) can be shifted without leaving 64 bits.
    std::uint64_t q = numerator / denominator;
    std::uint64_t rem = numerator % denominator;
    std::int32_t exponent = 0;
    const int maxStep = std::countl_zero(denominator);
    while (q < kTopBit && maxStep == 0) {
        // A denominator from 2^63 up leaves no room to shift: one bit at a time, as
        // rem + rem >= denominator, without forming rem + rem.
        const std::uint64_t toDenominator = denominator - rem;
        const bool bit = rem >= toDenominator;
        rem = bit ? rem - toDenominator : rem + rem;
        q = (q << 1) | (bit ? 1 : 0);
        --exponent;
    }
    while (q < kTopBit) {
        const int step = std::min(std::countl_zero(q), maxStep);
        rem <<= step;
        q = (q << step) | (rem / denominator);
        rem %= denominator;
        exponent -= step;
    }
    // The rest is rem / denominator of one unit in the last place: round to nearest, ties to even.
    const std::uint64_t toHalf = denominator - rem;
    // No carry out of 64 bits can follow: that would need a quotient within 2^-65 below a power
    // of two, which no numerator and denominator below 2^64 give. A tie cannot occur either (an
    // exact quotient of such a numerator has at most 64 significant bits), but the rule costs
    // nothing.
    if (rem > toHalf || (rem == toHalf && (q & 1) != 0)) {
        ++q;
    }
    return Extended64(negative, q, exponent);
}

Extended64 operator+(const Extended64& a, const Extended64& b) noexcept {
    if (b.IsZero()) {
        return a.IsZero() ? Extended64(a.negative_ && b.negative_, 0, 0) : a;
    }
    if (a.IsZero()) {
        return b;
    }
    const bool aLarger =
        a.exponent_ != b.exponent_ ? a.exponent_ > b.exponent_ : a.significand_ >= b.significand_;
    const Extended64& big = aLarger ? a : b;
    const Extended64& small = aLarger ? b : a;

    // Both significands widened by 63 guard bits (so that a carry still fits), the smaller one
    // aligned to the larger with the bits beyond the guard bits kept as a sticky bit.
    const U128 x{big.significand_ >> 1, big.significand_ << 63};
    const U128 y = ShiftRightSticky({small.significand_ >> 1, small.significand_ << 63},
                                    std::int64_t{big.exponent_} - small.exponent_);
    const U128 sum = big.negative_ == small.negative_ ? Add(x, y) : Subtract(x, y);
    if (sum.hi == 0 && sum.lo == 0) {
        return Extended64(); // an exact zero sum is +0 under rounding to nearest
    }
    const std::int32_t baseExponent = big.exponent_ - 63;
    const int width = BitWidth(sum);
    if (width <= 64) {
        // Only a near-total cancellation, where nothing was shifted out, gets here: exact.
        const int up = 64 - width;
        return Extended64(big.negative_, sum.lo << up, baseExponent - up);
    }
    const int dropped = width - 64;
    std::uint64_t q = ShiftRight(sum, dropped).lo;
    std::int32_t exponent = baseExponent + dropped;
    const bool half = Bit(sum, dropped - 1);
    const bool beyondHalf = AnyBelow(sum, dropped - 1);
    if (half && (beyondHalf || (q & 1) != 0)) {
        ++q;
        if (q == 0) {
            q = kTopBit;
            ++exponent;
        }
    }
    return Extended64(big.negative_, q, exponent);
}

float Extended64::ToFloat() const noexcept {
    if (IsZero()) {
        return negative_ ? -0.0f : 0.0f;
    }
    // Keep the top 24 bits; bit 39 is the half, bits 0 to 38 decide a tie.
    std::uint32_t keep = static_cast<std::uint32_t>(significand_ >> 40);
    std::int32_t exponent = exponent_ + 40;
    const bool half = ((significand_ >> 39) & 1) != 0;
    const bool beyondHalf = (significand_ & ((std::uint64_t{1} << 39) - 1)) != 0;
    if (half && (beyondHalf || (keep & 1) != 0)) {
        ++keep;
        if (keep == (std::uint32_t{1} << 24)) {
            keep >>= 1;
            ++exponent;
        }
    }
    // keep * 2^exponent with keep in [2^23, 2^24): the float's biased exponent is exponent + 23
    // + 127, and its stored fraction drops the leading bit.
    const std::int32_t biased = exponent + 150;
    const std::uint32_t sign = negative_ ? 0x80000000u : 0u;
    if (biased >= 0xFF) {
        return std::bit_cast<float>(sign | 0x7F800000u); // beyond float: infinity
    }
    if (biased <= 0) {
        // Below the normal floats the fraction would be rounded a second time; the calculation
        // never comes near (its results are at least 2^-98), so flush to zero.
        return std::bit_cast<float>(sign);
    }
    return std::bit_cast<float>(sign | (static_cast<std::uint32_t>(biased) << 23) |
                                (keep & 0x7FFFFFu));
}

} // namespace wingcg
