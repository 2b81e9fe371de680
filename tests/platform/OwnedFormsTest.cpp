// SPDX-License-Identifier: MIT
// The forms an application owns: the first is the main form, and they go the last made first.
#include "platform/OwnedForms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> destroyed;

struct FakeForm {
    explicit FakeForm(std::string name) : name(std::move(name)) {}
    ~FakeForm() { destroyed.push_back(name); }
    std::string name;
};

TEST(OwnedForms, TheFirstIsTheMainFormAndTheLastMadeGoesFirst) {
    destroyed.clear();
    {
        OwnedForms<FakeForm> forms;
        EXPECT_TRUE(forms.Adopt(new FakeForm("main")));
        EXPECT_FALSE(forms.Adopt(new FakeForm("second")));
        EXPECT_FALSE(forms.Adopt(new FakeForm("third")));
        EXPECT_EQ(forms.Main()->name, "main");
    }
    EXPECT_EQ(destroyed, (std::vector<std::string>{"third", "second", "main"}));
}

} // namespace
