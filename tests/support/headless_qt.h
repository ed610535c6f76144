#pragma once
// Chooses Qt's offscreen platform on a 1280 x 1024 virtual screen unless the
// caller set QT_QPA_PLATFORM, and gives Qt a private runtime folder. Call
// before creating the QApplication.

#include <cstdlib>
#include <string>

#include <QDir>
#include <QFile>

namespace test_support {

inline void UseHeadlessQt() {
    if (!std::getenv("QT_QPA_PLATFORM")) {
        const std::string platform = std::string("offscreen:configfile=") + TEST_OFFSCREEN_CONFIG;
        setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    }
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::tempPath() + "/blenddemo-test-runtime";
        QDir().mkpath(dir);
        QFile::setPermissions(
            dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        setenv("XDG_RUNTIME_DIR", dir.toLocal8Bit().constData(), 1);
    }
}

}  // namespace test_support
