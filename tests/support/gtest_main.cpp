// The one entry point of the Qt-free tests (zel_add_test without QT): like
// the Qt test main, it points ZEL_PREFIX at a fresh temporary folder before
// any test runs, so that no test program ever touches the user's real prefix.

#include "support/fresh_prefix.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    const zel::test::ProgramPrefix prefix(argc, argv);
    if (!prefix.isValid())
        return 1;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
