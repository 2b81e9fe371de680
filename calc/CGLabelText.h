// SPDX-License-Identifier: MIT
// The result label's text in the form the window calls: a division by zero leaves as EZeroDivide.
//
// This is the one part of the calculation that throws, kept apart so that a build without
// exception support takes everything else and reads the failure from TryCGLabelText instead.
#pragma once

#include <string>
#include <string_view>

namespace wingcg {

// The caption of the result label for the three field texts (R, S, T), as TryCGLabelText gives
// it. Throws EZeroDivide when R equals minus T.
std::string CGLabelText(std::string_view r, std::string_view s, std::string_view t);

} // namespace wingcg
