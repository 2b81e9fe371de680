// SPDX-License-Identifier: MIT
#include "calc/CGLabelText.h"

#include "calc/Errors.h"

#include <optional>
#include <utility>

namespace wingcg {

float ComputeCG(const WingDimensions& wing) {
    const std::optional<float> cg = TryComputeCG(wing);
    // Dimensions are rounded first: R = 0.4 and T = 0.4 both become 0, so this throws.
    if (!cg) {
        throw EZeroDivide();
    }
    return *cg;
}

std::string CGLabelText(std::string_view r, std::string_view s, std::string_view t) {
    LabelResult result = TryCGLabelText(r, s, t);
    if (result.divisionByZero) {
        throw EZeroDivide();
    }
    // A returned member is not moved implicitly; without std::move the string would be copied.
    return std::move(result.text);
}

} // namespace wingcg
