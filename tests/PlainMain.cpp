// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the tests of a library that needs no window: no Qt application is
// made, so a test program links only the library it tests. The folders a
// session has are its own, as for the window tests.
#include <gtest/gtest.h>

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
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    if (ownConfig)
        std::filesystem::remove_all(config, ignored);
    return result;
}
