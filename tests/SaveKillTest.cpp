// SPDX-License-Identifier: GPL-3.0-or-later
// A save killed at random moments: the file must be wholly old or wholly new,
// or a whole copy of the old bytes must be at hand. A save that renames a new
// file into place must leave nothing else behind.
#include "ChildProcess.h"
#include "FileIo.h"
#include "ScriptedDialogs.h"
#include "TForm1.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace rastelo {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;

constexpr size_t FileSize = size_t{64} << 20;
constexpr int Kills = 12;
constexpr uint8_t OldByte = 0x11;
constexpr uint8_t NewByte = 0x22;

bool AllOf(const std::vector<uint8_t>& bytes, uint8_t value)
{
    return bytes.size() == FileSize && std::all_of(bytes.begin(), bytes.end(), [&](uint8_t b) { return b == value; });
}

// Rewrites the file's bytes in place, so that its links stay as they are.
void WriteOld(const std::string& path)
{
    const std::vector<uint8_t> old(FileSize, OldByte);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_EQ(::write(fd, old.data(), old.size()), static_cast<ssize_t>(old.size()));
    ::close(fd);
}

// Starts a save of the new bytes in a child process, as the unprivileged
// user where asked.
pid_t StartSave(const std::string& path, const std::vector<uint8_t>& bytes, bool asNobody = false)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (asNobody && !test::BecomeNobody())
            ::_exit(3);
        try {
            WriteWholeFile(path, bytes);
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    return pid;
}

std::vector<fs::path> FilesUnder(const fs::path& folder)
{
    std::vector<fs::path> files;
    if (fs::exists(folder))
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    return files;
}

struct KillCase {
    const char* name;
    bool inPlace; // a second link makes the save write in place
};

class SaveKill : public ::testing::TestWithParam<KillCase> {};

TEST_P(SaveKill, LeavesTheFileWholeOrAWholeCopyAtHand)
{
    TempDir dir;
    const fs::path roms = dir.Path() / "roms";
    const fs::path cache = dir.Path() / "cache";
    fs::create_directories(roms);
    const std::string target = (roms / "rom.bin").string();
    WriteOld(target);
    if (GetParam().inPlace)
        fs::create_hard_link(target, roms / "alias.bin");
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    const std::vector<uint8_t> fresh(FileSize, NewByte);

    // How long a whole save takes here, so the kills fall across all of it.
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    ::waitpid(StartSave(target, fresh), &status, 0);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(AllOf(ReadBytes(target), NewByte));

    std::mt19937 random{std::random_device{}()};
    int sawOld = 0, sawNew = 0, sawMixed = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        WriteOld(target);
        const auto delay = std::uniform_int_distribution<long>(0, whole.count() * 6 / 5)(random);
        const pid_t child = StartSave(target, fresh);
        ::usleep(static_cast<useconds_t>(delay));
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);

        const auto bytes = ReadBytes(target);
        std::vector<fs::path> leftovers = FilesUnder(cache);
        for (const auto& entry : fs::directory_iterator(roms))
            if (entry.path().filename() != "rom.bin" && entry.path().filename() != "alias.bin")
                leftovers.push_back(entry.path());
        if (AllOf(bytes, OldByte)) {
            ++sawOld;
        } else if (AllOf(bytes, NewByte)) {
            ++sawNew;
        } else {
            ++sawMixed;
            const bool copyAtHand = std::any_of(leftovers.begin(), leftovers.end(), [](const fs::path& p) {
                return AllOf(ReadBytes(p.string()), OldByte);
            });
            EXPECT_TRUE(copyAtHand) << "killed after " << delay << " us: a mixed file and no whole copy of the old bytes";
        }
        if (!GetParam().inPlace) {
            // The only way to leave a file behind is a kill in the moment
            // between naming the new file and renaming it.
            EXPECT_TRUE(leftovers.empty()) << "killed after " << delay << " us: " << leftovers.front();
        }
        for (const auto& leftover : leftovers)
            fs::remove(leftover);
        if (GetParam().inPlace) {
            EXPECT_EQ(fs::hard_link_count(target), 2u);
        }
    }
    std::cout << GetParam().name << ": " << Kills << " kills over a " << whole.count() / 1000 << " ms save: " << sawOld
              << " old, " << sawNew << " new, " << sawMixed << " mixed with a whole copy at hand\n";
    ::unsetenv("XDG_CACHE_HOME");
}

// A save killed while the new bytes overwrite the old ones, caught in that
// moment by watching the file's first and last bytes; then the program
// starts again on the mixed file.
struct MidWriteCase {
    const char* name;
    bool inCache; // the file's folder takes no new files: the copy goes to the cache
};

class SaveKilledMidWrite : public ::testing::TestWithParam<MidWriteCase> {};

TEST_P(SaveKilledMidWrite, TheNextStartOffersTheCopyAndRestoresIt)
{
    if (GetParam().inCache && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a folder the saving user may not write";
    TempDir dir;
    const fs::path roms = dir.Path() / "roms";
    const fs::path cache = dir.Path() / "cache";
    fs::create_directories(roms);
    fs::create_directories(cache);
    const std::string target = (roms / "rom.bin").string();
    WriteOld(target);
    if (GetParam().inCache) {
        // Nobody may write the file and the cache, not the folder.
        ::chmod(dir.Path().c_str(), 0755);
        ::chmod(roms.c_str(), 0755);
        ::chown(target.c_str(), 65534, 65534);
        ::chown(cache.c_str(), 65534, 65534);
    } else {
        fs::create_hard_link(target, roms / "alias.bin");
    }
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    const std::vector<uint8_t> fresh(FileSize, NewByte);

    bool mixed = false;
    for (int attempt = 0; attempt < 20 && !mixed; ++attempt) {
        WriteOld(target);
        for (const auto& leftover : FilesUnder(cache))
            fs::remove(leftover);
        const int watch = ::open(target.c_str(), O_RDONLY);
        const pid_t child = StartSave(target, fresh, GetParam().inCache);
        uint8_t first = OldByte, last = OldByte;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (::pread(watch, &first, 1, 0) == 1 && first == NewByte)
                break;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::pread(watch, &last, 1, FileSize - 1);
        ::close(watch);
        mixed = first == NewByte && last == OldByte;
    }
    ASSERT_TRUE(mixed) << "no kill fell inside the write in 20 tries";

    std::vector<std::string> copies;
    for (const LeftoverCopy& copy : LeftoverCopiesOf(target))
        copies.push_back(copy.Path);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies.front().rfind((GetParam().inCache ? cache : roms).string(), 0), 0u) << copies.front();
    EXPECT_TRUE(AllOf(ReadBytes(copies.front()), OldByte));

    // The program starts again on the file: the copy is offered before the
    // mixed bytes are shown, and restoring it brings the old file back.
    test::ScriptedDialogs dialogs;
    dialogs.Choices = {0};
    {
        TForm1 form(&dialogs);
        form.FormCreate({"rastelo", target});
        ASSERT_EQ(dialogs.Questions.size(), 1u);
        EXPECT_NE(dialogs.Questions.front().find("A save of rom.bin did not finish"), std::string::npos);
        EXPECT_NE(dialogs.Questions.front().find(copies.front()), std::string::npos);
        EXPECT_EQ(form.Doc.BufferSize, static_cast<int32_t>(FileSize));
        EXPECT_EQ(form.Doc.Bytes()[0], OldByte);
        EXPECT_EQ(form.Doc.Bytes()[FileSize - 1], OldByte);
    }
    EXPECT_TRUE(AllOf(ReadBytes(target), OldByte));
    EXPECT_TRUE(LeftoverCopiesOf(target).empty());
    EXPECT_FALSE(fs::exists(copies.front()));
    ::unsetenv("XDG_CACHE_HOME");
}

INSTANTIATE_TEST_SUITE_P(Copies, SaveKilledMidWrite,
                         ::testing::Values(MidWriteCase{"BesideTheFile", false}, MidWriteCase{"InTheCache", true}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Paths, SaveKill,
                         ::testing::Values(KillCase{"RenameIntoPlace", false}, KillCase{"InPlace", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace rastelo
