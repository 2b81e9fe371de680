// The centre-of-gravity calculation of a swept flying wing.
//
// From the centre chord R, the sweep length S (nose to the leading edge of the tip, along the
// flight direction) and the tip chord T, ComputeCG gives the distance from the nose to the quarter
// point of the mean aerodynamic chord:
//
//     CG = (R² + RT + T²) / (6(R + T)) + S(R + 2T) / (3(R + T))
//
// The result is reproduced bit for bit as an x87 unit with a 64-bit significand would give it:
// the integer steps exactly, each of the two quotients and their sum rounded once to 64 bits,
// then the sum stored as a float. That is done in integer arithmetic here, so the result is the
// same on every compiler and processor and the thread's floating-point state is left alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct WingDimensions {
    float R = 0; // centre (root) chord
    float S = 0; // sweep length
    float T = 0; // tip chord

    // Each integer becomes the nearest float, ties to even (exact up to 2^24 in magnitude).
    static WingDimensions FromIntegers(std::int32_t r, std::int32_t s, std::int32_t t) noexcept;
};

// Expects R, S and T as FromIntegers makes them, and non-zero (CGLabelText tests that). Throws
// EZeroDivide when R + T is zero, before anything is divided.
float ComputeCG(const WingDimensions& wing);

// The caption of the result label for the three field texts (R, S, T): "CG=?" while any of them
// reads as zero, else the formatted result. Throws EZeroDivide when R equals minus T.
std::string CGLabelText(std::string_view r, std::string_view s, std::string_view t);
