// SPDX-License-Identifier: GPL-3.0-or-later
// The document on real files: loads, saves and every error this machine can
// produce, with what is on disk checked afterwards.
#include "ChildProcess.h"
#include "DocumentHelpers.h"
#include "Document.h"
#include "FileError.h"
#include "FileIo.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace rastelo {
namespace {

using test::BecomeNobody;
using test::CountingBytes;
using test::InChild;
using test::ReadBytes;
using test::TempDir;

// Loads and saves real files and checks the resulting text, the document's fields and what is then
// on disk. Results come as text, such as "loaded", "saved" or the message of a FileError, so a
// test can compare success and failure alike and bring the result out of a child process. Tests
// that give up root or lower a resource limit do so inside InChild, because the change would
// otherwise hold for the tests after them.
std::string loadError(const std::string& path) { return test::LoadResult(path); }
std::string saveError(Document& doc, const std::string& path) { return test::SaveResult(doc, path); }
Document documentOf(const std::vector<uint8_t>& bytes, const TempDir& dir) { return test::EditedDocument(bytes, dir); }

TEST(DocumentLoad, ErrorTextsOfThePath)
{
    TempDir dir;
    const std::string plain = dir.Write("plain.bin", {1, 2, 3});
    std::filesystem::create_symlink("loop2", dir.File("loop1"));
    std::filesystem::create_symlink("loop1", dir.File("loop2"));
    struct Case {
        std::string path;
        std::string text;
    };
    // The two links point at each other, so following either ends in ELOOP, which has no text of
    // its own and shows as a number. open reports the same ENOENT for the first two cases, so
    // their different texts depend on whether the folder exists.
    for (const Case& c : {Case{dir.File("missing.bin"), "File not found"},
                          Case{dir.File("no-folder/missing.bin"), "Invalid filename"},
                          Case{plain + "/below-a-file", "Invalid filename"},
                          Case{dir.File("loop1"), "I/O error " + std::to_string(ELOOP)},
                          Case{plain, "loaded"}}) {
        EXPECT_EQ(loadError(c.path), c.text) << c.path;
    }
}

TEST(DocumentLoad, AccessDenied)
{
    TempDir dir;
    const std::string secret = dir.Write("secret.bin", {1, 2, 3});
    ::chmod(secret.c_str(), 0600);
    ::chmod(dir.Path().c_str(), 0755);
    // Root may read a file of any mode, so the child has to become another user before mode 0600
    // can refuse it. Mode 0755 lets that user pass the folder, which leaves the file itself as the
    // obstacle.
    const std::string text = InChild([&] { return BecomeNobody() ? loadError(secret) : "could not drop root"; });
    EXPECT_EQ(text, "File access denied");
}

TEST(DocumentLoad, TooManyOpenFiles)
{
    TempDir dir;
    const std::string file = dir.Write("a.bin", {1});
    const std::string text = InChild([&] {
        rlimit original{};
        ::getrlimit(RLIMIT_NOFILE, &original);
        // dup gives the lowest free number. With that number as the limit no further file can be
        // opened: if 7 is free first, a limit of 7 allows only 0 to 6.
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        // The hard limit stays as it was, so the soft one can be raised again.
        const rlimit none{static_cast<rlim_t>(lowestFree), original.rlim_max};
        ::setrlimit(RLIMIT_NOFILE, &none);
        std::string result = "loaded";
        try {
            Document doc;
            doc.Load(file);
        } catch (const FileError& e) {
            // The sanitizers need descriptors of their own to look at the error.
            ::setrlimit(RLIMIT_NOFILE, &original);
            result = e.what();
        }
        return result;
    });
    EXPECT_EQ(text, "Too many open files");
}

TEST(DocumentLoad, AFileShorterThanItsSizeIsAReadError)
{
    // sysfs reports a size of 4096 for files that hold a few bytes.
    const std::string file = "/sys/kernel/mm/transparent_hugepage/enabled";
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || st.st_size != 4096)
        GTEST_SKIP() << "no sysfs file whose size overstates its content";
    EXPECT_EQ(loadError(file), "Read beyond end of file");
}

TEST(DocumentLoad, TwoGibibytesAreRefusedBeforeAnythingIsRead)
{
    TempDir dir;
    const std::string huge = dir.File("huge.bin");
    const int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY, 0644);
    // Gives the file its size without writing data, so it takes next to no disk space.
    ASSERT_EQ(::ftruncate(fd, MaxFileSize), 0);
    ::close(fd);
    Document doc;
    doc.Load(dir.Write("small.bin", {7}));
    // The inner catch checks the text and throws again, so that EXPECT_THROW still sees the error.
    EXPECT_THROW(
        {
            try {
                doc.Load(huge);
            } catch (const FileError& e) {
                EXPECT_STREQ(e.what(), "File too large");
                throw;
            }
        },
        FileError);
    EXPECT_EQ(doc.BufferSize, 0) << "the earlier file is unloaded, nothing of the new one loaded";
    EXPECT_EQ(doc.Buffer, nullptr);
}

TEST(DocumentLoad, OutOfMemoryLoadsNothing)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than a low limit allows";
#endif
    TempDir dir;
    const std::string big = dir.File("big.bin");
    const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_EQ(::ftruncate(fd, off_t{512} << 20), 0);
    ::close(fd);
    const std::string text = InChild([&] {
        size_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        rlimit original{};
        ::getrlimit(RLIMIT_AS, &original);
        // The first number in statm is the size of the process in pages. Allowing 64 MiB more
        // makes the 512 MiB buffer fail while small allocations, such as the error's text, still
        // have room.
        const rlimit tight{pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE)) + (size_t{64} << 20), original.rlim_max};
        ::setrlimit(RLIMIT_AS, &tight);
        // Declared outside the try block so that its buffer can still be examined after the
        // failure.
        Document doc;
        std::string result = "loaded";
        try {
            doc.Load(big);
        } catch (const FileError& e) {
            ::setrlimit(RLIMIT_AS, &original);
            result = e.what();
        }
        return result + (doc.Buffer ? "|buffer" : "|no buffer");
    });
    EXPECT_EQ(text, "Out of memory|no buffer");
}

TEST(DocumentLoad, EmptyFileLoadsNothing)
{
    TempDir dir;
    EXPECT_EQ(loadError(dir.Write("empty.bin", {})), "empty");
}

TEST(DocumentLoad, AddressLayoutChangesAt64KiB)
{
    TempDir dir;
    struct Case {
        size_t size;
        int32_t margin;
        const char* format;
    };
    // The last address of 65536 bytes, FFFF, still has four digits; the wide layout goes by the
    // size, not by that address.
    for (const Case c : {Case{65535, 30, "%4.4x"}, Case{65536, 58, "%8.8x"}, Case{1, 30, "%4.4x"}}) {
        Document doc;
        doc.Load(dir.Write("f.bin", CountingBytes(c.size)));
        EXPECT_EQ(doc.BufferSize, static_cast<int32_t>(c.size));
        EXPECT_EQ(doc.MarginWidth, c.margin) << c.size;
        EXPECT_EQ(doc.AddressFormat, c.format) << c.size;
        EXPECT_EQ(doc.Buffer[c.size - 1], static_cast<uint8_t>(c.size - 1));
    }
}

TEST(DocumentSave, TruncatesALongerFileAndClearsModified)
{
    TempDir dir;
    Document doc = documentOf(CountingBytes(10), dir);
    doc.Buffer[3] = 0xEE;
    // The target is 90 bytes longer than the document, so old bytes left at its end would show in
    // the comparison.
    const std::string target = dir.Write("target.bin", CountingBytes(100));
    EXPECT_EQ(saveError(doc, target), "saved");
    auto expected = CountingBytes(10);
    expected[3] = 0xEE;
    EXPECT_EQ(ReadBytes(target), expected);
    EXPECT_FALSE(doc.Modified);
}

TEST(DocumentSave, NothingLoadedWritesNothing)
{
    TempDir dir;
    Document doc;
    EXPECT_EQ(saveError(doc, dir.File("never.bin")), "saved");
    EXPECT_FALSE(std::filesystem::exists(dir.File("never.bin")));
}

TEST(DocumentSave, KeepsPermissionsAndWritesThroughALink)
{
    TempDir dir;
    Document doc = documentOf({9, 8, 7}, dir);
    const std::string target = dir.Write("real.bin", {1});
    ::chmod(target.c_str(), 0640);
    std::filesystem::create_symlink("real.bin", dir.File("link.bin"));
    EXPECT_EQ(saveError(doc, dir.File("link.bin")), "saved");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.bin")));
    EXPECT_EQ(ReadBytes(target), (std::vector<uint8_t>{9, 8, 7}));
    struct stat st {};
    ::stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // The three entries are source.bin, written by documentOf, real.bin and link.bin.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3) << "no temporary file left";
}

TEST(DocumentSave, AFolderThatRefusesNewFilesIsWrittenInPlace)
{
    TempDir dir;
    Document doc = documentOf({4, 5, 6}, dir);
    const std::string target = dir.Write("target.bin", CountingBytes(50));
    ::chmod(target.c_str(), 0666);
    ::chmod(dir.Path().c_str(), 0555);
    // Without write access to the folder Save can create no temporary file beside the target, but
    // the target itself may be written by all. The 50 old bytes must shrink to 3.
    const std::string text = InChild([&] { return BecomeNobody() ? saveError(doc, target) : "could not drop root"; });
    EXPECT_EQ(text, "saved");
    EXPECT_EQ(ReadBytes(target), (std::vector<uint8_t>{4, 5, 6}));
}

TEST(DocumentSave, AccessDeniedLeavesTheFileAndModified)
{
    TempDir dir;
    Document doc = documentOf({4, 5, 6}, dir);
    const std::string target = dir.Write("target.bin", CountingBytes(50));
    ::chmod(target.c_str(), 0444);
    ::chmod(dir.Path().c_str(), 0555);
    const std::string text = InChild([&] {
        // Modified is read in the child, because Save works on the child's doc. The explicit
        // std::string gives both returns the same type, which a lambda without a declared return
        // type needs.
        if (!BecomeNobody())
            return std::string("could not drop root");
        return saveError(doc, target) + (doc.Modified ? "+modified" : "");
    });
    EXPECT_EQ(text, "File access denied+modified");
    EXPECT_EQ(ReadBytes(target), CountingBytes(50));
}

TEST(DocumentSave, AReadOnlyFileIsNotReplacedInAWritableFolder)
{
    TempDir dir;
    Document doc = documentOf({4, 5, 6}, dir);
    const std::string target = dir.Write("target.bin", CountingBytes(50));
    ::chmod(target.c_str(), 0444);
    ::chmod(dir.Path().c_str(), 0777);
    // Write access to the folder is enough to rename a new file over the target, so the refusal
    // has to come from the target's own mode.
    const std::string text = InChild([&] { return BecomeNobody() ? saveError(doc, target) : "could not drop root"; });
    EXPECT_EQ(text, "File access denied");
    EXPECT_EQ(ReadBytes(target), CountingBytes(50));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2) << "no temporary file left";
}

TEST(DocumentSave, MissingFolder)
{
    TempDir dir;
    Document doc = documentOf({1}, dir);
    EXPECT_EQ(saveError(doc, dir.File("gone/x.bin")), "Invalid filename");
}

TEST(FileIo, FileExistsAndNamePart)
{
    TempDir dir;
    EXPECT_TRUE(FileExists(dir.Write("a.bin", {1})));
    // A folder does not count as an existing file.
    EXPECT_FALSE(FileExists(dir.Path().string()));
    EXPECT_FALSE(FileExists(dir.File("none")));
    EXPECT_FALSE(FileExists(""));
    EXPECT_EQ(ExtractFileName("/roms/pitfall.a26"), "pitfall.a26");
    EXPECT_EQ(ExtractFileName("rel/x.bin"), "x.bin");
    EXPECT_EQ(ExtractFileName("x.bin"), "x.bin");
    // The folder keeps its slash, so FolderOf and ExtractFileName joined give the path back, also
    // for a bare name with no folder.
    EXPECT_EQ(FolderOf("/roms/pitfall.a26"), "/roms/");
    EXPECT_EQ(FolderOf("x.bin"), "");
}

} // namespace
} // namespace rastelo
