// The one entry point of the Qt tests. Before any test runs it points
// ZEL_PREFIX at a fresh temporary folder, so that a test which forgets its
// own prefix still never touches the user's real one, and chooses the
// offscreen platform, so that windows stay off the shared display. An
// executable built with ZEL_TEST_REAL_DISPLAY (the end-to-end test, whose
// child programs must show real windows) keeps the caller's platform.

#include "support/fresh_prefix.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
#ifdef ZEL_TEST_REAL_DISPLAY
    // Without a display the tests skip themselves; the application object
    // itself still needs a platform.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#else
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    const zel::test::ProgramPrefix prefix(argc, argv);
    if (!prefix.isValid())
        return 1;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
