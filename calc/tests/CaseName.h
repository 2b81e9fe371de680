// SPDX-License-Identifier: MIT
// Names the cases of a parameterised GoogleTest by the name each case carries, so a failure
// reads "Texts/CGLabelTextTest.GivesLabel/HexAndSpaces" rather than ".../0". Pass CaseName() as
// the last argument of INSTANTIATE_TEST_SUITE_P. The calculation's tests and the program's share
// it.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct CaseName {
    // Case is any struct with a `name` field that std::string can be made from.
    template <class Case> std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.name);
    }
};
