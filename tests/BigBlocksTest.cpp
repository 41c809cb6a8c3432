// SPDX-License-Identifier: GPL-3.0-or-later
// Block commands over a big span through the window: the command runs
// beside the window and Esc leaves the bytes as they were; no other edit is
// taken meanwhile; and, in a child under an address-space limit, Fill over
// the whole of a big file either fits with its undo copy or is refused with
// nothing changed, with undo and redo saved to disk byte for byte.
#include "AddressLabels.h"
#include "RowSelection.h"
#include "StatusLine.h"
#include "WindowFixture.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <sys/resource.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>

namespace rastelo::test {
namespace {

constexpr size_t MiB = size_t{1} << 20;

// The byte at `offset` of the test files: zeros with a few marked runs.
uint8_t Marked(size_t offset, size_t size)
{
    const size_t run = 4096;
    if (offset < run || (offset >= size / 2 && offset < size / 2 + run) || offset >= size - run)
        return static_cast<uint8_t>(offset * 7 + 1);
    return 0;
}

// A sparse file of `size` bytes with its marked runs, and a dasm symbol
// file beside it whose one label is at 0: Select label's rows takes all.
std::string WriteMarkedFile(const TempDir& dir, size_t size)
{
    const std::string path = dir.File("big.bin");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0)
        return {};
    for (const size_t start : {size_t{0}, size / 2, size - 4096}) {
        std::vector<uint8_t> run(4096);
        for (size_t i = 0; i < run.size(); ++i)
            run[i] = Marked(start + i, size);
        if (::pwrite(fd, run.data(), run.size(), static_cast<off_t>(start)) != static_cast<ssize_t>(run.size()))
            return {};
    }
    ::close(fd);
    std::ofstream(dir.File("big.sym")) << "--- Symbol List (sorted by symbol)\n"
                                          "Everything               0000              (R )\n"
                                          "--- End of Symbol List.\n";
    return path;
}

// Whether every byte of the file on disk is what `expected` says, read a
// MiB at a time.
bool DiskHolds(const std::string& path, size_t size, const std::function<uint8_t(size_t)>& expected)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> chunk(MiB);
    size_t at = 0;
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i, ++at)
            if (static_cast<uint8_t>(chunk[static_cast<size_t>(i)]) != expected(at))
                return false;
    }
    return at == size;
}

bool BufferHolds(std::span<const uint8_t> bytes, const std::function<uint8_t(size_t)>& expected)
{
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] != expected(i))
            return false;
    return true;
}

class BigBlocks : public WindowTest {
protected:
    void StartOnMarkedFile(size_t size)
    {
        Size = size;
        Path = WriteMarkedFile(Dir, size);
        ASSERT_FALSE(Path.empty()) << "could not write the sparse file";
        Start({"rastelo", Path});
        SetClientHeight(310);
        ASSERT_EQ(static_cast<size_t>(Form->Doc.BufferSize), size);
        ASSERT_TRUE(Form->Addresses().Marks()) << "big.sym beside big.bin loads by itself";
        Form->Rows().SelectLabelRowsAt(0);
        ASSERT_EQ(Form->Rows().Selected(), (RowBlock{0, static_cast<int32_t>(size - 1)}));
    }
    bool Original() const { return BufferHolds(Form->Doc.Bytes(), [this](size_t i) { return Marked(i, Size); }); }
    bool Filled() const { return BufferHolds(Form->Doc.Bytes(), [](size_t) { return uint8_t{0xFF}; }); }
    bool WaitForCommand() const
    {
        return QTest::qWaitFor([this] { return !Form->Rows().CommandRunning(); }, 60000);
    }
    size_t Size = 0;
};

TEST_F(BigBlocks, AFillOfMoreThan8MiBRunsBesideTheWindowAndEscLeavesTheBytesAsTheyWere)
{
    StartOnMarkedFile(24 * MiB);
    // One small edit first: undo must not be taken while the command runs.
    QTest::mouseClick(Form->Client, Qt::LeftButton, Qt::NoModifier, CellCentre(0, 0, 0));
    const uint8_t edited = Form->Doc.Bytes()[0];
    ASSERT_NE(edited, Marked(0, Size));
    Form->Rows().SelectLabelRowsAt(0);

    Key(Qt::Key_Insert); // Fill
    // The key has returned; the command goes on beside the window.
    ASSERT_TRUE(Form->Rows().CommandRunning());
    EXPECT_TRUE(Form->Status->FullText().contains("Changing 24 MiB")) << Form->Status->FullText().toStdString();
    Key(Qt::Key_Backspace, Qt::AltModifier); // Undo: not taken
    Key(Qt::Key_Delete);                     // Clear: not taken
    EXPECT_TRUE(Form->Status->FullText().contains("A block command is running")) << Form->Status->FullText().toStdString();
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Form->Rows().CommandRunning());
    EXPECT_EQ(Form->Doc.Bytes()[0], edited) << "the undo pressed meanwhile was not taken";
    EXPECT_TRUE(BufferHolds(Form->Doc.Bytes().subspan(1), [this](size_t i) { return Marked(i + 1, Size); }))
        << "the bytes are as they were";
    EXPECT_TRUE(Form->Status->FullText().contains("Stopped")) << Form->Status->FullText().toStdString();
    EXPECT_TRUE(Dialogs.Errors.empty());

    // Run again to its end: one step, undone and redone exactly.
    Key(Qt::Key_Insert);
    ASSERT_TRUE(WaitForCommand());
    EXPECT_TRUE(Filled());
    EXPECT_EQ(Form->Rows().Selected(), (RowBlock{0, static_cast<int32_t>(Size - 1)}));
    Key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(Form->Doc.Bytes()[0], edited);
    EXPECT_TRUE(BufferHolds(Form->Doc.Bytes().subspan(1), [this](size_t i) { return Marked(i + 1, Size); }));
    Key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_TRUE(Original()) << "the small edit is a step of its own";
    EXPECT_FALSE(Form->Doc.Modified);
    Key(Qt::Key_Y, Qt::ControlModifier);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(Filled());
}

// A command beside the window is one notice of its whole span once its bytes
// are in, none while it runs or once stopped; its undo and redo one each.
TEST_F(BigBlocks, ACommandBesideTheWindowIsOneNoticeWhenItsBytesAreIn)
{
    StartOnMarkedFile(24 * MiB);
    struct Heard {
        int32_t Low, High;
        ChangeCause Cause;
        bool operator==(const Heard&) const = default;
    };
    std::vector<Heard> heard;
    QObject::connect(&Form->Session, &FileSession::BytesChanged, Form.get(),
                     [&](const ChangedBytes& c) { heard.push_back({c.Low(), c.High(), c.Cause}); });
    const int32_t last = static_cast<int32_t>(Size - 1);

    Key(Qt::Key_Insert); // Fill
    ASSERT_TRUE(Form->Rows().CommandRunning());
    Key(Qt::Key_Escape);
    EXPECT_TRUE(heard.empty()) << "stopped, the bytes are as they were";
    EXPECT_FALSE(Form->Doc.Modified);

    Key(Qt::Key_Insert);
    ASSERT_TRUE(WaitForCommand());
    EXPECT_EQ(heard, (std::vector<Heard>{{0, last, ChangeCause::Edit}}));
    EXPECT_TRUE(Form->Doc.Modified);
    heard.clear();
    Key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(heard, (std::vector<Heard>{{0, last, ChangeCause::Undo}}));
    EXPECT_FALSE(Form->Doc.Modified);
    heard.clear();
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(heard, (std::vector<Heard>{{0, last, ChangeCause::Redo}}));
    EXPECT_TRUE(Form->Doc.Modified);
    EXPECT_TRUE(Filled());
}

TEST_F(BigBlocks, ASaveWhileACommandRunsSavesItsBytesAndAReloadStopsIt)
{
    StartOnMarkedFile(24 * MiB);
    Key(Qt::Key_Insert);
    ASSERT_TRUE(Form->Rows().CommandRunning());
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(Form->Rows().CommandRunning());
    EXPECT_TRUE(DiskHolds(Path, Size, [](size_t) { return uint8_t{0xFF}; })) << "the save waited for the fill";
    EXPECT_FALSE(Form->Doc.Modified);

    Form->Rows().SelectLabelRowsAt(0);
    Key(Qt::Key_Delete); // Clear
    ASSERT_TRUE(Form->Rows().CommandRunning());
    Form->Session.Close();
    EXPECT_FALSE(Form->Rows().CommandRunning());
    EXPECT_EQ(Form->Doc.BufferSize, 0);
}

// The child's half: runs only in the process the next test starts, whose
// address space it limits before the file is loaded.
TEST_F(BigBlocks, LimitedChild)
{
    const char* mode = std::getenv("RASTELO_LIMITED_CHILD");
    if (!mode)
        GTEST_SKIP() << "runs only in the child that FillOfABigFileFitsItsUndoCopyOrIsRefused starts";
    const bool fits = std::string(mode) == "fits";
    constexpr size_t size = 256 * MiB;
    Size = size;
    Path = WriteMarkedFile(Dir, size);
    ASSERT_FALSE(Path.empty());
    // What the process holds now, and room for the file, then for its undo
    // copy only where it fits: a change record a byte would need GiBs.
    std::ifstream status("/proc/self/status");
    size_t vmKiB = 0;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            vmKiB = std::stoul(line.substr(7));
    ASSERT_GT(vmKiB, 0u);
    const size_t limit = vmKiB * 1024 + size + (fits ? size + 256 * MiB : 128 * MiB);
    const rlimit as{limit, limit};
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &as), 0);

    Start({"rastelo", Path});
    ASSERT_EQ(static_cast<size_t>(Form->Doc.BufferSize), size);
    ASSERT_TRUE(Form->Addresses().Marks());
    Form->Rows().SelectLabelRowsAt(0);
    ASSERT_EQ(Form->Rows().Selected(), (RowBlock{0, static_cast<int32_t>(size - 1)}));
    Key(Qt::Key_Insert);
    ASSERT_TRUE(WaitForCommand());
    if (!fits) {
        ASSERT_EQ(Dialogs.Errors.size(), 1u);
        EXPECT_EQ(Dialogs.Errors[0],
                  "There is not enough memory to keep the 256 MiB of bytes that undo needs; nothing was changed.");
        EXPECT_TRUE(Original());
        EXPECT_FALSE(Form->Doc.Modified);
        EXPECT_TRUE(DiskHolds(Path, size, [](size_t i) { return Marked(i, size); }));
        return;
    }
    ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors[0];
    EXPECT_TRUE(Filled());
    Key(Qt::Key_S, Qt::ControlModifier);
    Form->Session.Work.Wait(); // a file this big is saved beside the window
    EXPECT_TRUE(DiskHolds(Path, size, [](size_t) { return uint8_t{0xFF}; }));
    Key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_TRUE(Original());
    Key(Qt::Key_S, Qt::ControlModifier);
    Form->Session.Work.Wait(); // a file this big is saved beside the window
    EXPECT_TRUE(DiskHolds(Path, size, [](size_t i) { return Marked(i, size); })) << "undo, saved";
    Key(Qt::Key_Y, Qt::ControlModifier);
    Key(Qt::Key_S, Qt::ControlModifier);
    Form->Session.Work.Wait(); // a file this big is saved beside the window
    EXPECT_TRUE(DiskHolds(Path, size, [](size_t) { return uint8_t{0xFF}; })) << "redo, saved";
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST(BigBlocksUnderALimit, FillOfABigFileFitsItsUndoCopyOrIsRefused)
{
    for (const char* mode : {"fits", "refused"}) {
        SCOPED_TRACE(mode);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RASTELO_LIMITED_CHILD", mode);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // One malloc arena: the limit then counts what the program holds.
        env.insert("MALLOC_ARENA_MAX", "1");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=BigBlocks.LimitedChild"});
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(child.waitForFinished(180000));
        const QString out = QString::fromLocal8Bit(child.readAll());
        if (out.contains("Sanitizer") || out.contains("AddressSanitizer"))
            GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address-space limit";
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
        EXPECT_FALSE(out.contains("SKIPPED")) << out.toStdString();
    }
}

} // namespace
} // namespace rastelo::test
