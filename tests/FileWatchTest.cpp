// SPDX-License-Identifier: GPL-3.0-or-later
// Another program rewriting the loaded file, as the test itself does here:
// in place, through a new file renamed into place, with and without unsaved
// edits, shrinking, growing too large and disappearing.
#include "FileWatch.h"
#include "LongWork.h"
#include "RecentFiles.h"
#include "StatusLine.h"
#include "WindowFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <chrono>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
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

// An edit made while a reload waits for the writer of an emptied file is an
// unsaved edit like any other: the bytes the writer then writes are asked
// about, never loaded over it. The wait came from a reload without edits, or
// from a Yes to reloading over edits; the edit is a stroke, a paste, an undo
// or a redo.
TEST_F(FileWatching, AnEditWhileAReloadWaitsIsAskedAbout)
{
    const auto paint = [this](int j) {
        return [this, j] { QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, j, 0)); };
    };
    const std::function<void()> save = [this] { Key(Qt::Key_S, Qt::ControlModifier); };
    const std::function<void()> undo = [this] { Form->Undo1->trigger(); };
    const std::function<void()> redo = [this] { Form->Redo1->trigger(); };
    const std::function<void()> paste = [this] {
        QGuiApplication::clipboard()->setText(QStringLiteral("$FF"));
        Key(Qt::Key_V, Qt::ControlModifier);
    };
    struct Case {
        const char* Name;
        bool AnsweredYes; // the wait began with a Yes to reloading over edits
        std::vector<std::function<void()>> Before;
        std::function<void()> Edit;
    };
    const std::vector<Case> cases = {
        {"a stroke", false, {}, paint(0)},
        {"a paste", false, {}, paste},
        {"an undo", false, {paint(0), save}, undo},
        {"a redo", false, {paint(0), save, undo, save}, redo},
        {"a stroke after Yes", true, {paint(1)}, paint(0)},
        {"a paste after Yes", true, {paint(1)}, paste},
        {"an undo after Yes", true, {paint(0), paint(1), save, undo}, undo},
        {"a redo after Yes", true, {paint(0), paint(1), save, undo, undo}, redo},
    };
    for (const Case& c : cases) {
        Form.reset();
        Dialogs.Questions.clear();
        Dialogs.Errors.clear();
        StartWith(Filled(300, 0));
        for (const auto& step : c.Before)
            step();
        ASSERT_EQ(Form->Doc.Modified, c.AnsweredYes) << c.Name;
        Dialogs.Answers = c.AnsweredYes ? std::deque<Answer>{Answer::Yes, Answer::No} : std::deque<Answer>{Answer::No};
        const size_t askedBefore = c.AnsweredYes ? 1 : 0;

        RewriteInPlace({}); // the writer has begun
        if (c.AnsweredYes) {
            ASSERT_TRUE(Eventually([&] { return Dialogs.Questions.size() == 1; })) << c.Name;
        } else {
            Settle();
        }
        ASSERT_EQ(Form->Doc.BufferSize, 300) << c.Name << ": nothing to reload yet";
        c.Edit();
        ASSERT_TRUE(Form->Doc.Modified) << c.Name;
        const auto edited = Bytes();

        RewriteInPlace(Filled(300, 0x55)); // and finishes
        EXPECT_TRUE(Eventually([&] { return Dialogs.Questions.size() == askedBefore + 1; })) << c.Name;
        if (Dialogs.Questions.size() == askedBefore + 1) {
            EXPECT_EQ(Dialogs.Questions.back(), "Rastelo|rom.bin has changed on disk. Reload it and lose your changes?")
                << c.Name;
        }
        Settle();
        EXPECT_EQ(Bytes(), edited) << c.Name << ": No keeps the edit";
        EXPECT_TRUE(Form->Doc.Modified) << c.Name;
        EXPECT_TRUE(Dialogs.Errors.empty()) << c.Name;
    }
}

// A second process that waits, through inotify on the file's folder, for one
// event on the file's name and then at once renames `replacement` over it:
// a build writing its output right after our save or read. Started before
// the window acts; Finish() waits for it and tells whether it renamed.
class RacingWriter {
public:
    RacingWriter(const std::string& folder, const std::string& name, uint32_t event, const std::string& replacement)
        : name_(name), from_(replacement), to_(folder + "/" + name)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::_exit(race(folder, event, ready[1]));
        }
        ::close(ready[1]);
        char byte = 0;
        started_ = pid_ > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~RacingWriter() { Finish(); }
    RacingWriter(const RacingWriter&) = delete;
    RacingWriter& operator=(const RacingWriter&) = delete;

    bool Started() const { return started_; }
    bool Finish()
    {
        if (pid_ <= 0)
            return false;
        // The window goes on handling its events meanwhile: a reload it
        // makes may be what the other program waits for.
        int status = 0;
        if (!QTest::qWaitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, 15000)) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        pid_ = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    // Only calls that are safe after a fork in a process with threads.
    int race(const std::string& folder, uint32_t event, int ready) const
    {
        const int watch = ::inotify_init1(IN_CLOEXEC);
        if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), event) < 0)
            return 3;
        if (::write(ready, "r", 1) != 1)
            return 3;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            pollfd wait{watch, POLLIN, 0};
            if (::poll(&wait, 1, 10000) <= 0)
                return 2; // the event never came
            const ssize_t n = ::read(watch, buffer, sizeof buffer);
            for (ssize_t at = 0; at < n;) {
                const auto* seen = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + seen->len);
                if ((seen->mask & event) && seen->len && std::strcmp(seen->name, name_.c_str()) == 0)
                    return ::rename(from_.c_str(), to_.c_str()) == 0 ? 0 : 1;
            }
        }
    }

    std::string name_, from_, to_;
    pid_t pid_ = -1;
    bool started_ = false;
};

// Another program renames its bytes into place right after our save wrote
// the file (by a new file renamed into place, or in place), or right after a
// reload read it. The window must see the change and show what is on disk,
// however the race falls; a few tries give it every chance to fall badly.
TEST_F(FileWatching, BytesThatLandRightAfterOurSaveOrReadAreAChange)
{
    struct Case {
        const char* Name;
        uint32_t Event; // what wakes the other program
        bool InPlace;   // a second link makes the save write in place
        bool Reload;    // the race is with a reload, not a save
    };
    for (const Case& c : {Case{"save by rename", IN_MOVED_TO, false, false},
                          Case{"save in place", IN_CLOSE_WRITE, true, false},
                          Case{"reload", IN_CLOSE_NOWRITE, false, true}}) {
        for (int attempt = 0; attempt < 6; ++attempt) {
            Form.reset();
            std::filesystem::remove(Dir.File("alias.bin"));
            StartWith(Filled(4096, 0));
            if (c.InPlace)
                std::filesystem::create_hard_link(Path, Dir.File("alias.bin"));
            const auto theirs = Filled(2048, static_cast<uint8_t>(0x20 + attempt));
            Dir.Write("theirs.tmp", theirs);
            RacingWriter writer(Dir.Path().string(), "rom.bin", c.Event, Dir.File("theirs.tmp"));
            ASSERT_TRUE(writer.Started()) << c.Name;
            if (c.Reload) {
                ReplaceByRename(Filled(4096, 0x11)); // the window reloads this, and the writer follows
            } else {
                QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
                Form->Save1->trigger();
                ASSERT_TRUE(Dialogs.Errors.empty()) << c.Name;
            }
            ASSERT_TRUE(writer.Finish()) << c.Name << ": the other program renamed nothing";
            ASSERT_EQ(ReadBytes(Path), theirs) << c.Name;
            EXPECT_TRUE(Eventually([&] { return Bytes() == theirs; }))
                << c.Name << ", try " << attempt << ": the window holds " << Bytes().size() << " bytes";
            EXPECT_FALSE(Form->Doc.Modified) << c.Name;
            EXPECT_TRUE(Dialogs.Questions.empty()) << c.Name;
            EXPECT_EQ(ReadBytes(Path), theirs) << c.Name << ": nothing written over them";
        }
    }
}

// A name that is no text (the system's bytes, not UTF-8) is followed by its
// bytes: a rewrite in place and a new file renamed into place both reload.
TEST_F(FileWatching, AFileWhoseNameIsNoTextIsFollowed)
{
    for (const char* name : {"a\xff.bin", "a\xfe.bin"}) {
        Form.reset();
        StartWith(CountingBytes(300), 310, name);
        RewriteInPlace(Filled(300, 0x31));
        EXPECT_TRUE(Eventually([&] { return Bytes() == Filled(300, 0x31); })) << "in place";
        ReplaceByRename(Filled(300, 0x32));
        EXPECT_TRUE(Eventually([&] { return Bytes() == Filled(300, 0x32); })) << "renamed into place";
        RewriteInPlace(Filled(300, 0x33));
        EXPECT_TRUE(Eventually([&] { return Bytes() == Filled(300, 0x33); })) << "in place, after the rename";
        EXPECT_TRUE(Dialogs.Questions.empty());
    }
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

// A second process writing the file as an assembler does: it truncates it,
// then writes its bytes in a few chunks, with pauses between them; where
// `size` is larger than the bytes, the file is first made that long (a big
// cartridge image, sparse beyond its first bytes).
class AssemblerWriting {
public:
    AssemblerWriting(const std::string& path, const std::vector<uint8_t>& bytes, int64_t size = 0)
    {
        pid_ = ::fork();
        if (pid_ == 0)
            ::_exit(write(path, bytes, size));
    }
    ~AssemblerWriting() { Finish(); }
    AssemblerWriting(const AssemblerWriting&) = delete;
    AssemblerWriting& operator=(const AssemblerWriting&) = delete;

    // Waits for it, the window handling its events meanwhile; true when it
    // wrote every byte.
    bool Finish()
    {
        if (pid_ <= 0)
            return ok_;
        int status = 0;
        if (!QTest::qWaitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, 15000)) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        pid_ = -1;
        ok_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return ok_;
    }

private:
    // Only calls that are safe after a fork in a process with threads.
    static int write(const std::string& path, const std::vector<uint8_t>& bytes, int64_t size)
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
        if (fd < 0)
            return 1;
        if (size > 0 && ::ftruncate(fd, size) != 0)
            return 1;
        const size_t chunk = (bytes.size() + 3) / 4;
        for (size_t at = 0; at < bytes.size(); at += chunk) {
            const size_t n = std::min(chunk, bytes.size() - at);
            if (::pwrite(fd, bytes.data() + at, n, static_cast<off_t>(at)) != static_cast<ssize_t>(n))
                return 1;
            const timespec pause{0, 30'000'000};
            ::nanosleep(&pause, nullptr);
        }
        return ::close(fd) == 0 ? 0 : 1;
    }

    pid_t pid_ = -1;
    bool ok_ = false;
};

std::vector<uint8_t> Cartridge()
{
    std::vector<uint8_t> bytes(4096);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    return bytes;
}

class EmptyFileFollowed : public FileWatching {
protected:
    static QString AwaitedNote() { return QStringLiteral("game.bin is empty; it is loaded as soon as bytes arrive"); }

    // Opens `path` the way `how` names, starting the window for it.
    void OpenBy(const std::string& how, const std::string& path)
    {
        if (how == "command line") {
            Start({"rastelo", path});
            return;
        }
        Start();
        if (how == "open dialog") {
            Dialogs.OpenNames = {path};
            Form->Open2->trigger();
        } else if (how == "recent files") {
            Form->Recent->Opened(path);
            Form->Recent->Opened(Dir.Write("other.bin", {1, 2, 3}));
            const auto entries = Form->Recent1->menu()->actions();
            ASSERT_EQ(entries.size(), 2);
            ASSERT_EQ(entries[1]->text(), QString::fromStdString("&2 " + path));
            entries[1]->trigger();
        } else if (how == "drop") {
            Drop(path);
        }
    }

    // Three columns, Stretch and Mirror on: view settings the bytes that
    // arrive must be shown with.
    void ArrangeViewWithoutFile()
    {
        Form->N3->trigger();
        Form->Stretch1->trigger();
        Form->Mirror1->trigger();
    }

    void ExpectAwaiting(const std::string& path, const std::string& what)
    {
        EXPECT_EQ(Form->windowTitle(), QStringLiteral("Rastelo - No File Loaded")) << what;
        EXPECT_EQ(Form->Doc.BufferSize, 0) << what;
        EXPECT_TRUE(Form->Status->text().contains(AwaitedNote())) << what << ": " << Form->Status->text().toStdString();
        ASSERT_FALSE(Form->Recent->Files().empty()) << what;
        EXPECT_EQ(Form->Recent->Files().front(), path) << what << ": the file joins the recent files";
        for (MenuItem* item : {Form->Save1, Form->Saveas1, Form->Goto1, Form->Reload1, Form->Pastebytes1})
            EXPECT_FALSE(item->isEnabled()) << what << ": " << item->objectName().toStdString();
        EXPECT_FALSE(Form->Grid().OnPaint) << what << ": nothing to draw or edit";
        EXPECT_FALSE(Form->Grid().OnMouseDown) << what;
        Form->Save1Click(Form->Save1);
        EXPECT_EQ(std::filesystem::file_size(path), 0u) << what << ": Save does nothing";
        EXPECT_TRUE(Dialogs.Errors.empty()) << what;
    }
};

// An empty file opened any way the window opens files is followed, and
// loads the bytes an assembler then writes, with the view set meanwhile.
TEST_F(EmptyFileFollowed, TheBytesThatArriveAreLoaded)
{
    struct Case {
        const char* How;
        int64_t Size; // 0: the bytes' own size
    };
    for (const Case& c : {Case{"open dialog", 0}, Case{"recent files", 0}, Case{"drop", 0}, Case{"command line", 0},
                          Case{"open dialog", LongWorkBytes + 4096}}) {
        const std::string what = std::string(c.How) + (c.Size ? ", a big file" : "");
        Form.reset();
        QSettings().clear();
        Dialogs = {};
        const std::string path = Dir.Write("game.bin", {});
        OpenBy(c.How, path);
        ExpectAwaiting(path, what);
        ArrangeViewWithoutFile();
        Settle();
        ASSERT_EQ(Form->Doc.BufferSize, 0) << what << ": nothing arrived yet";

        const auto bytes = Cartridge();
        AssemblerWriting assembler(path, bytes, c.Size);
        ASSERT_TRUE(assembler.Finish()) << what << ": the other program wrote nothing";
        const int64_t size = c.Size ? c.Size : static_cast<int64_t>(bytes.size());
        ASSERT_EQ(static_cast<int64_t>(std::filesystem::file_size(path)), size) << what;
        EXPECT_TRUE(Eventually([&] {
            return !Form->Session.Work.Running() && Form->Doc.BufferSize == size && Form->Grid().OnPaint;
        })) << what << ": the window holds " << Form->Doc.BufferSize << " bytes";
        ASSERT_EQ(Form->Doc.BufferSize, size) << what;
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), Form->Doc.Bytes().begin())) << what;
        EXPECT_EQ(Form->windowTitle(), QStringLiteral("Rastelo - game.bin")) << what;
        EXPECT_FALSE(Form->Status->text().contains(AwaitedNote())) << what << ": the word goes once the bytes are in";
        EXPECT_EQ(Form->View.ByteWidth, 3) << what;
        EXPECT_TRUE(Form->Flags().Stretch && Form->Flags().Mirror) << what;
        EXPECT_TRUE(Form->Save1->isEnabled()) << what;
        EXPECT_FALSE(Form->Doc.Modified) << what;
        EXPECT_TRUE(Dialogs.Questions.empty()) << what;
        EXPECT_TRUE(Dialogs.Errors.empty()) << what;
        EXPECT_EQ(Form->Recent->Files().front(), path) << what;

        // And it is followed from then on like any file loaded.
        RewriteInPlace({});
        Path = path;
        RewriteInPlace(Filled(512, 0x42));
        EXPECT_TRUE(Eventually([&] { return Bytes() == Filled(512, 0x42); })) << what;
    }
}

// Another file opened, or the file given up, ends the following: what the
// assembler writes into the empty file then loads nothing.
TEST_F(EmptyFileFollowed, AnotherOpenOrAResetStopsFollowingIt)
{
    struct Case {
        const char* Then;
        bool OtherEmpty; // another empty file opened, followed in its place
    };
    for (const Case& c : {Case{"another file opened", false}, Case{"another empty file opened", true},
                          Case{"reset", false}, Case{"window closed", false}}) {
        Form.reset();
        QSettings().clear();
        Dialogs = {};
        const std::string path = Dir.Write("game.bin", {});
        const std::string other = Dir.Write("other.bin", c.OtherEmpty ? std::vector<uint8_t>{} : Filled(300, 0x11));
        Start({"rastelo", path});
        ASSERT_TRUE(Form->Status->text().contains(AwaitedNote())) << c.Then;
        const std::string then = c.Then;
        if (then == "reset") {
            Form->ResetDocument();
        } else if (then == "window closed") {
            Form->close();
        } else {
            Dialogs.OpenNames = {other};
            Form->Open2->trigger();
        }
        EXPECT_FALSE(Form->Status->text().contains(AwaitedNote())) << c.Then;

        AssemblerWriting assembler(path, Cartridge());
        ASSERT_TRUE(assembler.Finish()) << c.Then;
        Settle();
        EXPECT_EQ(Form->Doc.BufferSize, c.OtherEmpty || then == "reset" || then == "window closed" ? 0 : 300)
            << c.Then << ": the bytes written into game.bin are not loaded";
        EXPECT_TRUE(Dialogs.Questions.empty()) << c.Then;
        EXPECT_TRUE(Dialogs.Errors.empty()) << c.Then;
        if (c.OtherEmpty) {
            EXPECT_TRUE(Form->Status->text().contains(
                QStringLiteral("other.bin is empty; it is loaded as soon as bytes arrive")));
            AssemblerWriting second(other, Filled(200, 0x22));
            ASSERT_TRUE(second.Finish());
            EXPECT_TRUE(Eventually([&] { return Bytes() == Filled(200, 0x22); })) << "the other file is followed";
            EXPECT_EQ(Form->windowTitle(), QStringLiteral("Rastelo - other.bin"));
        }
    }
}

} // namespace
} // namespace rastelo::test
