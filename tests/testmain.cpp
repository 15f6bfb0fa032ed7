/*
 * Test entry point: chooses the offscreen platform when no display or platform is set, lets
 * GoogleTest remove its own flags before QApplication sees argv, then runs every test.
 */
#include <gtest/gtest.h>
#include <QApplication>

int main(int argc, char** argv) {
    // Tests run headless unless a display is explicitly available.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("nordwynsoftware-tests");
    QApplication::setApplicationName("Velmix-tests");
    return RUN_ALL_TESTS();
}
