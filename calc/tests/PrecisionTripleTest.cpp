// SPDX-License-Identifier: MIT
// The triples whose label tells 64-bit intermediate steps from 53-bit ones: the calculation
// gives the 64-bit label, and each row still is such a triple.
#include "calc/CGLabelText.h"
#include "calc/WingCG.h"

#include "calc/tests/PrecisionTriples.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <string>

namespace wingcg {
namespace {

class PrecisionTripleTest : public testing::TestWithParam<PrecisionTriple> {};

// The formula one operation at a time in doubles, each operation rounded once (this file is
// built with -ffp-contract=off), then the sum stored as a float, written as "%.1f" writes it.
std::string LabelFromDoubleSteps(const PrecisionTriple& c) {
    const double r = c.r;
    const double s = c.s;
    const double t = c.t;
    const double q1 = (r * r + r * t + t * t) / ((r + t) * 6);
    const double q2 = (2 * t + r) * s / ((r + t) * 3);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "CG=%.1f",
                  static_cast<double>(static_cast<float>(q1 + q2)));
    return buffer;
}

TEST_P(PrecisionTripleTest, LabelFollowsTheSixtyFourBitSteps) {
    const PrecisionTriple& c = GetParam();
    const std::string r = std::to_string(c.r);
    const std::string s = std::to_string(c.s);
    const std::string t = std::to_string(c.t);
    EXPECT_EQ(CGLabelText(r, s, t), c.label);
    EXPECT_EQ(TryCGLabelText(r, s, t).text, c.label);
}

TEST_P(PrecisionTripleTest, DoubleStepsGiveAnotherLabel) {
    static_assert(FLT_EVAL_METHOD == 0, "doubles must be evaluated as doubles here");
    EXPECT_NE(LabelFromDoubleSteps(GetParam()), GetParam().label);
}

std::string TripleName(const testing::TestParamInfo<PrecisionTriple>& info) {
    std::string name;
    for (const std::int32_t v : {info.param.r, info.param.s, info.param.t}) {
        name += (name.empty() ? "" : "_") + std::string(v < 0 ? "Minus" : "") +
                std::to_string(v < 0 ? -v : v);
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, PrecisionTripleTest, testing::ValuesIn(kPrecisionTriples),
                         TripleName);

} // namespace
} // namespace wingcg
