// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the tests of a library that needs no window, so that a test program
// links only the library it tests. With RASTELO_TEST_GUI a headless
// application without widgets is made, for a library that needs Qt's event
// loop, images or fonts; else none. The settings go to a folder of their own,
// as for the window tests.
#include <gtest/gtest.h>

#ifdef RASTELO_TEST_GUI
#include <QGuiApplication>
#endif

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

int main(int argc, char** argv)
{
    char config[] = "/tmp/rastelo-test-config-XXXXXX";
    const bool ownConfig = ::mkdtemp(config) != nullptr;
    if (ownConfig) {
        setenv("XDG_CONFIG_HOME", config, 1);
        if (!getenv("HOME"))
            setenv("HOME", config, 1);
    }
#ifdef RASTELO_TEST_GUI
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    if (ownConfig)
        std::filesystem::remove_all(config, ignored);
    return result;
}
