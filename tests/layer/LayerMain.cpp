// SPDX-License-Identifier: MIT
// The behaviour suite's entry point: the application object first, as the program makes it.
#include "platform/Application.h"
#include "tests/layer/LayerHooks.h"

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    layerhooks::Prepare();
    TApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
