// SPDX-License-Identifier: MIT
// The centre-of-gravity calculation of a swept flying wing, without exceptions.
//
// From the centre chord R, the sweep length S (nose to the leading edge of the tip, along the
// flight direction) and the tip chord T, TryComputeCG gives the distance from the nose to the
// quarter point of the mean aerodynamic chord:
//
//     CG = (R² + RT + T²) / (6(R + T)) + S(R + 2T) / (3(R + T))
//
// The result is reproduced bit for bit as an x87 unit with a 64-bit significand would give it:
// the products and sums before the divisions exactly, each of the two quotients and their sum
// rounded once to 64 bits, then the sum stored as a float. That is done in integer arithmetic
// here, so the result is the same on every compiler and processor and the thread's floating-point
// state is left alone. A division by zero comes back as a value, so this part builds and runs
// without exception support; calc/CGLabelText.h turns it into EZeroDivide.
#pragma once

#include "calc/ExactArithmetic.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wingcg {

// The three dimensions as the calculation takes them, in cm.
struct WingDimensions {
    float R; // centre (root) chord
    float S; // sweep length
    float T; // tip chord

    // Each integer becomes the nearest float, ties to even (exact up to 2^24 in magnitude), as
    // the label's calculation makes them from the fields.
    static WingDimensions FromIntegers(std::int32_t r, std::int32_t s, std::int32_t t) noexcept;
};

// The centre of gravity, or no value when R + T is zero (nothing is divided then). Zero
// dimensions are computed like any other; the label's zero rule is TryCGLabelText's.
//
// Each dimension is meant to be a float nearest to a 32-bit integer, as FromIntegers makes
// them. Any other value is first taken to one: rounded to the nearest whole number (halves away
// from zero), held to the 32-bit range, and converted as FromIntegers converts; a NaN counts
// as zero.
std::optional<float> TryComputeCG(const WingDimensions& wing) noexcept;

// What the result label shows for three field texts, or that the calculation divided by zero.
struct LabelResult {
    bool divisionByZero = false;
    std::string text; // empty after a division by zero
};

// The caption of the result label for the three field texts (R, S, T): "CG=?" while any of them
// reads as zero, else the formatted centre of gravity; a division by zero when R equals minus T.
LabelResult TryCGLabelText(std::string_view r, std::string_view s, std::string_view t);

} // namespace wingcg
