// SPDX-License-Identifier: MIT
// Writes the result label's text for a computed centre of gravity.
//
// The value is written as "CG=" plus fixed-point notation with one decimal, correctly rounded
// from the exact binary value with ties to even, always with "." whatever the locale says.
// Infinities and NaNs, which the calculation never produces, read "CG=+INF" or "CG=-NAN" etc.
#pragma once

#include "calc/ExactArithmetic.h"

#include <string>

namespace wingcg {

std::string FormatCGText(double cg);

} // namespace wingcg
