// Runs the preview's tests with Qt's application object on the offscreen platform, made before
// the first test and destroyed after the last, so that Qt releases what it holds.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
