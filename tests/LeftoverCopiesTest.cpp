// SPDX-License-Identifier: GPL-3.0-or-later
// Copies of old bytes left by a save that was stopped: found beside the file
// and in the cache folder, restored or deleted.
#include "BackupCopy.h"
#include "ChildProcess.h"
#include "FileIo.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace rastelo {
namespace {

namespace fs = std::filesystem;
using test::CountingBytes;
using test::ReadBytes;
using test::TempDir;

// Checks that copies of old bytes left beside a file or in the cache folder are found for the
// right file, and that restoring or deleting one clears it away. Each test lays out files in a
// temporary folder, asks LeftoverCopiesOf for a file's copies and compares the paths. A copy
// belongs to a file by its name, its place and, where there is one, the path written in the
// .origin file beside it. The fixture points XDG_CACHE_HOME into the temporary folder, so the
// user's own cache is neither read nor changed.
std::vector<std::string> PathsOf(const std::vector<LeftoverCopy>& copies)
{
    std::vector<std::string> paths;
    for (const LeftoverCopy& copy : copies)
        paths.push_back(copy.Path);
    return paths;
}

// Sets the environment up before each test and puts it back after it, since the variable is shared
// by the whole process and would leak into later tests.
class LeftoverCopies : public ::testing::Test {
protected:
    LeftoverCopies()
    {
        const char* cache = std::getenv("XDG_CACHE_HOME");
        // Copies the text, as the pointer from getenv may not outlive the setenv that follows, and
        // keeps unset apart from set but empty.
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
    // The origin is the bare path with no line end, in a file named after the copy.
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
    // The ending is five characters long where a whole copy's has eight, so it is not taken for
    // one; the name with a leading dot is likewise refused.
    dir_.Write("roms/rom.bin.rastelo-backup-short", old);
    dir_.Write("roms/game.bin.rastelo-backup-abcdEFGH", old);
    dir_.Write("other/rom.bin", old);
    const std::string cached = dir_.Write("cache/rastelo/backups/rom.bin.rastelo-backup-12345678", old);
    Origin(cached, rom);
    // Has the same name as the cached copy above and differs only in its origin, so the origin
    // must decide.
    Origin(dir_.Write("cache/rastelo/backups/rom.bin.rastelo-backup-87654321", old), dir_.File("other/rom.bin"));
    // In the cache the folder says nothing about the file, so a copy without an origin belongs to
    // none.
    dir_.Write("cache/rastelo/backups/rom.bin.rastelo-backup-nOoRiGiN", old);

    // The order matters in the comparison: copies beside the file first, then those in the cache.
    const std::vector<std::string> expected{beside, cached};
    EXPECT_EQ(PathsOf(LeftoverCopiesOf(rom)), expected);
    // A relative target is resolved from the link's own folder, so this leads to the same rom.bin.
    fs::create_symlink("roms/rom.bin", dir_.File("link.bin"));
    EXPECT_EQ(PathsOf(LeftoverCopiesOf(dir_.File("link.bin"))), expected) << "a link leads to the file's own copies";
    // The cached copy with that path as its origin; the plain rom.bin there is no copy.
    EXPECT_TRUE(LeftoverCopiesOf(dir_.File("other/rom.bin")).size() == 1);
}

TEST_F(LeftoverCopies, ARestoredCopyPutsTheOldBytesBackAndGoes)
{
    const auto old = CountingBytes(300);
    const std::string rom = dir_.Write("roms/rom.bin", std::vector<uint8_t>(300, 0x22));
    const std::string cached = dir_.Write("cache/rastelo/backups/rom.bin.rastelo-backup-12345678", old);
    Origin(cached, rom);
    // Restoring also has to remove the copy and its origin, or the next search would offer the old
    // bytes again.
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
    // This copy stands beside its file and has no origin, so deleting has to work without one too.
    DeleteLeftoverCopy(beside);
    EXPECT_FALSE(fs::exists(beside));
    EXPECT_EQ(ReadBytes(rom), std::vector<uint8_t>(300, 0x22));
    EXPECT_TRUE(LeftoverCopiesOf(rom).empty());
}

// Two files whose names share their first 200 bytes: the copies' names are
// the same, and only the origin beside each tells whose it is.
TEST_F(LeftoverCopies, LongNamesSharingTheirStartAreToldApartByTheirOrigin)
{
    // 200 bytes is the length to which a copy's name keeps the file's name, so the longer name is
    // cut to exactly the shorter one.
    const std::string stem(200, 'n');
    const std::string longer = dir_.Write("roms/" + stem + "-long.bin", std::vector<uint8_t>(300, 0x22));
    const std::string shortest = dir_.Write("roms/" + stem, std::vector<uint8_t>(300, 0x33));
    const std::string copy = dir_.Write("roms/" + stem + ".rastelo-backup-abcdEFGH", CountingBytes(300));
    Origin(copy, longer);
    EXPECT_EQ(PathsOf(LeftoverCopiesOf(longer)), std::vector<std::string>{copy});
    EXPECT_TRUE(LeftoverCopiesOf(shortest).empty()) << "the origin names the other file";
    std::error_code ignored;
    // With the error code given, a failed removal does not throw; the checks below would show it.
    fs::remove(copy + ".origin", ignored);
    EXPECT_TRUE(LeftoverCopiesOf(longer).empty()) << "a shortened name alone ties the copy to no file";
    EXPECT_EQ(PathsOf(LeftoverCopiesOf(shortest)).size(), 1u) << "the whole name of the 200-byte file";
}

// The copy a save keeps of a file with a long name says whose it is, so
// that the next start offers it to that file alone.
TEST_F(LeftoverCopies, ACopyOfALongNameIsMadeWithItsOrigin)
{
    const std::string rom = dir_.Write("roms/" + std::string(210, 'm') + ".bin", CountingBytes(300));
    // Agrees with rom in its first 210 bytes, so a copy's shortened name would fit both files.
    const std::string sibling = dir_.Write("roms/" + std::string(210, 'm') + "-2.bin", CountingBytes(300));
    // Makes the copy as a save does; it stays on disk until Discard, as a stopped save would leave
    // it.
    posix::BackupCopy copy(rom, 300);
    const auto found = LeftoverCopiesOf(rom);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(fs::exists(found.front().Path + ".origin"));
    EXPECT_EQ(ReadBytes(found.front().Path), CountingBytes(300));
    EXPECT_TRUE(LeftoverCopiesOf(sibling).empty());
    copy.Discard();
    EXPECT_TRUE(LeftoverCopiesOf(rom).empty());
    EXPECT_FALSE(fs::exists(found.front().Path + ".origin"));
}

// Whose a copy is decides whether it is offered: one planted by another
// user in a shared folder, a link to another file, or one with a second
// name is never offered.
TEST_F(LeftoverCopies, OnlyCopiesOfThisUserOrTheFilesOwnerAreOffered)
{
    const std::string rom = dir_.Write("roms/rom.bin", std::vector<uint8_t>(300, 0x22));
    const std::string mine = dir_.Write("roms/rom.bin.rastelo-backup-MINEmine", CountingBytes(300));
    const auto offered = LeftoverCopiesOf(rom);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_FALSE(offered.front().Owner.empty());
    // Clears the good copy away, so the checks below start from an empty list and any find is a
    // wrong one.
    fs::remove(mine);

    dir_.Write("elsewhere.bin", CountingBytes(300));
    fs::create_symlink(dir_.File("elsewhere.bin"), dir_.File("roms/rom.bin.rastelo-backup-LINKlink"));
    const std::string linked = dir_.Write("roms/rom.bin.rastelo-backup-TWOnames", CountingBytes(300));
    // A hard link raises the file's link count to two, though its name and bytes look like a
    // proper copy.
    ASSERT_EQ(::link(linked.c_str(), dir_.File("second-name").c_str()), 0);
    EXPECT_TRUE(LeftoverCopiesOf(rom).empty()) << "a symbolic link and a file of two links";
    fs::remove(dir_.File("roms/rom.bin.rastelo-backup-LINKlink"));
    fs::remove(linked);

    // The checks above have run by now; only the part with a second user is skipped.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to plant a file as another user";
    // A sticky folder anyone may write, as /tmp is.
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 0755), 0);
    // The sticky bit lets anyone create files here but not remove those of others.
    ASSERT_EQ(::chmod((dir_.Path() / "roms").c_str(), 01777), 0);
    const std::string planted = dir_.File("roms/rom.bin.rastelo-backup-EVILEVIL");
    // The change of user happens in a child process, because the test itself must stay root for
    // the chown below. The result comes back as text.
    const std::string made = test::InChild([&] {
        if (!test::BecomeNobody())
            return std::string("no");
        std::ofstream out(planted);
        out << std::string(300, 'X');
        return std::string(out.good() ? "yes" : "no");
    });
    ASSERT_EQ(made, "yes");
    EXPECT_TRUE(LeftoverCopiesOf(rom).empty()) << "planted by nobody beside root's file";
    // Restoring checks the owner itself and does not rely on the list, and it must fail before a
    // byte of the file is written.
    EXPECT_THROW(RestoreLeftoverCopy(planted, rom), std::exception);
    EXPECT_EQ(ReadBytes(rom), std::vector<uint8_t>(300, 0x22));
    // The same copy next to nobody's own file is nobody's to restore.
    ASSERT_EQ(::chown(rom.c_str(), 65534, 65534), 0);
    const auto ofOwner = LeftoverCopiesOf(rom);
    ASSERT_EQ(ofOwner.size(), 1u);
    EXPECT_EQ(ofOwner.front().Owner, "nobody");
}

} // namespace
} // namespace rastelo
