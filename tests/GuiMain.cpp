// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the tests of a library that needs Qt's event loop, images or fonts
// but no window: a headless application without widgets.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char config[] = "/tmp/rastelo-test-config-XXXXXX";
    const bool ownConfig = ::mkdtemp(config) != nullptr;
    if (ownConfig) {
        setenv("XDG_CONFIG_HOME", config, 1);
        if (!getenv("HOME"))
            setenv("HOME", config, 1);
    }
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    if (ownConfig)
        std::filesystem::remove_all(config, ignored);
    return result;
}
