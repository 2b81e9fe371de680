// SPDX-License-Identifier: MIT
// The calculation in the form the window calls: a division by zero leaves as EZeroDivide.
//
// These are the parts of the calculation that throw, kept apart so that a build without
// exception support takes everything else and reads the failure from TryComputeCG and
// TryCGLabelText instead. Each is a thin wrapper over its non-throwing form in calc/WingCG.h.
#pragma once

#include "calc/WingCG.h"

#include <string>
#include <string_view>

namespace wingcg {

// The centre of gravity of the wing, as TryComputeCG gives it (with its rule for dimensions that
// are not whole numbers). Throws EZeroDivide when R + T is zero.
float ComputeCG(const WingDimensions& wing);

// The caption of the result label for the three field texts (R, S, T), as TryCGLabelText gives
// it. Throws EZeroDivide when R equals minus T.
std::string CGLabelText(std::string_view r, std::string_view s, std::string_view t);

} // namespace wingcg
