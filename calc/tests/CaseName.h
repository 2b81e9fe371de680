// SPDX-License-Identifier: MIT
// Names the cases of a parameterized test of the calculation after their parameter's `name`, so
// that a failure says which row of the table it came from.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace wingcg {

struct CaseName {
    template <typename Param>
    std::string operator()(const testing::TestParamInfo<Param>& info) const {
        return std::string(info.param.name);
    }
};

} // namespace wingcg
