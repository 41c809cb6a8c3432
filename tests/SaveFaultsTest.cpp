// SPDX-License-Identifier: GPL-3.0-or-later
// Saves and loads on real files that are not plain: FIFOs, sockets, devices,
// hard links, extended attributes, other owners, bind mounts, long names,
// full disks and link loops. Every case is checked on disk afterwards.
#include "ChildProcess.h"
#include "DocumentHelpers.h"
#include "FileIo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>

namespace rastelo {
namespace {

namespace fs = std::filesystem;
using test::BecomeNobody;
using test::CountingBytes;
using test::EditedDocument;
using test::InChild;
using test::LoadResult;
using test::ReadBytes;
using test::SaveResult;
using test::TempDir;

// Runs `body` in a child that is killed after five seconds, so that a call
// that blocks fails the test instead of hanging it.
std::string WithinFiveSeconds(const std::function<std::string()>& body)
{
    // The alarm is set inside the child, so its signal ends the child and not the test program. A
    // killed child hands back no text, which is why `body` must return something non-empty: an
    // empty result is reported as blocked.
    const std::string text = InChild([&] {
        ::alarm(5);
        return body();
    });
    return text.empty() ? "blocked (killed after five seconds)" : text;
}

// The iterator promises no order, so the names are sorted to compare with a fixed list. Names with
// a leading dot are included, so a hidden temporary file left by a save shows up too.
std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct stat StatOf(const std::string& path)
{
    // Starting from zeros gives defined values when stat fails. It follows links, so the result
    // describes the target.
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
}

// Binding is what creates the socket's entry in the folder. The caller owns the returned
// descriptor and closes it; the entry stays after that.
int MakeSocket(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying one byte less than the array holds leaves the zero set above as terminator; a longer
    // path would be cut.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return fd;
}

TEST(NothingBlocks, LoadingAFifoOrDeviceReturnsAtOnceWithNothingLoaded)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0644), 0);
    const int socket = MakeSocket(dir.File("sock"));
    struct Case {
        std::string path;
        std::string result;
    };
    // Each path breaks a plain read in its own way. Opening a FIFO that has no writer waits for
    // one, /dev/zero never reaches an end, and a socket cannot be opened as a file at all, which
    // gives ENXIO.
    for (const Case& c : {Case{dir.File("pipe"), "empty"}, Case{"/dev/zero", "empty"},
                          Case{dir.File("sock"), "I/O error " + std::to_string(ENXIO)}}) {
        EXPECT_EQ(WithinFiveSeconds([&] { return LoadResult(c.path); }), c.result) << c.path;
    }
    ::close(socket);
}

TEST(NothingBlocks, SavingOntoWhatIsNotAFileIsRefusedAndKeepsTheEdits)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0644), 0);
    const int socket = MakeSocket(dir.File("sock"));
    fs::create_directory(dir.File("folder"));
    // /dev/null is the telling case: it accepts each write, so a save that did not look at the
    // kind of target would report success and lose the edits.
    for (const std::string& target : {dir.File("pipe"), dir.File("sock"), dir.File("folder"), std::string("/dev/full"),
                                      std::string("/dev/null")}) {
        // The document lives in the child, so its state after the save has to travel back as part
        // of the text.
        const std::string text = WithinFiveSeconds([&] {
            Document doc = EditedDocument({1, 2, 3}, dir);
            const std::string result = SaveResult(doc, target);
            return result + (doc.Modified && doc.BufferSize == 3 ? "|kept" : "|lost");
        });
        EXPECT_EQ(text, "File access denied|kept") << target;
    }
    // A save that renames a new file over its target would have turned these into plain files.
    EXPECT_TRUE(fs::is_fifo(dir.File("pipe")));
    EXPECT_TRUE(fs::is_socket(dir.File("sock")));
    EXPECT_TRUE(fs::is_empty(dir.File("folder")));
    ::close(socket);
}

TEST(SaveKeepsIdentity, HardLinksShareTheNewBytes)
{
    TempDir dir;
    const std::string target = dir.Write("rom.bin", CountingBytes(100));
    fs::create_hard_link(target, dir.File("other-name.bin"));
    // A rename would put a new inode under this name and leave the other name with the old 100
    // bytes. The same inode with a link count of 2 shows that the file itself was rewritten.
    const ino_t inode = StatOf(target).st_ino;
    Document doc = EditedDocument({7, 7, 7}, dir);
    EXPECT_EQ(SaveResult(doc, target), "saved");
    EXPECT_EQ(ReadBytes(dir.File("other-name.bin")), (std::vector<uint8_t>{7, 7, 7}));
    EXPECT_EQ(StatOf(target).st_ino, inode);
    EXPECT_EQ(StatOf(target).st_nlink, 2u);
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"other-name.bin", "rom.bin", "source.bin"}))
        << "the copy of the old bytes is gone once the new ones are on disk";
}

TEST(SaveKeepsIdentity, AProgramHoldingTheFileOpenSeesTheNewBytes)
{
    TempDir dir;
    const std::string target = dir.Write("rom.bin", CountingBytes(100));
    // The descriptor is tied to the inode and not to the name, so it sees the new bytes only if
    // the save writes into the existing file.
    const int held = ::open(target.c_str(), O_RDONLY);
    Document doc = EditedDocument({5, 6}, dir);
    EXPECT_EQ(SaveResult(doc, target), "saved");
    uint8_t seen[3] = {};
    // Three bytes are asked for and two arrive, which shows that the file was also cut down from
    // 100 bytes to its new length.
    EXPECT_EQ(::pread(held, seen, sizeof seen, 0), 2);
    EXPECT_EQ(seen[0], 5);
    EXPECT_EQ(seen[1], 6);
    ::close(held);
}

// A POSIX ACL as the kernel stores it: the owner rw, user 1234 r, the group
// r, the mask r, others nothing.
std::vector<uint8_t> SampleAcl()
{
    struct Entry {
        uint16_t tag, perm;
        uint32_t id;
    };
    const uint32_t version = 2;
    const Entry entries[] = {{0x01, 6, ~0u}, {0x02, 4, 1234}, {0x04, 4, ~0u}, {0x10, 4, ~0u}, {0x20, 0, ~0u}};
    // An entry is 2 + 2 + 4 = 8 bytes with no padding, so the value has 4 + 5 × 8 = 44 bytes.
    std::vector<uint8_t> acl(sizeof version + sizeof entries);
    std::memcpy(acl.data(), &version, sizeof version);
    std::memcpy(acl.data() + sizeof version, entries, sizeof entries);
    return acl;
}

std::string Attribute(const std::string& path, const char* name)
{
    char value[256];
    const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? "<none>" : std::string(value, static_cast<size_t>(n));
}

TEST(SaveKeepsIdentity, ExtendedAttributesAndAclsStay)
{
    TempDir dir;
    const std::string target = dir.Write("rom.bin", CountingBytes(100));
    if (::setxattr(target.c_str(), "user.origin", "cartridge", 9, 0) != 0)
        GTEST_SKIP() << "this file system takes no user attributes: " << std::strerror(errno);
    const auto acl = SampleAcl();
    // A file system may take user attributes and still refuse ACLs. The test then goes on with the
    // attribute alone and reports the skip only after checking it.
    const bool aclSet = ::setxattr(target.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
    const std::string aclBefore = Attribute(target, "system.posix_acl_access");
    // The mode is read after the ACL is set, because setting an ACL rewrites the permission bits:
    // the owner's come from its entry and the group's from the mask.
    const mode_t modeBefore = StatOf(target).st_mode;
    Document doc = EditedDocument({1, 2}, dir);
    EXPECT_EQ(SaveResult(doc, target), "saved");
    EXPECT_EQ(ReadBytes(target), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(Attribute(target, "user.origin"), "cartridge");
    EXPECT_EQ(StatOf(target).st_mode, modeBefore);
    if (!aclSet)
        GTEST_SKIP() << "this file system takes no ACLs; the user attribute was checked";
    EXPECT_EQ(Attribute(target, "system.posix_acl_access"), aclBefore);
}

// A new file made by root belongs to root, so a save that replaces the file must hand over owner,
// group and mode itself.
TEST(SaveKeepsIdentity, RootSavingAnotherUsersFileKeepsItTheirs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to own a file as another user";
    TempDir dir;
    const std::string target = dir.Write("rom.bin", CountingBytes(10));
    ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    ::chmod(target.c_str(), 0640);
    Document doc = EditedDocument({3}, dir);
    EXPECT_EQ(SaveResult(doc, target), "saved");
    EXPECT_EQ(StatOf(target).st_uid, 65534u);
    EXPECT_EQ(StatOf(target).st_gid, 65534u);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(StatOf(target).st_mode & 07777, 0640u);
    EXPECT_EQ(ReadBytes(target), (std::vector<uint8_t>{3}));
}

// In a sticky folder only the owner of the file, the owner of the folder or a privileged user may
// rename over an entry or delete it. Folder and file belong to root here and the save runs as
// another user, so replacing is barred while mode 0666 still allows writing into the file.
TEST(SaveWhereInPlaceWorks, AWritableFileOfAnotherOwnerInAStickyFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to own the file as one user and save it as another";
    TempDir dir;
    ::chmod(dir.Path().c_str(), 01777);
    const std::string target = dir.Write("shared.bin", CountingBytes(50));
    ::chmod(target.c_str(), 0666);
    Document doc = EditedDocument({9, 9}, dir);
    // Root is given up in a child, so the test itself keeps its rights for the checks that follow.
    const std::string text = InChild([&] { return BecomeNobody() ? SaveResult(doc, target) : "could not drop root"; });
    EXPECT_EQ(text, "saved");
    EXPECT_EQ(ReadBytes(target), (std::vector<uint8_t>{9, 9}));
    EXPECT_EQ(StatOf(target).st_uid, 0u) << "the file stays its owner's";
}

TEST(SaveWhereInPlaceWorks, AFileThatIsABindMount)
{
    TempDir dir;
    const std::string target = dir.Write("rom.bin", CountingBytes(50));
    const std::string source = dir.Write("elsewhere.bin", CountingBytes(50));
    // The kernel refuses to rename over a mount point, so the bytes can only arrive by writing
    // into the mounted file.
    if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot bind-mount here (needs root): " << std::strerror(errno);
    Document doc = EditedDocument({4, 4, 4}, dir);
    const std::string text = SaveResult(doc, target);
    // The target is read before unmounting, since afterwards its name shows the covered file
    // again. The expectations wait until after the unmount, so that the mount is gone whatever
    // they find.
    const auto seen = ReadBytes(target);
    ::umount(target.c_str());
    EXPECT_EQ(text, "saved");
    EXPECT_EQ(seen, (std::vector<uint8_t>{4, 4, 4}));
    EXPECT_EQ(ReadBytes(source), (std::vector<uint8_t>{4, 4, 4})) << "the bytes went into the mounted file";
}

TEST(SaveWhereInPlaceWorks, NamesOfTheLongestLengths)
{
    TempDir dir;
    // A name may have 255 bytes on common Linux file systems. A temporary name made by lengthening
    // the target's would have 15 bytes to spare at 240, five at 250 and none at 255.
    for (size_t length : {240u, 250u, 255u}) {
        const std::string name = std::string(length - 4, 'n') + ".bin";
        const std::string target = dir.Write(name, CountingBytes(20));
        Document doc = EditedDocument({8, 8}, dir);
        EXPECT_EQ(SaveResult(doc, target), "saved") << length;
        EXPECT_EQ(ReadBytes(target), (std::vector<uint8_t>{8, 8})) << length;
        // Each file is removed so that the last check would show just what a save had left behind
        // besides the document's source.
        fs::remove(target);
    }
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"source.bin"}));
}

TEST(SaveLinks, ALinkLoopIsAnErrorAndNothingChanges)
{
    TempDir dir;
    // The link texts are relative, so each one is looked up in the folder that holds both, and
    // following them never ends.
    fs::create_symlink("loopB", dir.File("loopA"));
    fs::create_symlink("loopA", dir.File("loopB"));
    Document doc = EditedDocument({1}, dir);
    EXPECT_EQ(SaveResult(doc, dir.File("loopA")), "I/O error " + std::to_string(ELOOP));
    EXPECT_TRUE(doc.Modified);
    EXPECT_TRUE(fs::is_symlink(dir.File("loopA")));
    // The link must still hold its own text: a save that gave up on following it and replaced it
    // would leave a plain file here.
    EXPECT_EQ(fs::read_symlink(dir.File("loopA")), "loopB");
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"loopA", "loopB", "source.bin"}));
}

// A small tmpfs mounted for the test, with the user's cache folder on it too,
// so that no copy of the old bytes finds room anywhere else.
class SmallDisk : public ::testing::Test {
protected:
    // GTEST_SKIP returns from this helper and not from the test that called it, which is why the
    // tests look at `mounted_` right after the call.
    void Mount(const char* size)
    {
        mountPoint_ = dir_.File("small");
        fs::create_directory(mountPoint_);
        if (::mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, size) != 0)
            GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << std::strerror(errno);
        // Set only once the mount has succeeded, so that TearDown neither unmounts nor touches the
        // environment after a skip.
        mounted_ = true;
        const char* cache = std::getenv("XDG_CACHE_HOME");
        // An unset variable is kept apart from an empty one, so that TearDown can remove it again
        // instead of leaving it set.
        savedCache_ = cache ? std::optional<std::string>(cache) : std::nullopt;
        ::setenv("XDG_CACHE_HOME", (mountPoint_ + "/cache").c_str(), 1);
        fs::create_directory(mountPoint_ + "/roms");
    }
    void TearDown() override
    {
        if (!mounted_)
            return;
        if (savedCache_)
            ::setenv("XDG_CACHE_HOME", savedCache_->c_str(), 1);
        else
            ::unsetenv("XDG_CACHE_HOME");
        ::umount(mountPoint_.c_str());
    }
    // Fills the disk until `free` bytes are left.
    void LeaveFree(size_t free)
    {
        // An existing filler would be overwritten from its start, taking no new space at first, so
        // a test that fills the disk again removes the old one beforehand.
        const std::string filler = mountPoint_ + "/filler";
        const int fd = ::open(filler.c_str(), O_CREAT | O_WRONLY, 0644);
        std::vector<uint8_t> block(4096, 0xEE);
        for (;;) {
            // The free space is asked for anew in each round because the file system hands it out
            // in whole blocks. The last write is cut to fit: with 10000 bytes available and 8192
            // to be left, at most 1808 are written.
            const auto space = fs::space(mountPoint_).available;
            if (space <= free)
                break;
            if (::write(fd, block.data(), std::min<size_t>(block.size(), space - free)) <= 0)
                break;
        }
        ::fsync(fd);
        ::close(fd);
    }
    std::string Rom() const { return mountPoint_ + "/roms/rom.bin"; }

    TempDir dir_;
    std::string mountPoint_;
    bool mounted_ = false;
    std::optional<std::string> savedCache_;
};

TEST_F(SmallDisk, NoRoomForASecondCopyStillSavesInPlace)
{
    Mount("size=1024k");
    if (!mounted_)
        return;
    const auto old = CountingBytes(600 * 1024);
    Document first = EditedDocument(old, dir_);
    ASSERT_EQ(SaveResult(first, Rom()), "saved");
    // The disk holds 1024 KiB and the file 600 KiB, so at most 424 KiB are free and a second copy
    // of 600 KiB cannot fit. The cache folder is on the same disk and offers no way out.
    LeaveFree(424 * 1024);
    std::vector<uint8_t> edited(600 * 1024, 0x5A);
    Document doc = EditedDocument(edited, dir_);
    EXPECT_EQ(SaveResult(doc, Rom()), "saved");
    EXPECT_FALSE(doc.Modified);
    EXPECT_EQ(ReadBytes(Rom()), edited);
    EXPECT_EQ(Entries(mountPoint_ + "/roms"), (std::vector<std::string>{"rom.bin"})) << "no partial copy left";
}

TEST_F(SmallDisk, AFailedInPlaceWritePutsTheOldBytesBack)
{
    Mount("size=64k");
    if (!mounted_)
        return;
    const auto old = CountingBytes(16 * 1024);
    Document first = EditedDocument(old, dir_);
    ASSERT_EQ(SaveResult(first, Rom()), "saved");
    // 80 KiB exceed the whole 64 KiB disk, so the save cannot succeed even with the old file's
    // room. The 48 KiB beside the old file do hold a copy of its 16 KiB.
    std::vector<uint8_t> larger(80 * 1024, 0x5A);
    Document doc = EditedDocument(larger, dir_);
    EXPECT_EQ(SaveResult(doc, Rom()), "Disk full");
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(doc.BufferSize, 80 * 1024) << "the buffer stays loaded for Save as";
    EXPECT_EQ(ReadBytes(Rom()), old);
    EXPECT_EQ(Entries(mountPoint_ + "/roms"), (std::vector<std::string>{"rom.bin"}));
}

// Another program shrank the file; the user's larger bytes are saved over it
// on a disk with room for neither a new file nor a copy of the old one. The
// growth is claimed before any old byte is touched, so nothing changes.
TEST_F(SmallDisk, GrowingTheFileWithoutRoomChangesNothingOnDisk)
{
    struct Case {
        size_t old, edited, free;
        bool secondLink;
    };
    Mount("size=2048k");
    if (!mounted_)
        return;
    // In each case both the growth and a copy of the old bytes exceed the free space: 60000 -
    // 20000 = 40000 and 20000 against 8192 bytes, then 300 KiB and 600 KiB against 200 KiB. The
    // last case adds a second link, which a replacement by rename would break.
    for (const Case& c : {Case{20000, 60000, 8 * 1024, false}, Case{600 * 1024, 900 * 1024, 200 * 1024, false},
                          Case{600 * 1024, 900 * 1024, 200 * 1024, true}}) {
        // The filler goes first, as the new file needs the room it held. On the first round none
        // of these exist, and fs::remove then just returns false.
        fs::remove(mountPoint_ + "/filler");
        fs::remove(Rom());
        fs::remove(mountPoint_ + "/roms/alias.bin");
        // Written as an assembler writes its output.
        const auto old = CountingBytes(c.old);
        // The stream is a temporary, closed at the end of this statement, so the bytes count as
        // used space when LeaveFree measures.
        std::ofstream(Rom(), std::ios::binary).write(reinterpret_cast<const char*>(old.data()),
                                                     static_cast<std::streamsize>(old.size()));
        if (c.secondLink)
            fs::create_hard_link(Rom(), mountPoint_ + "/roms/alias.bin");
        LeaveFree(c.free);
        Document doc = EditedDocument(std::vector<uint8_t>(c.edited, 0x5A), dir_);
        const std::string label = std::to_string(c.old) + " -> " + std::to_string(c.edited);
        EXPECT_EQ(SaveResult(doc, Rom()), "Disk full") << label;
        EXPECT_TRUE(doc.Modified) << label;
        EXPECT_EQ(ReadBytes(Rom()), old) << label << ": the other program's bytes are whole";
        const std::vector<std::string> expected =
            c.secondLink ? std::vector<std::string>{"alias.bin", "rom.bin"} : std::vector<std::string>{"rom.bin"};
        EXPECT_EQ(Entries(mountPoint_ + "/roms"), expected) << label;
    }
}

// The inode flags chattr sets: a folder where they can be set on files, the
// test's own or an ext4 image mounted on a loop device.
class InodeFlags : public ::testing::Test {
protected:
    static constexpr int Wanted = FS_NODUMP_FL | FS_NOATIME_FL | FS_SYNC_FL; // +d +A +S

    void SetUp() override
    {
        folder_ = dir_.Path().string();
        // The test's own folder is used if it keeps the flags; only otherwise is the ext4 image
        // built, which needs root.
        if (Settable(dir_.Write("probe", {1})))
            return;
        const std::string image = dir_.File("ext4.img");
        folder_ = dir_.File("ext4");
        fs::create_directory(folder_);
        // The steps are chained with &&, so the mount is tried only on an image that was made and
        // formatted, and any failure leads to the skip.
        const std::string command = "truncate -s 8M '" + image + "' && mkfs.ext4 -q -F '" + image
            + "' >/dev/null 2>&1 && mount -o loop '" + image + "' '" + folder_ + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0)
            GTEST_SKIP() << "this file system keeps no inode flags, and no ext4 image could be mounted (needs root, "
                            "mkfs.ext4 and a loop device)";
        // Set before the second probe, so that TearDown unmounts the image even if that probe
        // skips the test.
        mounted_ = true;
        if (!Settable(folder_ + "/probe"))
            GTEST_SKIP() << "no inode flags could be set even on ext4";
    }
    void TearDown() override
    {
        if (mounted_)
            ::umount(folder_.c_str());
    }
    static int FlagsOf(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY);
        int flags = -1;
        if (fd < 0 || ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
            flags = -1;
        ::close(fd);
        return flags;
    }
    static bool Settable(const std::string& path)
    {
        std::ofstream(path) << "x";
        const int fd = ::open(path.c_str(), O_RDONLY);
        int flags = 0;
        // The present flags are read first and the wanted ones added, because the set call
        // replaces the whole set and would otherwise try to clear flags the file system keeps for
        // itself.
        const bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
            && (flags |= Wanted, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
        ::close(fd);
        return ok && (FlagsOf(path) & Wanted) == Wanted;
    }

    TempDir dir_;
    std::string folder_;
    bool mounted_ = false;
};

TEST_F(InodeFlags, StayOnTheSavedFile)
{
    // With a single link the save may put a new file in place, which then needs the flags set on
    // it; with a second link the inode has to stay, and its flags with it.
    for (const bool secondLink : {false, true}) {
        const std::string target = folder_ + "/rom.bin";
        fs::remove(target);
        fs::remove(folder_ + "/alias.bin");
        // The probe also creates the target and leaves the flags set on it.
        ASSERT_TRUE(Settable(target));
        // Truncating keeps the inode, so the flags just set are still there when `before` is read.
        std::ofstream(target, std::ios::trunc) << "old bytes";
        if (secondLink)
            fs::create_hard_link(target, folder_ + "/alias.bin");
        const int before = FlagsOf(target);
        Document doc = EditedDocument({1, 2, 3}, dir_);
        EXPECT_EQ(SaveResult(doc, target), "saved") << secondLink;
        EXPECT_EQ(ReadBytes(target), (std::vector<uint8_t>{1, 2, 3})) << secondLink;
        EXPECT_EQ(FlagsOf(target), before) << secondLink << ": +d +A +S and the file system's own flags stay";
    }
}

TEST(SaveReadOnly, OnlyAPrivilegeWritesAFileWhosePermissionsSayReadOnly)
{
    TempDir dir;
    ::chmod(dir.Path().c_str(), 0755);
    const std::string target = dir.Write("rom.bin", CountingBytes(10));
    ::chmod(target.c_str(), 0444);
    // Root passes permission checks by privilege, so a file of mode 0444 is writable for it
    // although the bits say otherwise. An ordinary owner gets false, as the write would fail
    // anyway.
    if (::geteuid() == 0) {
        EXPECT_TRUE(WritableOnlyByPrivilege(target)) << "root may write it, and is asked first";
        EXPECT_EQ(InChild([&] { return BecomeNobody() && WritableOnlyByPrivilege(target) ? "yes" : "no"; }), "no")
            << "another user cannot write it at all: the save says so";
    } else {
        EXPECT_FALSE(WritableOnlyByPrivilege(target)) << "without a privilege the save is refused, not asked about";
    }
    ::chmod(target.c_str(), 0644);
    // With 0644 the owner may write by the bits alone, so no privilege is involved, for root
    // either.
    EXPECT_FALSE(WritableOnlyByPrivilege(target));
}

TEST(SaveLeftovers, ASuccessfulSaveLeavesOnlyTheFile)
{
    TempDir dir;
    const std::string target = dir.Write("rom.bin", CountingBytes(100));
    Document doc = EditedDocument({1}, dir);
    // Saving three times over an existing file and then once under a new name covers both ways,
    // and the listing would show what any of the four left behind.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(SaveResult(doc, target), "saved");
    EXPECT_EQ(SaveResult(doc, dir.File("new.bin")), "saved");
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"new.bin", "rom.bin", "source.bin"}));
}

} // namespace
} // namespace rastelo
