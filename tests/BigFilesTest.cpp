// SPDX-License-Identifier: GPL-3.0-or-later
// Files over 64 MiB are opened, saved, reloaded and exported beside the
// window: the command returns at once with its progress in the status bar,
// the result on disk is right, Esc leaves everything as it was, and no edit
// is taken while the bytes are being written.
#include "LongWork.h"
#include "MonoPng.h"
#include "StatusLine.h"
#include "WindowFixture.h"

#include <QTimer>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace rastelo::test {
namespace {

// Above the size at which passes go beside the window, and quick to make:
// a sparse file holds only its marks until read.
constexpr size_t BigSize = size_t{96} << 20;
// If the threshold were raised past 96 MiB, every pass here would run at once and the checks that
// work is running would fail; this stops the build instead. The size, 100663296, also fits the
// int32_t casts used below.
static_assert(static_cast<int64_t>(BigSize) > LongWorkBytes);

// Zeros of `size` with a few bytes set, made sparse.
void MakeSparse(const std::string& path, size_t size, const std::map<size_t, uint8_t>& marks)
{
    // Truncating first matters when a test calls this twice on one path: no mark of the earlier
    // content survives. The function returns void because the ASSERT macros need that, and a
    // failed one leaves only this helper, not the calling test.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    for (const auto& [at, value] : marks)
        ASSERT_EQ(::pwrite(fd, &value, 1, static_cast<off_t>(at)), 1);
    ::close(fd);
}

// The bytes such a file holds.
std::vector<uint8_t> SparseBytes(size_t size, const std::map<size_t, uint8_t>& marks)
{
    std::vector<uint8_t> bytes(size, 0);
    // Every mark must lie below `size`, as the index is not checked.
    for (const auto& [at, value] : marks)
        bytes[at] = value;
    return bytes;
}

// First and last byte, one near the start and one at 70 MiB, so a pass that drops its head, middle
// or tail shows. Offsets 1 to 3 and BigSize - 2 stay zero, which the edits below rely on as their
// old values.
const std::map<size_t, uint8_t> Marks{{0, 0x81}, {5, 0x3C}, {size_t{70} << 20, 0x7E}, {BigSize - 1, 0xFF}};

std::set<std::string> Names(const std::filesystem::path& folder)
{
    // Only names directly in the folder are kept, in a sorted set, so two listings compare equal
    // whatever order the directory gives them in.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

ino_t InodeOf(const std::string& path)
{
    struct stat st { };
    // A file renamed over the path brings its own inode, while one written in place keeps the old,
    // so comparing two results tells which happened. A failed stat gives 0.
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// SetUp only makes the big file. Each test starts the window itself, with that file or with a
// small one, and the helpers that go through Form are for use after that.
class BigFiles : public WindowTest {
protected:
    std::string Big;

    void SetUp() override
    {
        Big = Dir.File("big.bin");
        MakeSparse(Big, BigSize, Marks);
    }

    LongWork& Work() { return Form->Session.Work; }
    QString StatusText() const { return Form->Status->text(); }
    bool SameBytesOnDisk(const std::string& path) const
    {
        const std::vector<uint8_t> disk = ReadBytes(path);
        const auto shown = Form->Doc.Bytes();
        // The sizes are compared first because this form of std::equal reads as many bytes of the
        // second range as the first has; a shorter buffer would be read past its end.
        return disk.size() == shown.size() && std::equal(disk.begin(), disk.end(), shown.begin());
    }
    // Runs the window's events until the pass ends; true when the window
    // answered a timer meanwhile.
    bool WaitAnswering()
    {
        bool answered = false;
        // The timer can fire only when events are handled. If Wait blocked without handling them,
        // it would fire in processEvents below, after the pass had ended, and `answered` would
        // stay false.
        QTimer::singleShot(0, Form.get(), [&] { answered = Work().Running(); });
        Work().Wait();
        QCoreApplication::processEvents();
        return answered;
    }
};

TEST_F(BigFiles, OpenReturnsAtOnceWithProgressAndShowsTheFileWhenRead)
{
    StartWith({1, 2, 3, 4}, 310, "small.bin");
    Form->Files().OpenExisting(Big);
    ASSERT_TRUE(Work().Running()) << "the open returned before the file was read";
    EXPECT_EQ(Bytes(), (std::vector<uint8_t>{1, 2, 3, 4})) << "the file shown stays until the new one is in";
    EXPECT_TRUE(StatusText().startsWith("Opening, ")) << StatusText().toStdString();

    EXPECT_TRUE(WaitAnswering());
    EXPECT_EQ(Form->Doc.BufferSize, static_cast<int32_t>(BigSize));
    EXPECT_TRUE(Bytes() == SparseBytes(BigSize, Marks));
    EXPECT_EQ(Form->OpenDialog1.FileName, Big);
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Rastelo - big.bin"));
    EXPECT_FALSE(StatusText().contains("Opening")) << StatusText().toStdString();
}

TEST_F(BigFiles, EscDuringAnOpenKeepsTheFileShownAsItWas)
{
    StartWith({1, 2, 3, 4}, 310, "small.bin");
    const std::string small = Path;
    // A change is offset, old value, new value: byte 1 goes from 2 to 0x40. The buffer then
    // differs from the small file on disk, so the checks after Esc can tell a kept edit from a
    // reread file.
    Form->Session.Apply({{1, 2, 0x40}});
    ASSERT_TRUE(Form->Doc.Modified);

    Form->Files().OpenExisting(Big);
    ASSERT_TRUE(Work().Running());
    Key(Qt::Key_Escape);
    // Esc asks the pass to stop; waiting for its end makes the checks below see the final state.
    Work().Wait();

    EXPECT_EQ(Bytes(), (std::vector<uint8_t>{1, 0x40, 3, 4}));
    EXPECT_TRUE(Form->Doc.Modified);
    EXPECT_TRUE(Form->History.CanUndo());
    EXPECT_EQ(Form->OpenDialog1.FileName, small) << "Save still writes to the file shown";
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Rastelo - small.bin"));
    EXPECT_TRUE(Dialogs.Errors.empty());
    EXPECT_EQ(ReadBytes(small), (std::vector<uint8_t>{1, 2, 3, 4}));
}

// Both ways a save writes: a new file renamed into place, and, for a file
// with a second link, in place beside a whole copy of its old bytes.
struct SaveWay {
    const char* Name;
    bool Linked;
};

class BigSaves : public BigFiles, public ::testing::WithParamInterface<SaveWay> {
protected:
    void SetUp() override
    {
        BigFiles::SetUp();
        if (GetParam().Linked) {
            // The link is made before the folder is listed, so link.bin belongs to the names
            // expected afterwards. Renaming a new file over big.bin would leave link.bin with the
            // old bytes, which is why this case has to be written in place.
            ASSERT_EQ(::link(Big.c_str(), Dir.File("link.bin").c_str()), 0);
        }
        Start({"rastelo", Big});
        ASSERT_EQ(Form->Doc.BufferSize, static_cast<int32_t>(BigSize));
        Before = Names(Dir.Path());
        Inode = InodeOf(Big);
    }
    std::set<std::string> Before;
    ino_t Inode = 0;
};

TEST_P(BigSaves, SaveReturnsAtOnceAndWritesTheBytes)
{
    // One edit next to each end of the file, so the comparison with the disk fails if either end
    // was not written.
    Form->Session.Apply({{1, 0, 0x5A}, {static_cast<int32_t>(BigSize - 2), 0, 0xA5}});
    Form->Files().Save();
    ASSERT_TRUE(Work().Running()) << "the save returned before the bytes were written";
    EXPECT_TRUE(StatusText().startsWith("Saving, ")) << StatusText().toStdString();
    // The edits count as unsaved until the write has ended, so a save that is stopped can leave
    // them so.
    EXPECT_TRUE(Form->Doc.Modified);

    EXPECT_TRUE(WaitAnswering());
    EXPECT_TRUE(Dialogs.Errors.empty());
    EXPECT_FALSE(Form->Doc.Modified);
    EXPECT_TRUE(SameBytesOnDisk(Big));
    EXPECT_EQ(Names(Dir.Path()), Before) << "no copy or new file left beside it";
    if (GetParam().Linked) {
        EXPECT_EQ(InodeOf(Big), Inode) << "written in place";
        EXPECT_TRUE(SameBytesOnDisk(Dir.File("link.bin")));
    }
}

TEST_P(BigSaves, EscDuringASaveLeavesTheFileAsItWasAndTheEditsShown)
{
    Form->Session.Apply({{1, 0, 0x5A}});
    Form->Files().Save();
    ASSERT_TRUE(Work().Running());
    Key(Qt::Key_Escape);
    Work().Wait();

    EXPECT_TRUE(Dialogs.Errors.empty());
    EXPECT_TRUE(ReadBytes(Big) == SparseBytes(BigSize, Marks)) << "the file on disk is as it was";
    // This holds for both ways: the new file was never renamed over the old one, and the file
    // written in place is still the same file with its old bytes.
    EXPECT_EQ(InodeOf(Big), Inode);
    EXPECT_EQ(Names(Dir.Path()), Before) << "no copy or new file left beside it";
    EXPECT_TRUE(Form->Doc.Modified);
    EXPECT_EQ(Form->Doc.Bytes()[1], 0x5A);
    EXPECT_TRUE(Form->History.CanUndo());

    // The next save writes them.
    Form->Files().Save();
    Work().Wait();
    EXPECT_FALSE(Form->Doc.Modified);
    EXPECT_TRUE(SameBytesOnDisk(Big));
}

TEST_P(BigSaves, NoEditIsTakenWhileASaveRuns)
{
    SetClientHeight(310);
    Form->Session.Apply({{1, 0, 0x5A}});
    const std::vector<uint8_t> saved = Bytes();
    Form->Files().Save();
    ASSERT_TRUE(Work().Running());

    QTest::mouseClick(Form->Client, Qt::LeftButton, Qt::NoModifier, CellCentre(0, 0, 2)); // a stroke
    Key(Qt::Key_Backspace, Qt::AltModifier); // undo
    // The three attempts aim at different bytes, so each check below answers for one: the stroke
    // would set byte 2 to 0x80, the undo would return byte 1 from 0x5A to 0, and this change would
    // put 0x11 in byte 3.
    Form->Session.Apply({{3, 0, 0x11}}); // a block command or paste
    ASSERT_TRUE(Work().Running());
    EXPECT_EQ(Form->Doc.Bytes()[2], 0);
    EXPECT_EQ(Form->Doc.Bytes()[1], 0x5A);
    EXPECT_EQ(Form->Doc.Bytes()[3], 0);

    Work().Wait();
    // Compared again after the end, since an edit held back and applied once the save finished
    // would pass the checks above.
    EXPECT_TRUE(Bytes() == saved);
    EXPECT_FALSE(Form->Doc.Modified);
    EXPECT_TRUE(SameBytesOnDisk(Big));

    // Once it has ended, edits are taken again.
    QTest::mouseClick(Form->Client, Qt::LeftButton, Qt::NoModifier, CellCentre(0, 0, 2));
    // The same click as before now sets the leftmost bit of byte 2, 0 to 0x80, which also shows
    // that the refused click was aimed at a cell that can change.
    EXPECT_EQ(Form->Doc.Bytes()[2], 0x80);
}

// Each BigSaves test runs once per way, and the lambda ends the test's name with the way's name,
// so that name may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ways, BigSaves,
    ::testing::Values(SaveWay{"RenamedIntoPlace", false}, SaveWay{"WrittenInPlace", true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BigFiles, ReloadReturnsAtOnceAndTakesTheNewBytes)
{
    Start({"rastelo", Big});
    std::map<size_t, uint8_t> changed = Marks;
    changed[size_t{80} << 20] = 0x42;
    // The size stays the same and one byte past 64 MiB goes from 0 to 0x42, so that byte alone
    // tells the old content from the new.
    MakeSparse(Big, BigSize, changed);
    Form->Files().AskReload();
    ASSERT_TRUE(Work().Running()) << "the reload returned before the file was read";
    EXPECT_TRUE(StatusText().startsWith("Reloading, ")) << StatusText().toStdString();
    EXPECT_EQ(Form->Doc.Bytes()[size_t{80} << 20], 0);

    EXPECT_TRUE(WaitAnswering());
    EXPECT_TRUE(Bytes() == SparseBytes(BigSize, changed));
    EXPECT_FALSE(Form->Doc.Modified);
}

TEST_F(BigFiles, EscDuringAReloadKeepsTheBytesShown)
{
    Start({"rastelo", Big});
    std::map<size_t, uint8_t> changed = Marks;
    changed[size_t{80} << 20] = 0x42;
    MakeSparse(Big, BigSize, changed);
    Form->Files().AskReload();
    ASSERT_TRUE(Work().Running());
    Key(Qt::Key_Escape);
    Work().Wait();
    // The disk now holds 0x42 at 80 MiB; finding the original marks proves that no part of the new
    // content reached the buffer.
    EXPECT_TRUE(Bytes() == SparseBytes(BigSize, Marks));
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(BigFiles, ExportOfTheWholeFileReturnsAtOnceAndWritesThePicture)
{
    Start({"rastelo", Big});
    const std::string png = Dir.File("big.png");
    // The answer is queued before the click because the export is already running when the click
    // handler returns.
    Dialogs.ExportChoices.push_back(std::pair<std::string, int>{png, 2});
    Form->Export1->OnClick(Form->Export1);
    ASSERT_TRUE(Work().Running()) << "the export returned before the picture was written";
    EXPECT_TRUE(StatusText().startsWith("Exporting, ")) << StatusText().toStdString();

    EXPECT_TRUE(WaitAnswering());
    EXPECT_TRUE(Dialogs.Errors.empty());
    // The picture is the one the encoder makes of these bytes at once.
    std::vector<uint8_t> expected;
    // The encoder hands out the picture in pieces, joined here in order. It is given the window's
    // present view and flags, so these must not change between the export and this call for the
    // bytes to match.
    EncodeBitsPng(Form->Doc, Form->View, Form->Flags(), Form->Doc.BufferSize,
        [&](std::span<const uint8_t> piece) { expected.insert(expected.end(), piece.begin(), piece.end()); });
    EXPECT_TRUE(ReadBytes(png) == expected);
}

TEST_F(BigFiles, EscDuringAnExportLeavesNoPicture)
{
    Start({"rastelo", Big});
    // Listed after the start and before the export, so any difference at the end comes from the
    // export.
    const std::set<std::string> before = Names(Dir.Path());
    Dialogs.ExportChoices.push_back(std::pair<std::string, int>{Dir.File("big.png"), 2});
    Form->Export1->OnClick(Form->Export1);
    ASSERT_TRUE(Work().Running());
    Key(Qt::Key_Escape);
    Work().Wait();
    EXPECT_TRUE(Dialogs.Errors.empty());
    EXPECT_EQ(Names(Dir.Path()), before) << "no picture and no part of one";
}

} // namespace
} // namespace rastelo::test
