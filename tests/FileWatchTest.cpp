// SPDX-License-Identifier: GPL-3.0-or-later
// Another program rewriting the loaded file, as the test itself does here:
// in place, through a new file renamed into place, with and without unsaved
// edits, shrinking, growing too large and disappearing.
#include "FileWatch.h"
#include "WindowFixture.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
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

// Another program renames a new file over one that lives on: through a
// second link, or because a program holds it open. The watch must move to
// the new file, or later rewrites in place go unseen.
TEST_F(FileWatching, AFileReplacedWhileTheOldOneLivesOnIsStillFollowed)
{
    for (const bool secondLink : {true, false}) {
        StartWith(CountingBytes(300));
        int held = -1;
        if (secondLink)
            std::filesystem::create_hard_link(Path, Dir.File("alias.bin"));
        else
            held = ::open(Path.c_str(), O_RDONLY);
        ReplaceByRename(Filled(300, 0x11));
        EXPECT_TRUE(Eventually([&] { return Bytes() == Filled(300, 0x11); })) << secondLink;
        for (const uint8_t value : {0x22, 0x33}) {
            RewriteInPlace(Filled(300, value));
            EXPECT_TRUE(Eventually([&] { return Bytes() == Filled(300, value); })) << secondLink << int(value);
        }
        EXPECT_TRUE(Dialogs.Questions.empty());
        if (held >= 0)
            ::close(held);
        Form.reset();
        std::filesystem::remove(Dir.File("alias.bin"));
    }
}

TEST_F(FileWatching, AFileOpenedThroughALinkIsFollowedWhereTheLinkLeads)
{
    std::filesystem::create_directory(Dir.File("build"));
    const std::string target = Dir.Write("build/game.bin", CountingBytes(300));
    Path = Dir.File("rom.bin");
    std::filesystem::create_symlink("build/game.bin", Path);
    Start({"rastelo", Path});
    SetClientHeight(310);
    for (const uint8_t value : {0x44, 0x55}) {
        // Deleted and written again, as a clean build does.
        std::filesystem::remove(target);
        Settle();
        Dir.Write("build/game.bin", Filled(300, value));
        EXPECT_TRUE(Eventually([&] { return Bytes() == Filled(300, value); })) << int(value);
    }
    RewriteInPlace(Filled(300, 0x66));
    EXPECT_TRUE(Eventually([&] { return Bytes() == Filled(300, 0x66); }));
    EXPECT_TRUE(std::filesystem::is_symlink(Path));
}

// Yes to "reload" while the writer has just emptied the file: the edits stay
// until the file has bytes again, then those load, without a second question.
TEST_F(FileWatching, YesToReloadWaitsForAnEmptiedFileToBeWritten)
{
    StartWith(Filled(300, 0));
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
    Dialogs.Answers = {Answer::Yes};
    RewriteInPlace({});
    EXPECT_TRUE(Eventually([&] { return Dialogs.Questions.size() == 1; }));
    EXPECT_EQ(Bytes()[0], 0x80) << "nothing to reload yet";

    // The assembler writes its output in three chunks.
    const int fd = ::open(Path.c_str(), O_WRONLY | O_TRUNC);
    for (int chunk = 0; chunk < 3; ++chunk) {
        const auto bytes = Filled(1024 / 4, 0x12);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        QTest::qWait(50);
    }
    const auto last = Filled(1024 / 4, 0x12);
    ASSERT_EQ(::write(fd, last.data(), last.size()), static_cast<ssize_t>(last.size()));
    ::close(fd);
    EXPECT_TRUE(Eventually([&] { return Bytes() == Filled(1024, 0x12); }));
    EXPECT_FALSE(Form->Doc.Modified);
    EXPECT_EQ(Dialogs.Questions.size(), 1u);

    RewriteInPlace(Filled(1024, 0x13));
    EXPECT_TRUE(Eventually([&] { return Bytes() == Filled(1024, 0x13); })) << "the file is still followed";
}

TEST_F(FileWatching, AChangeOfPermissionsIsNoChangeOfBytes)
{
    StartWith(Filled(300, 0));
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
    ASSERT_EQ(::chmod(Path.c_str(), 0600), 0);
    Settle();
    EXPECT_TRUE(Dialogs.Questions.empty());
    Form->Save1->trigger();
    EXPECT_TRUE(Dialogs.Questions.empty()) << "nothing to save over";
    EXPECT_EQ(ReadBytes(Path)[0], 0x80);
}

// The save itself compares the file with what was last loaded or saved:
// another program's rewrite may not have been reported yet, or may have come
// while a box was open. Neither waits on the watch's timing here.
TEST_F(FileWatching, ASaveAsksAboutARewriteNotYetReported)
{
    StartWith(Filled(300, 0));
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
    // No event is handled between the rewrite and the key: the watch's
    // report cannot have come.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    RewriteInPlace(Filled(300, 0x77));
    Dialogs.Answers = {Answer::No};
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Dialogs.Questions, std::vector<std::string>{"Rastelo|rom.bin has changed on disk. Save your changes over it?"});
    EXPECT_EQ(ReadBytes(Path), Filled(300, 0x77));
    EXPECT_TRUE(Form->Doc.Modified);
}

TEST_F(FileWatching, ARewriteWhileTheCloseQuestionIsOpenIsAskedAbout)
{
    StartWith(Filled(300, 0));
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
    Dialogs.WhileAsking = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        RewriteInPlace(Filled(300, 0x66));
    };
    Dialogs.Answers = {Answer::Yes, Answer::No};
    Form->close();
    ASSERT_EQ(Dialogs.Questions.size(), 2u);
    EXPECT_EQ(Dialogs.Questions[1], "Rastelo|rom.bin has changed on disk. Save your changes over it?");
    EXPECT_EQ(ReadBytes(Path), Filled(300, 0x66)) << "No writes nothing";
    EXPECT_TRUE(Form->isVisible()) << "and the window stays open with the edits";
    EXPECT_TRUE(Form->Doc.Modified);
}

// A save that fails after it has written part of the file: a file-size limit
// stops the write half-way. What it left is the program's own doing.
TEST_F(FileWatching, AFailedSaveIsNoOutsideChangeAndTheNextSaveTriesAgain)
{
    StartWith(Filled(4096, 0));
    std::filesystem::create_hard_link(Path, Dir.File("alias.bin")); // written in place
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
    const auto edited = Bytes();

    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const rlimit small{1024, saved.rlim_max};
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    Form->Save1->trigger();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_NE(ReadBytes(Path), Filled(4096, 0)) << "the test wants a save that wrote part of the file";

    Settle();
    EXPECT_TRUE(Dialogs.Questions.empty()) << "our own half-written file is no other program's change";
    EXPECT_TRUE(Form->Doc.Modified);
    EXPECT_EQ(Bytes(), edited);
    Form->Save1->trigger();
    EXPECT_TRUE(Dialogs.Questions.empty()) << "the next save just tries again";
    EXPECT_EQ(ReadBytes(Path), edited);
    EXPECT_FALSE(Form->Doc.Modified);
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
