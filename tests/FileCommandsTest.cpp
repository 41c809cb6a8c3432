// SPDX-License-Identifier: GPL-3.0-or-later
// Open, Save, Save as, closing and the save question, with what is on disk
// checked after every answer.
#include "ColourCommands.h"
#include "QtDialogs.h"
#include "WindowFixture.h"

#include <filesystem>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileDialog>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace rastelo {
namespace {

using test::CountingBytes;
using test::ReadBytes;
using test::WindowTest;

// Drives the window's file commands through menu items, keys, drops and mouse clicks, then checks
// the outcome in the document in memory, in the bytes on disk and in what Dialogs recorded.
// Answers and file names are queued in Dialogs before a command is triggered, because the command
// takes them while it runs. StartEdited gives a window with one unsaved edit, and comparing the
// file with Edited() or CountingBytes(300) tells whether a save took place. Later tests bring in
// real file-system conditions such as a pipe, a loop of links, missing write permission and a
// read-only mount.
class FileMenu : public WindowTest {
protected:
    // Starts on a file of counting bytes and edits its first byte.
    void StartEdited()
    {
        StartWith(CountingBytes(300));
        // The click paints the leftmost pixel of the first byte, which is its top bit: 0x00
        // becomes 0x80.
        QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
        // A failed ASSERT here leaves only this helper, not the test that called it, so the test's
        // own checks still run.
        ASSERT_TRUE(Form->Doc.Modified);
        ASSERT_EQ(Form->Doc.Buffer[0], 0x80);
    }
    std::vector<uint8_t> Edited() const
    {
        auto bytes = CountingBytes(300);
        bytes[0] = 0x80;
        return bytes;
    }
    // Dialogs records a question as title, bar and text. This question carries the full path,
    // while the read-only and changed-on-disk questions carry only the file's name.
    std::string Question(const std::string& name) const { return "Rastelo|Save Changes to " + name + " ?"; }
};

TEST_F(FileMenu, OpenWithEditsAsksFirst)
{
    struct Case {
        Answer answer;
        bool dialogShown;
        bool saved;
    };
    // Cancel ends the command before the dialog, No goes on without writing, and Yes writes the
    // edits first and then goes on.
    for (const Case c : {Case{Answer::Cancel, false, false}, Case{Answer::No, true, false}, Case{Answer::Yes, true, true}}) {
        // Clears the records of the round before; otherwise the second round would find two
        // questions. It also leaves OpenNames empty, which the open dialog reports as a cancel.
        Dialogs = {};
        StartEdited();
        Dialogs.Answers = {c.answer};
        Form->Open2->trigger();
        EXPECT_EQ(Dialogs.Questions, std::vector<std::string>{Question(Path)});
        EXPECT_EQ(Dialogs.OpenDefaults.size(), c.dialogShown ? 1u : 0u);
        if (c.dialogShown) {
            EXPECT_EQ(Dialogs.OpenDefaults[0], "") << "the dialog opens with an empty name";
            EXPECT_EQ(Dialogs.OpenFolders[0], Dir.Path().string() + "/") << "in the current file's folder";
        }
        // Only Yes may change the file. After No the edit lives in memory alone, so the disk still
        // has the counting bytes.
        EXPECT_EQ(ReadBytes(Path), c.saved ? Edited() : CountingBytes(300));
        EXPECT_EQ(Form->Doc.Buffer[0], 0x80) << "the dialog was cancelled: the edits stay";
        EXPECT_EQ(Form->OpenDialog1.FileName, Path);
    }
}

TEST_F(FileMenu, OpenWithoutEditsAsksNothingAndLoads)
{
    StartWith(CountingBytes(300));
    const std::string other = Dir.Write("other.a26", {0xAA});
    Dialogs.OpenNames = {other};
    // Goes through the keyboard shortcut, so the key binding is tested along with the command.
    Key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(Dialogs.Questions.empty());
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Rastelo - other.a26"));
    EXPECT_EQ(Form->Doc.BufferSize, 1);
    EXPECT_EQ(Form->OpenDialog1.FileName, other);
}

TEST_F(FileMenu, OpenCancelledOrNamingNoFileKeepsTheCurrentName)
{
    // The empty optional is a cancelled dialog; the other value is a name chosen in the dialog for
    // which no file exists.
    for (const std::optional<std::string>& chosen : {std::optional<std::string>{}, std::optional(std::string("/no/such.bin"))}) {
        StartEdited();
        Dialogs.OpenNames = {chosen};
        // No means the edits need not be saved, yet they must survive until another file has
        // really been loaded. The Save further down proves that they did.
        Dialogs.Answers = {Answer::No};
        Form->Open2->trigger();
        EXPECT_EQ(Form->OpenDialog1.FileName, Path);
        EXPECT_TRUE(Dialogs.Errors.empty());
        EXPECT_EQ(Form->windowTitle(), QStringLiteral("Rastelo - rom.bin"));
        Form->Save1->trigger();
        EXPECT_EQ(ReadBytes(Path), Edited()) << "Save still writes to the loaded file";
        EXPECT_FALSE(Form->Doc.Modified);
    }
}

TEST_F(FileMenu, SaveAsThenSaveWriteToTheNewName)
{
    StartEdited();
    const std::string copy = Dir.File("copy.bin");
    Dialogs.SaveNames = {copy};
    Key(Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(Dialogs.SaveDefaults, std::vector<std::string>{Path}) << "the dialog opens on the current file";
    EXPECT_EQ(ReadBytes(copy), Edited());
    EXPECT_EQ(ReadBytes(Path), CountingBytes(300));
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Rastelo - copy.bin")) << "the caption names what Save writes";

    // A second edit after Save as shows which file Save now follows: byte 1 goes from 0x01 to 0x81
    // in the copy, and the first file keeps its counting bytes.
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 1));
    Key(Qt::Key_S, Qt::ControlModifier);
    auto twice = Edited();
    twice[1] = 0x81;
    EXPECT_EQ(ReadBytes(copy), twice);
    EXPECT_EQ(ReadBytes(Path), CountingBytes(300));

    // The save cleared the modified state, so a third edit is needed to make closing ask. The
    // question must then name the copy.
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 2));
    Dialogs.Answers = {Answer::Cancel};
    Form->close();
    EXPECT_EQ(Dialogs.Questions.back(), Question(copy));
}

TEST_F(FileMenu, SaveAsCancelledChangesNothing)
{
    StartEdited();
    // No name is queued in SaveNames, so the save dialog counts as cancelled.
    Form->Saveas1->trigger();
    EXPECT_EQ(Form->OpenDialog1.FileName, Path);
    EXPECT_TRUE(Form->Doc.Modified);
}

TEST_F(FileMenu, ClosingAsksAboutEdits)
{
    struct Case {
        Answer answer;
        bool staysOpen;
        bool saved;
    };
    for (const Case c : {Case{Answer::Cancel, true, false}, Case{Answer::No, false, false}, Case{Answer::Yes, false, true}}) {
        // Each round needs a new window and a new file, since No and Yes leave the window closed
        // and Yes has also changed the file.
        StartEdited();
        Dialogs.Answers = {c.answer};
        Form->Exit1->trigger();
        EXPECT_EQ(Form->isVisible(), c.staysOpen);
        EXPECT_EQ(ReadBytes(Path), c.saved ? Edited() : CountingBytes(300));
        if (c.staysOpen) {
            EXPECT_EQ(Form->Doc.Buffer[0], 0x80);
            EXPECT_TRUE(Form->Doc.Modified);
        } else {
            EXPECT_EQ(Form->Doc.BufferSize, 0) << "closing resets the document";
        }
    }
}

TEST_F(FileMenu, ClosingWithoutEditsAsksNothing)
{
    StartWith(CountingBytes(10));
    Form->close();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(Dialogs.Questions.empty());
}

TEST_F(FileMenu, AFailedSaveEndsTheCommandThatAskedForIt)
{
    // The file gets a folder of its own, so that the folder can be deleted later without taking
    // the whole test directory with it.
    std::filesystem::create_directory(Dir.File("work"));
    StartWith(CountingBytes(300), 310, "work/rom.bin");
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
    // The folder "gone" is never created, so no file can be made under this name.
    const std::string nowhere = Dir.File("gone/rom.bin");
    Dialogs.SaveNames = {nowhere};
    Form->Saveas1->trigger();
    EXPECT_EQ(Dialogs.Errors, std::vector<std::string>{"Invalid filename."});
    EXPECT_EQ(Form->OpenDialog1.FileName, Path) << "a failed Save as leaves Save writing to the file loaded";

    // The file's folder goes: Save fails as well.
    std::filesystem::remove_all(Dir.File("work"));
    // One Yes is for closing and one for Open. Both lead to a save that fails because the folder
    // is missing, and each failure must stop its command.
    Dialogs.Answers = {Answer::Yes, Answer::Yes};
    Form->close();
    EXPECT_EQ(Dialogs.Questions.front(), Question(Path));
    EXPECT_TRUE(Form->isVisible()) << "the window stays open";
    EXPECT_TRUE(Form->Doc.Modified);
    EXPECT_EQ(Form->Doc.Buffer[0], 0x80);
    Form->Open2->trigger();
    EXPECT_TRUE(Dialogs.OpenDefaults.empty()) << "Open shows no dialog";
    // One error from Save as, one from closing and one from Open make three.
    EXPECT_EQ(Dialogs.Errors.size(), 3u);
    // A failed save must not create the missing folder to make room for the file.
    EXPECT_FALSE(std::filesystem::exists(Dir.File("work")));
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST_F(FileMenu, SaveAsOntoWhatIsNoFileKeepsNameBytesAndEdits)
{
    StartEdited();
    // Nothing reads from this pipe, so a save that simply opened it for writing would block and
    // hang the test.
    ASSERT_EQ(::mkfifo(Dir.File("pipe").c_str(), 0644), 0);
    // The two links point at each other, with targets relative to their own folder. Following
    // either one fails with ELOOP.
    std::filesystem::create_symlink("loopB", Dir.File("loopA"));
    std::filesystem::create_symlink("loopA", Dir.File("loopB"));
    struct Case {
        std::string name;
        std::string error;
    };
    // The pipe, the device and the folder share one message, while the link loop is reported by
    // its error number. That number is taken from ELOOP rather than written out.
    for (const Case& c : {Case{Dir.File("pipe"), "File access denied."}, Case{"/dev/full", "File access denied."},
                          Case{Dir.Path().string(), "File access denied."},
                          Case{Dir.File("loopA"), "I/O error " + std::to_string(ELOOP) + "."}}) {
        Dialogs.Errors.clear();
        Dialogs.SaveNames = {c.name};
        Form->Saveas1->trigger();
        EXPECT_EQ(Dialogs.Errors, std::vector<std::string>{c.error}) << c.name;
        EXPECT_EQ(Form->OpenDialog1.FileName, Path) << "the name stays: " << c.name;
        EXPECT_TRUE(Form->Doc.Modified);
        EXPECT_EQ(Form->Doc.Buffer[0], 0x80);
    }
    // A save that renames a new file into place could replace the pipe or the link itself, so
    // their types are checked afterwards as well.
    EXPECT_TRUE(std::filesystem::is_fifo(Dir.File("pipe")));
    EXPECT_TRUE(std::filesystem::is_symlink(Dir.File("loopA")));
}

// Accepts the file dialog that is about to open, as a click on its Save
// button would, without sending it any key.
void AcceptNextFileDialog()
{
    // The timer fires once an event loop runs, which is the dialog's own modal loop. This function
    // must therefore be called before the dialog opens, and once for each dialog.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            QMetaObject::invokeMethod(dialog, "accept");
    });
}

TEST_F(FileMenu, ANameThatIsNoTextComesBackFromTheSaveDialogAsItsBytes)
{
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the
    // "b" would become part of the escape. The byte 0xFF never occurs in valid UTF-8.
    const std::string name = Dir.File("a\xff" "b.bin");
    Dir.Write("a\xff" "b.bin", {1, 2});
    // Uses the real Qt dialogs instead of the recorded ones, because the trip from bytes to Qt
    // text and back is what is tested.
    QtDialogs dialogs(nullptr);
    AcceptNextFileDialog();
    EXPECT_EQ(dialogs.SaveFileName(FileFilter, name), name);
    AcceptNextFileDialog();
    EXPECT_EQ(dialogs.SaveFileName(FileFilter, Dir.File("plain.bin")), Dir.File("plain.bin"));

    // ChosenPath gets the text the dialog returned and the name it was offered. Unchanged text
    // gives back the offered bytes, and other text is converted by itself, also when no name was
    // offered.
    EXPECT_EQ(ChosenPath(QtPath(name), name), name);
    EXPECT_EQ(ChosenPath(QtPath(Dir.File("other.bin")), name), Dir.File("other.bin"));
    EXPECT_EQ(ChosenPath(QtPath(Dir.File("other.bin")), ""), Dir.File("other.bin"));
}

TEST_F(FileMenu, ADroppedFileOpensLikeTheOpenDialog)
{
    StartEdited();
    const std::string other = Dir.Write("dropped.bin", {1, 2, 3});
    Dialogs.Answers = {Answer::Cancel};
    Drop(other);
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Rastelo - rom.bin")) << "Cancel keeps the edits";
    // No allows the edits to be dropped, but the file does not exist, so they have to stay.
    Dialogs.Answers = {Answer::No};
    Drop(Dir.File("vanished.bin"));
    EXPECT_EQ(Form->OpenDialog1.FileName, Path) << "no such file: nothing opens";
    EXPECT_EQ(Form->Doc.BufferSize, 300);
    Dialogs.Answers = {Answer::Yes};
    Drop(other);
    // The edit made at the start reaches the disk here, which shows that neither of the two
    // earlier drops lost it.
    EXPECT_EQ(ReadBytes(Path), Edited());
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Rastelo - dropped.bin"));
    EXPECT_EQ(Form->Doc.BufferSize, 3);
}

TEST_F(FileMenu, SaveWithoutAFileDoesNothing)
{
    Start();
    // Calls the handler directly, so the check does not depend on whether the menu item is
    // enabled.
    Form->Save1Click(Form->Save1);
    EXPECT_TRUE(Dialogs.Errors.empty());
}

} // namespace
} // namespace rastelo

namespace rastelo::test {
namespace {

// Root may write a file whose permissions say read-only; the save asks first.
TEST_F(FileMenu, ARootSaveOfAReadOnlyFileAsksFirst)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may write a read-only file; anyone else gets the save's error";
    StartWith(std::vector<uint8_t>(300, 0));
    ::chmod(Path.c_str(), 0444);
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
    Dialogs.Answers = {Answer::No};
    Form->Save1->trigger();
    EXPECT_EQ(Dialogs.Questions, std::vector<std::string>{"Rastelo|rom.bin is read-only. Save anyway?"});
    EXPECT_EQ(ReadBytes(Path)[0], 0);
    EXPECT_TRUE(Form->Doc.Modified);
    Dialogs.Answers = {Answer::Yes};
    Form->Save1->trigger();
    EXPECT_EQ(ReadBytes(Path)[0], 0x80);
    EXPECT_FALSE(Form->Doc.Modified);
    struct stat st {};
    ::stat(Path.c_str(), &st);
    // The mask keeps the permission, set-id and sticky bits and drops the file type. A save that
    // puts a new file in place has to carry the old mode over to pass.
    EXPECT_EQ(st.st_mode & 07777, 0444u) << "and it stays read-only";
}

// A copy of old bytes that an unfinished save left beside the file is
// offered before the file is shown; each answer does what it says.
TEST_F(FileMenu, ALeftoverCopyIsOfferedBeforeTheFileIsShown)
{
    struct Case {
        int choice;
        bool copyStays;
        uint8_t shown;
    };
    // 0x22 marks the file as the unfinished save left it and 0x11 the bytes from before, so a
    // single value tells which of them is on disk or shown.
    const auto mixed = std::vector<uint8_t>(300, 0x22);
    const auto old = std::vector<uint8_t>(300, 0x11);
    // The numbers follow the order of the buttons: 0 restores, 1 keeps, 2 deletes. With -1 no
    // choice is queued, and the outcome must equal keeping the file, with the copy left in place.
    for (const Case& c : {Case{0, false, 0x11}, Case{1, true, 0x22}, Case{2, false, 0x22}, Case{-1, true, 0x22}}) {
        // The old window goes before its file is rewritten, so it cannot react to the change and
        // add a question of its own.
        Form.reset();
        Dialogs.Questions.clear();
        const std::string rom = Dir.Write("rom.bin", mixed);
        const std::string copy = Dir.Write("rom.bin.rastelo-backup-AbCd1234", old);
        if (c.choice >= 0)
            Dialogs.Choices = {c.choice};
        Start({"rastelo", rom});
        ASSERT_EQ(Dialogs.Questions.size(), 1u) << c.choice;
        // The test made the copy itself, so the owner named is the user it runs as. The three
        // button labels follow the text after bars.
        EXPECT_EQ(Dialogs.Questions.front(),
                  "Rastelo|A save of rom.bin did not finish. A whole copy of what the file held before it is at\n" + copy
                      + "\n(owned by " + ::getpwuid(::geteuid())->pw_name + ")\n\nRestore the copy over the file, keep the file as it is (the copy stays), or delete the "
                        "copy?|Restore the copy|Keep the file|Delete the copy");
        EXPECT_EQ(std::filesystem::exists(copy), c.copyStays) << c.choice;
        EXPECT_EQ(ReadBytes(rom), std::vector<uint8_t>(300, c.shown)) << c.choice;
        // The disk and the window are checked apart: a restore that came after loading would fix
        // the file but still show 0x22.
        EXPECT_EQ(Bytes(), std::vector<uint8_t>(300, c.shown)) << c.choice;
        std::filesystem::remove(copy);
    }
}

} // namespace
} // namespace rastelo::test

namespace rastelo::test {
namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int Paints = 0;
    // The union of the regions painted so far, so a repaint split over several events still adds
    // up to the whole area.
    QRegion Painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++Paints;
            Painted += static_cast<QPaintEvent*>(event)->region();
        }
        // False passes the event on, so the widget still paints itself.
        return false;
    }
};

// An expose may be served from Qt's backing store, which still holds the last
// grid: the reset itself asks for a repaint.
TEST_F(FileMenu, AResetRepaintsAtOnce)
{
    StartWith(CountingBytes(300));
    const std::string empty = Dir.Write("empty.bin", {});
    // Lets paints left over from opening the window finish before counting starts; otherwise they
    // could pass for the reset's repaint.
    QTest::qWait(50);
    PaintCounter counter;
    Form->Client->installEventFilter(&counter);
    Dialogs.OpenNames = {empty};
    Key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(Form->windowTitle(), QString::fromLatin1(NoFileCaption));
    QTest::qWait(100);
    // The whole client area must have been painted. A repaint of only a part would leave pieces of
    // the old grid.
    EXPECT_EQ(counter.Painted, QRegion(Form->Client->rect())) << "the old grid stays on screen";
    Form->Client->removeEventFilter(&counter);
}

// A folder of the test's own made read-only by a bind mount, which stops
// root as well as anyone else from saving into it.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::string& path) : path_(path)
    {
        std::filesystem::create_directory(path_);
        // Binding the folder onto itself makes it a mount of its own, so the read-only flag can be
        // set on it without touching the file system around it.
        if (::mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            why_ = std::strerror(errno);
            return;
        }
        // Set before the second mount is tried, so the destructor also undoes a bind whose change
        // to read-only failed.
        mounted_ = true;
        // Linux ignores the read-only flag while a bind mount is being made, so it takes this
        // second call to set it.
        if (::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            why_ = std::strerror(errno);
    }
    // Runs when the test's local goes out of scope, ahead of the fixture's teardown. The detaching
    // unmount works even while something still uses the folder.
    ~ReadOnlyFolder()
    {
        if (mounted_)
            ::umount2(path_.c_str(), MNT_DETACH);
    }
    // A copy would unmount the same folder a second time.
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool Ready() const { return mounted_ && why_.empty(); }
    const std::string& Why() const { return why_; }

private:
    std::string path_;
    std::string why_;
    bool mounted_ = false;
};

// A Save as that fails leaves everything on the file loaded: the name Save
// writes to, the caption, the watch and the file's settings.
TEST_F(FileMenu, AFailedSaveAsKeepsEverythingOnTheOldName)
{
    StartEdited();
    const ReadOnlyFolder folder(Dir.File("readonly"));
    if (!folder.Ready())
        GTEST_SKIP() << "cannot mount a read-only folder here (needs root): " << folder.Why();
    Form->Columnascolours1->trigger(); // something the settings keep for this file
    const std::string copy = Dir.File("readonly/copy.bin");
    Dialogs.SaveNames = {copy};
    Form->Saveas1->trigger();
    EXPECT_EQ(Dialogs.Errors, std::vector<std::string>{"File access denied."});
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Rastelo - rom.bin"));
    EXPECT_EQ(Form->OpenDialog1.FileName, Path);
    // The setting was changed while the old file was loaded, so a failed save must not have stored
    // it under the new name.
    EXPECT_FALSE(QSettings().contains(FileSettingsKey("columncolours", copy))) << "no settings for a file not saved";
    EXPECT_TRUE(Form->Doc.Modified);

    // Another program rewrites the file loaded: the question names it, and Yes loads it.
    const std::string theirs = Dir.Write("theirs.tmp", std::vector<uint8_t>(300, 0x44));
    // The rename swaps in a finished file in one step, so the window cannot read it half-written.
    std::filesystem::rename(theirs, Path);
    // Queued before waiting, because the question comes up inside the wait, when the watch's
    // report is handled.
    Dialogs.Answers = {Answer::Yes};
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Dialogs.Questions.empty(); }, 5000));
    EXPECT_EQ(Dialogs.Questions,
              std::vector<std::string>{"Rastelo|rom.bin has changed on disk. Reload it and lose your changes?"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return Bytes() == std::vector<uint8_t>(300, 0x44); }, 5000));
    // Still only the error from the failed Save as; the reload added none.
    EXPECT_EQ(Dialogs.Errors.size(), 1u);

    // And Save writes the file loaded (the column painted again, not as colours).
    Form->Columnascolours1->trigger();
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
    Key(Qt::Key_S, Qt::ControlModifier);
    // The click sets the top bit of the reloaded byte: 0x44 becomes 0xC4.
    EXPECT_EQ(ReadBytes(Path)[0], 0xC4);
    EXPECT_FALSE(Form->Doc.Modified);
    EXPECT_FALSE(std::filesystem::exists(copy));
}

// Declined, the save under the new name is no save either.
TEST_F(FileMenu, ASaveAsDeclinedAtTheReadOnlyQuestionKeepsTheOldName)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root is asked before writing a read-only file; anyone else gets the save's error";
    StartEdited();
    // Ten zero bytes differ from the document in both length and content, so any write to the copy
    // would show.
    const std::string copy = Dir.Write("copy.bin", std::vector<uint8_t>(10, 0));
    ::chmod(copy.c_str(), 0444);
    Dialogs.SaveNames = {copy};
    Dialogs.Answers = {Answer::No};
    Form->Saveas1->trigger();
    EXPECT_EQ(Dialogs.Questions, std::vector<std::string>{"Rastelo|copy.bin is read-only. Save anyway?"});
    EXPECT_EQ(ReadBytes(copy), std::vector<uint8_t>(10, 0));
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Rastelo - rom.bin"));
    EXPECT_EQ(Form->OpenDialog1.FileName, Path);
}

// Two files whose names differ only in bytes that are no text keep settings
// of their own; a name that is text keeps the key it always had.
TEST_F(FileMenu, EachFileKeepsItsOwnSettingsAlsoUnderANameThatIsNoText)
{
    const auto key = [](const std::string& path) { return FileSettingsKey("columncolours", path).toStdString(); };
    const std::string first = Dir.Write("a\xff.bin", CountingBytes(300));
    const std::string second = Dir.Write("a\xfe.bin", CountingBytes(300));
    // Neither byte is valid UTF-8, and decoding would turn both into the same replacement
    // character. Keys built from decoded text would therefore be equal.
    EXPECT_NE(key(first), key(second));
    const std::string link = Dir.File("link.bin");
    ASSERT_EQ(::symlink(first.c_str(), link.c_str()), 0);
    // The key is built from the resolved path, so a link and its target share one set of settings.
    EXPECT_EQ(key(link), key(first)) << "every name of a file";

    const std::string text = Dir.Write("sprites \xc3\xa4.bin", CountingBytes(300));
    // Given no buffer, realpath allocates the result itself, which is why it is freed once the hex
    // is built.
    char* real = ::realpath(text.c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    std::string hex;
    for (const char* at = real; *at; ++at) {
        static constexpr char digits[] = "0123456789abcdef";
        // Without the cast a byte above 0x7F could be negative where char is signed, and would
        // index before the table. 0xC3 gives "c" and then "3".
        hex += digits[static_cast<uint8_t>(*at) >> 4];
        hex += digits[static_cast<uint8_t>(*at) & 15];
    }
    std::free(real);
    EXPECT_EQ(key(text), "columncolours/" + hex);

    // In the window: the first file's columns as colours stay the first file's.
    Start({"rastelo", first});
    Form->Columnascolours1->trigger();
    ASSERT_TRUE(Form->InColour().Current().Columns[0].AsColours);
    // The window is destroyed before the next one starts, so a column setting can reach the next
    // window only through the stored settings.
    Form.reset();
    Start({"rastelo", second});
    EXPECT_FALSE(Form->InColour().Current().Columns[0].AsColours) << "the other file's setting";
    Form.reset();
    Start({"rastelo", first});
    EXPECT_TRUE(Form->InColour().Current().Columns[0].AsColours);
}

} // namespace
} // namespace rastelo::test
