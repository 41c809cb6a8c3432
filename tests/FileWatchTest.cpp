// SPDX-License-Identifier: GPL-3.0-or-later
// Another program rewriting the loaded file, as the test itself does here:
// in place, through a new file renamed into place, with and without unsaved
// edits, shrinking, growing too large and disappearing.
#include "FileWatch.h"
#include "WindowFixture.h"

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace rastelo::test {
namespace {

class FileWatching : public WindowTest {
protected:
    // Waits for the watcher to report and the window to act on it.
    static bool Eventually(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }
    // Gives a report that should not come every chance to come.
    static void Settle() { QTest::qWait(FileWatch::SettleMilliseconds * 4); }

    void RewriteInPlace(const std::vector<uint8_t>& bytes) const
    {
        std::ofstream(Path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void ReplaceByRename(const std::vector<uint8_t>& bytes) const
    {
        const std::string temp = Dir.Write("assembler-output.tmp", bytes);
        std::filesystem::rename(temp, Path);
    }
    // Six columns, Stretch and Mirror on, the second screen column selected
    // and moved alone: a view that a reload must keep.
    void ArrangeView()
    {
        for (int i = 0; i < 5; ++i)
            Key(Qt::Key_W, Qt::ControlModifier);
        Form->Stretch1->trigger();
        Form->Mirror1->trigger();
        for (int i = 0; i < 3; ++i)
            Key(Qt::Key_PageDown);
        Key(Qt::Key_Tab);
        Key(Qt::Key_Down);
    }
};

std::vector<uint8_t> Filled(size_t size, uint8_t value) { return std::vector<uint8_t>(size, value); }

TEST_F(FileWatching, AFileRewrittenWithoutEditsReloadsKeepingTheView)
{
    StartWith(CountingBytes(1000));
    ArrangeView();
    const ViewSettings view = Form->View;
    const int32_t position = Position();
    const auto flags = Form->Flags();

    RewriteInPlace(Filled(1000, 0x3C));
    EXPECT_TRUE(Eventually([&] { return Bytes() == Filled(1000, 0x3C); }));
    EXPECT_EQ(Form->View.ColumnOffsets, view.ColumnOffsets);
    EXPECT_EQ(Form->View.SelectedColumn, view.SelectedColumn);
    EXPECT_EQ(Form->View.ByteWidth, 6);
    EXPECT_EQ(Form->View.CellWidth, 24);
    EXPECT_EQ(Position(), position);
    EXPECT_TRUE(Form->Flags().Mirror && Form->Flags().Stretch && flags.Mirror);
    EXPECT_EQ(ShownByte(0, 0), 0x3C) << "the picture shows the new bytes";
    EXPECT_FALSE(Form->Doc.Modified);
    EXPECT_TRUE(Dialogs.Questions.empty());
}

TEST_F(FileWatching, ANewFileRenamedIntoPlaceReloadsAgainAndAgain)
{
    StartWith(CountingBytes(1000));
    for (const uint8_t value : {0x11, 0x22, 0x33}) {
        ReplaceByRename(Filled(1000, value));
        EXPECT_TRUE(Eventually([&] { return Bytes() == Filled(1000, value); })) << int(value);
    }
}

TEST_F(FileWatching, AFileThatShrankBelowTheOffsetsKeepsThemAndClampsThePosition)
{
    StartWith(CountingBytes(1000));
    Form->N2->trigger();
    Key(Qt::Key_End);
    Key(Qt::Key_Tab);
    const auto offsets = Form->View.ColumnOffsets;
    ReplaceByRename(CountingBytes(100));
    EXPECT_TRUE(Eventually([&] { return Form->Doc.BufferSize == 100; }));
    EXPECT_EQ(Form->ScrollBar1Model.Max(), 100 - 25);
    EXPECT_LE(Position(), Form->ScrollBar1Model.Max());
    EXPECT_EQ(Form->View.ColumnOffsets, offsets) << "only the bytes change";
    EXPECT_EQ(ShownByte(0, 0), 975 % 100) << "offsets beyond the end wrap round";
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(FileWatching, UnsavedEditsAskOnceAndTheNextSaveAsksAgain)
{
    StartWith(Filled(300, 0));
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
    Dialogs.Answers = {Answer::No};
    RewriteInPlace(Filled(300, 0x77));
    EXPECT_TRUE(Eventually([&] { return Dialogs.Questions.size() == 1; }));
    EXPECT_EQ(Dialogs.Questions.front(), "Rastelo|rom.bin has changed on disk. Reload it and lose your changes?");
    EXPECT_EQ(Bytes()[0], 0x80) << "No keeps the edits";
    EXPECT_TRUE(Form->Doc.Modified);

    RewriteInPlace(Filled(300, 0x78));
    Settle();
    EXPECT_EQ(Dialogs.Questions.size(), 1u) << "asked once";

    Dialogs.Answers = {Answer::No};
    Form->Save1->trigger();
    ASSERT_EQ(Dialogs.Questions.size(), 2u);
    EXPECT_EQ(Dialogs.Questions.back(), "Rastelo|rom.bin has changed on disk. Save your changes over it?");
    EXPECT_EQ(ReadBytes(Path), Filled(300, 0x78)) << "No writes nothing";
    EXPECT_TRUE(Form->Doc.Modified);
    EXPECT_TRUE(Dialogs.Errors.empty()) << "a declined save is no error";

    Dialogs.Answers = {Answer::Yes};
    Form->Save1->trigger();
    EXPECT_EQ(ReadBytes(Path)[0], 0x80);
    EXPECT_FALSE(Form->Doc.Modified);
}

TEST_F(FileWatching, AnsweringYesReloads)
{
    StartWith(Filled(300, 0));
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
    Dialogs.Answers = {Answer::Yes};
    ReplaceByRename(Filled(300, 0x42));
    EXPECT_TRUE(Eventually([&] { return Bytes() == Filled(300, 0x42); }));
    EXPECT_FALSE(Form->Doc.Modified);
    EXPECT_FALSE(Form->Undo1->isEnabled()) << "a reload empties the history";
}

TEST_F(FileWatching, OurOwnSavesAreNoOutsideChange)
{
    StartWith(Filled(300, 0));
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, i, 0));
        Form->Save1->trigger();
        QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, i, 1));
        Settle();
        EXPECT_TRUE(Dialogs.Questions.empty()) << i;
        EXPECT_TRUE(Form->Doc.Modified) << i << ": the edit after the save was not reloaded away";
        Form->Undo1->trigger();
    }
    // The watch still follows the file the saves put in place.
    ReplaceByRename(Filled(300, 0x99));
    EXPECT_TRUE(Eventually([&] { return Bytes() == Filled(300, 0x99); }));
}

TEST_F(FileWatching, ADeletedFileChangesNothingUntilSaveWritesItAnew)
{
    StartWith(CountingBytes(300));
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 1));
    const auto edited = Bytes();
    std::filesystem::remove(Path);
    Settle();
    EXPECT_EQ(Bytes(), edited);
    EXPECT_TRUE(Dialogs.Questions.empty());
    EXPECT_TRUE(Dialogs.Errors.empty());
    Form->Save1->trigger();
    EXPECT_EQ(ReadBytes(Path), edited);
    Settle();
    EXPECT_TRUE(Dialogs.Questions.empty());
}

TEST_F(FileWatching, AFileGrownTooLargeShowsTheLoadErrorAndKeepsWhatIsLoaded)
{
    StartWith(CountingBytes(300));
    const int fd = ::open(Path.c_str(), O_WRONLY);
    ASSERT_EQ(::ftruncate(fd, MaxFileSize), 0);
    ::close(fd);
    EXPECT_TRUE(Eventually([&] { return !Dialogs.Errors.empty(); }));
    EXPECT_EQ(Dialogs.Errors, std::vector<std::string>{"File too large."});
    EXPECT_EQ(Bytes(), CountingBytes(300));
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Rastelo - rom.bin"));
}

TEST_F(FileWatching, ReloadByHandAsksFirstWithUnsavedEdits)
{
    StartWith(Filled(300, 0));
    Form->Watch.Stop(); // only the menu reloads in this test
    RewriteInPlace(Filled(300, 0x10));
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
    Dialogs.Answers = {Answer::No};
    Key(Qt::Key_F5);
    EXPECT_EQ(Dialogs.Questions.size(), 1u);
    EXPECT_EQ(Bytes()[0], 0x80);
    Dialogs.Answers = {Answer::Yes};
    Key(Qt::Key_F5);
    EXPECT_EQ(Bytes(), Filled(300, 0x10));
    RewriteInPlace(Filled(300, 0x20));
    Key(Qt::Key_F5);
    EXPECT_EQ(Bytes(), Filled(300, 0x20)) << "without edits, nothing to ask";
    EXPECT_EQ(Dialogs.Questions.size(), 2u);
}

} // namespace
} // namespace rastelo::test
