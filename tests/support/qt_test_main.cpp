// main() for tests that need a QApplication: headless unless told otherwise,
// on a virtual screen large enough for the 1024 x 768 canvas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <QApplication>
#include <QDir>

#include "toolkit/fatal_error.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) {
        const std::string platform = std::string("offscreen:configfile=") + TEST_OFFSCREEN_CONFIG;
        setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    }
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        const std::string dir = QDir::tempPath().toStdString() + "/blenddemo-test-runtime";
        QDir().mkpath(QString::fromStdString(dir));
        QFile::setPermissions(QString::fromStdString(dir),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests re-run this binary; "threadsafe" keeps Qt out of fork().
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    toolkit::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
