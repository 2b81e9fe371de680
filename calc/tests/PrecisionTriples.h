// SPDX-License-Identifier: MIT
// Triples whose label depends on the width of the intermediate steps.
//
// The result is defined by steps with a 64-bit significand. For these triples, steps with the
// 53-bit significand of a double, the easy way to get close, give another float and a label one
// tenth off, so a calculation that quietly went over to doubles (or to anything else narrower)
// shows here at once. Every such triple with dimensions up to 10,000 has R + T equal to ±2^g or
// ±3·2^g, as these do. The desktop's tests and the browser edition's tests in Node both take
// their rows from this table: tests/web/wingcg.test.mjs reads it as text, one row to a line in
// the form below.
#pragma once

#include <cstdint>

namespace wingcg {

struct PrecisionTriple {
    std::int32_t r, s, t;
    const char* label; // from 64-bit steps
};

inline constexpr PrecisionTriple kPrecisionTriples[] = {
    // R + T = -2^13, the smallest such triple: 53-bit steps give CG=1034.6.
    {-4235, 4165, -3957, "CG=1034.5"},
    {4235, -4165, 3957, "CG=-1034.5"},  // its negation; 53-bit steps: CG=-1034.6
    {-3535, -6853, 5583, "CG=-6564.1"}, // R + T = 2^11; 53-bit steps: CG=-6564.2
    {-941, -5762, 5037, "CG=-3407.0"},  // R + T = 2^12; 53-bit steps: CG=-3407.1
    {669, 5899, -4765, "CG=3441.4"},    // R + T = -2^12; 53-bit steps: CG=3441.5
    {-8149, 2822, -8235, "CG=-634.6"},  // R + T = -2^14; 53-bit steps: CG=-634.5
    {3901, -8551, 8387, "CG=-3191.5"},  // R + T = 3·2^12; 53-bit steps: CG=-3191.6
    {-3577, 7669, -8711, "CG=2743.1"},  // R + T = -3·2^12; 53-bit steps: CG=2743.2
};

} // namespace wingcg
