// Test entry point for tests that need the widget toolkit: a QApplication on the offscreen
// platform (unless the run names another, to look at the windows), in the es_CO locale.
#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The workstation of every test is Colombian.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
