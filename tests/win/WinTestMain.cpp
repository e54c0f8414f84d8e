// Entry of the Windows test programs: the kernel's start-up settings, then googletest.
#include <gtest/gtest.h>

#include "support/win/SystemInfo.h"

int main(int argc, char** argv) {
    UseSystemCodePage();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
