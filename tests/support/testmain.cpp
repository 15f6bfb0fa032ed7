#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    // Tests run headless unless a display is explicitly available.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A private home, so tests (and the programs they start) never write into the user's own
    // documents or settings; caches such as fontconfig's and GStreamer's stay shared.
    static QTemporaryDir home;
    if (home.isValid()) {
        if (qEnvironmentVariableIsEmpty("XDG_CACHE_HOME"))
            qputenv("XDG_CACHE_HOME", QFile::encodeName(QDir::homePath() + "/.cache"));
        qputenv("HOME", QFile::encodeName(home.path()));
        for (const char* name : {"XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            qunsetenv(name);
    }
    // A session's own run-time folder, as a desktop session has one, so Qt in the tests and in
    // the programs they start has no warning to print about it.
    static QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("nordwynsoftware-tests");
    QApplication::setApplicationName("Velmix-tests");
    return RUN_ALL_TESTS();
}
