// SPDX-License-Identifier: GPL-3.0-or-later
// Runs every test headless: the same binary works on CI and on a desktop.
#include "CompactMenuBar.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Settings the tests write go to a folder of their own, never the user's.
    char config[] = "/tmp/rastelo-test-config-XXXXXX";
    const bool ownConfig = ::mkdtemp(config) != nullptr;
    if (ownConfig)
        setenv("XDG_CONFIG_HOME", config, 1);
    // The tests and the programs they start get the folders a session has,
    // whatever the caller's environment holds: Qt warns on standard error
    // without a runtime folder, and a home is where caches go.
    char runtime[] = "/tmp/rastelo-test-runtime-XXXXXX";
    const bool ownRuntime = ::mkdtemp(runtime) != nullptr;
    if (ownRuntime)
        setenv("XDG_RUNTIME_DIR", runtime, 1);
    if (!getenv("HOME") && ownConfig)
        setenv("HOME", config, 1);
    QApplication app(argc, argv);
    rastelo::UseCompactMenuBarStyle(); // as the program's start does
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    if (ownConfig)
        std::filesystem::remove_all(config, ignored);
    if (ownRuntime)
        std::filesystem::remove_all(runtime, ignored);
    return result;
}
