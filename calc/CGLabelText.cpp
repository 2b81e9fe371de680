// SPDX-License-Identifier: MIT
#include "calc/CGLabelText.h"

#include "calc/Errors.h"
#include "calc/WingCG.h"

#include <utility>

namespace wingcg {

std::string CGLabelText(std::string_view r, std::string_view s, std::string_view t) {
    LabelResult result = TryCGLabelText(r, s, t);
    if (result.divisionByZero) {
        throw EZeroDivide();
    }
    return std::move(result.text);
}

} // namespace wingcg
