// Entry point of the web view tests: the engine wants its process set up
// before the application exists, so these tests have a main of their own.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "richweb/gui/WebView.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid()) {
        QFile::setPermissions(runtimeDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    }
    PrepareWebEngine();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
