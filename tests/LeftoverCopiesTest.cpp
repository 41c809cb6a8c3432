// SPDX-License-Identifier: GPL-3.0-or-later
// Copies of old bytes left by a save that was stopped: found beside the file
// and in the cache folder, restored or deleted.
#include "FileIo.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace rastelo {
namespace {

namespace fs = std::filesystem;
using test::CountingBytes;
using test::ReadBytes;
using test::TempDir;

class LeftoverCopies : public ::testing::Test {
protected:
    LeftoverCopies()
    {
        const char* cache = std::getenv("XDG_CACHE_HOME");
        savedCache_ = cache ? std::optional<std::string>(cache) : std::nullopt;
        ::setenv("XDG_CACHE_HOME", dir_.File("cache").c_str(), 1);
        fs::create_directories(dir_.Path() / "cache/rastelo/backups");
        fs::create_directories(dir_.Path() / "roms");
        fs::create_directories(dir_.Path() / "other");
    }
    ~LeftoverCopies() override
    {
        if (savedCache_)
            ::setenv("XDG_CACHE_HOME", savedCache_->c_str(), 1);
        else
            ::unsetenv("XDG_CACHE_HOME");
    }
    std::string Cache(const std::string& name) const { return dir_.File("cache/rastelo/backups/" + name); }
    void Origin(const std::string& copy, const std::string& path) const { std::ofstream(copy + ".origin") << path; }

    TempDir dir_;
    std::optional<std::string> savedCache_;
};

TEST_F(LeftoverCopies, AreFoundBesideTheFileAndInTheCacheByTheirFullPath)
{
    const auto old = CountingBytes(300);
    const std::string rom = dir_.Write("roms/rom.bin", std::vector<uint8_t>(300, 0x22));
    const std::string beside = dir_.Write("roms/rom.bin.rastelo-backup-abcdEFGH", old);
    // Not copies of this file, or not whole ones.
    dir_.Write("roms/.rom.bin.rastelo-backup-partial1", old);
    dir_.Write("roms/rom.bin.rastelo-backup-short", old);
    dir_.Write("roms/game.bin.rastelo-backup-abcdEFGH", old);
    dir_.Write("other/rom.bin", old);
    const std::string cached = dir_.Write("cache/rastelo/backups/rom.bin.rastelo-backup-12345678", old);
    Origin(cached, rom);
    Origin(dir_.Write("cache/rastelo/backups/rom.bin.rastelo-backup-87654321", old), dir_.File("other/rom.bin"));
    dir_.Write("cache/rastelo/backups/rom.bin.rastelo-backup-nOoRiGiN", old);

    const std::vector<std::string> expected{beside, cached};
    EXPECT_EQ(LeftoverCopiesOf(rom), expected);
    fs::create_symlink("roms/rom.bin", dir_.File("link.bin"));
    EXPECT_EQ(LeftoverCopiesOf(dir_.File("link.bin")), expected) << "a link leads to the file's own copies";
    EXPECT_TRUE(LeftoverCopiesOf(dir_.File("other/rom.bin")).size() == 1);
}

TEST_F(LeftoverCopies, ARestoredCopyPutsTheOldBytesBackAndGoes)
{
    const auto old = CountingBytes(300);
    const std::string rom = dir_.Write("roms/rom.bin", std::vector<uint8_t>(300, 0x22));
    const std::string cached = dir_.Write("cache/rastelo/backups/rom.bin.rastelo-backup-12345678", old);
    Origin(cached, rom);
    RestoreLeftoverCopy(cached, rom);
    EXPECT_EQ(ReadBytes(rom), old);
    EXPECT_FALSE(fs::exists(cached));
    EXPECT_FALSE(fs::exists(cached + ".origin"));
    EXPECT_TRUE(LeftoverCopiesOf(rom).empty());
}

TEST_F(LeftoverCopies, ADeletedCopyGoesWithItsOriginAndTheFileStays)
{
    const std::string rom = dir_.Write("roms/rom.bin", std::vector<uint8_t>(300, 0x22));
    const std::string beside = dir_.Write("roms/rom.bin.rastelo-backup-abcdEFGH", CountingBytes(300));
    DeleteLeftoverCopy(beside);
    EXPECT_FALSE(fs::exists(beside));
    EXPECT_EQ(ReadBytes(rom), std::vector<uint8_t>(300, 0x22));
    EXPECT_TRUE(LeftoverCopiesOf(rom).empty());
}

} // namespace
} // namespace rastelo
