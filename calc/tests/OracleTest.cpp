// SPDX-License-Identifier: MIT
// The calculation against an independent reference: the formula evaluated operation by operation
// on the x87 unit of an x86-64 processor, whose long double has the 64-bit significand that the
// result is defined by. Over a million generated triples every rounded intermediate, every float
// and every label must agree bit for bit.
#include "calc/CGLabelText.h"
#include "calc/CGText.h"
#include "calc/Errors.h"
#include "calc/Extended64.h"
#include "calc/WingCG.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>

namespace wingcg {
namespace {

#if defined(__x86_64__)

// The x87 unit set up as the reference needs it for as long as this lives: precision control 3
// (a 64-bit significand) and rounding to nearest; the control word it found is put back after.
// A thread does not always start so: under Wine a mingw program starts with a 64-bit
// significand, but Windows x64 starts its programs at 53 bits.
class X87ExtendedPrecision {
public:
    X87ExtendedPrecision() {
        __asm__ volatile("fnstcw %0" : "=m"(saved_));
        // Bits 8-9 are the precision control, 10-11 the rounding control.
        const auto word = static_cast<std::uint16_t>((saved_ & ~0x0F00u) | 0x0300u);
        __asm__ volatile("fldcw %0" : : "m"(word) : "memory");
    }
    ~X87ExtendedPrecision() { __asm__ volatile("fldcw %0" : : "m"(saved_) : "memory"); }
    X87ExtendedPrecision(const X87ExtendedPrecision&) = delete;
    X87ExtendedPrecision& operator=(const X87ExtendedPrecision&) = delete;

private:
    std::uint16_t saved_ = 0;
};

struct Reference {
    bool divisionByZero = false;
    float cg = 0;
};

// The formula one operation at a time in its written order, each operation rounded once by the
// unit; F is long double or, to show what a narrower evaluation would give, double.
template <typename F> Reference Stepwise(float fr, float fs, float ft) {
    const F r = fr;
    const F s = fs;
    const F t = ft;
    F p = r * r;
    p = p + r * t;
    p = p + t * t;
    const F d = (r + t) * 6.0f;
    if (d == 0) {
        return {true, 0};
    }
    const F q1 = p / d;
    F u = 2.0f * t;
    u = u + r;
    u = u * s;
    const F v = (r + t) * 3.0f;
    const F q2 = u / v;
    const F sum = q1 + q2;
    return {false, static_cast<float>(sum)};
}

// An x87 extended value as sign, 64-bit significand (with its explicit leading bit) and
// exponent.
Extended64 FromX87(long double value) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof value);
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&signAndExponent, bytes + 8, 2);
    return Extended64::FromParts((signAndExponent & 0x8000) != 0, significand,
                                 (signAndExponent & 0x7FFF) - 16383 - 63);
}

// The two quotients and their sum in both arithmetics, compared at all 64 bits: a wrong rounding
// there seldom changes the float, so it is caught here rather than in the result. Returns which
// of them differs, or nullptr.
const char* FirstDifferingRounding(float fr, float fs, float ft) {
    const long double r = fr, s = fs, t = ft;
    const long double p = r * r + r * t + t * t;
    const long double d = (r + t) * 6.0f;
    const long double u = (2.0f * t + r) * s;
    const long double v = (r + t) * 3.0f;
    // The products and sums before the divisions are exact integers below 2^64.
    auto magnitude = [](long double x) { return static_cast<std::uint64_t>(x < 0 ? -x : x); };
    const std::optional<Extended64> q1 =
        Extended64::Quotient((p < 0) != (d < 0), magnitude(p), magnitude(d));
    const std::optional<Extended64> q2 =
        Extended64::Quotient((u < 0) != (v < 0), magnitude(u), magnitude(v));
    if (!q1 || *q1 != FromX87(p / d)) {
        return "first quotient";
    }
    if (!q2 || (!q2->IsZero() && *q2 != FromX87(u / v))) {
        return "second quotient";
    }
    const Extended64 sum = *q1 + *q2;
    return sum == FromX87(p / d + u / v) ? nullptr : "sum";
}

std::string LabelOf(float cg) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "CG=%.1f", static_cast<double>(cg));
    return buffer;
}

// Deterministic triples of the kinds where faults hide.
class TripleSource {
public:
    struct Triple {
        std::int32_t r, s, t;
    };

    Triple Next() {
        switch (Below(8)) {
        case 0:
            return {Small(), Small(), Small()};
        case 1:
            return {Full(), Full(), Full()};
        case 2:
            return {Large(), Large(), Large()};
        case 3:
            return {Any(), Any(), Any()};
        case 4:
        case 5:
            return NearCancellation();
        case 6: {
            // R = -T, and above 2^24 also integers that differ but may convert to opposite floats.
            const std::int32_t r = Any();
            std::int64_t t = -static_cast<std::int64_t>(r);
            if (t > INT32_MAX || Below(2) == 0) {
                t -= static_cast<std::int64_t>(Below(129)) - 64;
            }
            return {r, Any(), NonZero(t)};
        }
        default:
            // A small tip or root against a large one.
            return Below(2) == 0 ? Triple{Large(), Any(), Small()}
                                 : Triple{Small(), Any(), Large()};
        }
    }

private:
    std::uint64_t Below(std::uint64_t n) { return random_() % n; }
    static std::int32_t NonZero(std::int64_t v) {
        return v == 0 || v > INT32_MAX || v < INT32_MIN ? 1 : static_cast<std::int32_t>(v);
    }
    std::int32_t Small() { return NonZero(static_cast<std::int64_t>(Below(401)) - 200); }
    std::int32_t Full() { return NonZero(static_cast<std::int32_t>(random_() >> 32)); }
    std::int32_t Large() {
        const auto magnitude =
            static_cast<std::int64_t>((1u << 24) + Below((1u << 31) - (1u << 24)));
        return static_cast<std::int32_t>(Below(2) == 0 ? magnitude : -magnitude);
    }
    std::int32_t Any() {
        switch (Below(3)) {
        case 0:
            return Small();
        case 1:
            return Large();
        default:
            return Full();
        }
    }
    // S chosen so that the two terms almost cancel: P + 2S(R + 2T) is near zero.
    Triple NearCancellation() {
        for (;;) {
            const std::int32_t r = Below(2) == 0 ? Full() : Any();
            const std::int32_t t = Below(2) == 0 ? Full() : Any();
            const double fr = static_cast<float>(r);
            const double ft = static_cast<float>(t);
            const double w = fr + 2 * ft;
            if (fr + ft == 0 || w == 0) {
                continue;
            }
            const double s = -(fr * fr + fr * ft + ft * ft) / (2 * w);
            if (std::fabs(s) < 2147483000.0) {
                const auto nearest = static_cast<std::int64_t>(std::llround(s));
                return {r, NonZero(nearest + static_cast<std::int64_t>(Below(9)) - 4), t};
            }
        }
    }

    std::mt19937_64 random_{0x5EED'C6'2024ULL};
};

std::string Decimal(std::int32_t v) {
    char buffer[16];
    return {buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr};
}

TEST(X87Oracle, MillionTriplesAgreeBitForBit) {
    const X87ExtendedPrecision precision;
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);

    TripleSource source;
    constexpr int kCount = 1'000'000;
    int mismatches = 0;
    int divisions = 0;
    int narrowFloatDiffers = 0; // where 53-bit steps would give another float
    int narrowLabelDiffers = 0; // ... and another label
    auto report = [&](const TripleSource::Triple& x, const std::string& what) {
        if (++mismatches <= 10) {
            ADD_FAILURE() << "(" << x.r << ", " << x.s << ", " << x.t << "): " << what;
        }
    };

    for (int i = 0; i < kCount; ++i) {
        const TripleSource::Triple x =
            i == 0 ? TripleSource::Triple{2131820272, -928321418, 987275881} : source.Next();
        // The unit converts integers to floats with the processor's own rounding.
        const WingDimensions wing = WingDimensions::FromIntegers(x.r, x.s, x.t);
        if (std::bit_cast<std::uint32_t>(wing.R) !=
                std::bit_cast<std::uint32_t>(static_cast<float>(x.r)) ||
            std::bit_cast<std::uint32_t>(wing.S) !=
                std::bit_cast<std::uint32_t>(static_cast<float>(x.s)) ||
            std::bit_cast<std::uint32_t>(wing.T) !=
                std::bit_cast<std::uint32_t>(static_cast<float>(x.t))) {
            report(x, "converted dimensions differ");
            continue;
        }
        const Reference expected = Stepwise<long double>(wing.R, wing.S, wing.T);
        const std::string texts[] = {Decimal(x.r), Decimal(x.s), Decimal(x.t)};
        if (expected.divisionByZero) {
            ++divisions;
            bool threw = false;
            try {
                (void)CGLabelText(texts[0], texts[1], texts[2]);
            } catch (const EZeroDivide&) {
                threw = true;
            }
            if (!threw) {
                report(x, "no EZeroDivide");
            }
            if (!TryCGLabelText(texts[0], texts[1], texts[2]).divisionByZero) {
                report(x, "no division by zero reported");
            }
            continue;
        }
        if (const char* rounding = FirstDifferingRounding(wing.R, wing.S, wing.T)) {
            report(x, std::string(rounding) + " differs at 64 bits");
            continue;
        }
        const std::optional<float> got = TryComputeCG(wing);
        if (!got) {
            report(x, "division by zero reported");
            continue;
        }
        if (std::bit_cast<std::uint32_t>(*got) != std::bit_cast<std::uint32_t>(expected.cg)) {
            report(x, "float " + std::to_string(*got) + ", x87 " + std::to_string(expected.cg));
            continue;
        }
        const std::string label = CGLabelText(texts[0], texts[1], texts[2]);
        if (label != LabelOf(expected.cg)) {
            report(x, "label " + label + ", x87 " + LabelOf(expected.cg));
            continue;
        }
        const Reference narrow = Stepwise<double>(wing.R, wing.S, wing.T);
        if (std::bit_cast<std::uint32_t>(narrow.cg) != std::bit_cast<std::uint32_t>(expected.cg)) {
            ++narrowFloatDiffers;
            narrowLabelDiffers += LabelOf(narrow.cg) != label ? 1 : 0;
        }
    }

    EXPECT_EQ(mismatches, 0);
    // The mix must reach the cases that tell a 64-bit evaluation from a narrower one, and the
    // division failure; otherwise agreement proves little.
    EXPECT_GT(narrowFloatDiffers, kCount / 1000);
    EXPECT_GT(narrowLabelDiffers, 0);
    EXPECT_GT(divisions, kCount / 100);
    std::printf("triples %d, mismatches %d, division failures %d, 53-bit steps differ: float %d, "
                "label %d\n",
                kCount, mismatches, divisions, narrowFloatDiffers, narrowLabelDiffers);
}

#else

TEST(X87Oracle, MillionTriplesAgreeBitForBit) {
    GTEST_SKIP() << "the reference evaluation needs the x87 unit of an x86-64 processor";
}

#endif

} // namespace
} // namespace wingcg
