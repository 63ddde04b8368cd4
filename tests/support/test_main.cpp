// main() for the GoogleTest executables: a QApplication on the offscreen platform unless the test
// runs under a display of its own (the Xvfb tests set DISPLAY and VORLANE_TEST_PLATFORM=xcb).
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("VORLANE_TEST_PLATFORM")
                                       ? qgetenv("VORLANE_TEST_PLATFORM")
                                       : QByteArray("offscreen"));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VorlaneStudioTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
