// main() for tests that need a QApplication, headless unless told otherwise.
#include <gtest/gtest.h>

#include "tests/support/headless_qt.h"
#include "toolkit/fatal_error.h"

int main(int argc, char** argv) {
    test_support::UseHeadlessQt();
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests re-run this binary; "threadsafe" keeps Qt out of fork().
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    toolkit::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
