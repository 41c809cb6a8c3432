// SPDX-License-Identifier: GPL-3.0-or-later
// Open, Save, Save as, closing and the save question, with what is on disk
// checked after every answer.
#include "QtDialogs.h"
#include "WindowFixture.h"

#include <filesystem>
#include <pwd.h>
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

// Runs the file commands through the menu, shortcuts, drops and window closing, and checks the
// dialogs shown, the document in memory and the bytes on disk. The user's replies are scripted in
// Dialogs before a command starts, and the questions and errors it raises are recorded there. Many
// tests start from StartEdited, which leaves the file as it was and the document one bit
// different, so Edited() on disk means that a save took place. The last test watches paint events
// instead, to see that a reset redraws the whole client area.
class FileMenu : public WindowTest {
protected:
    // Starts on a file of counting bytes and edits its first byte.
    void StartEdited()
    {
        // Counting starts at zero, so setting the top bit of byte 0 gives 0x80.
        StartWith(CountingBytes(300));
        QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
        ASSERT_TRUE(Form->Doc.Modified);
        ASSERT_EQ(Form->Doc.Buffer[0], 0x80);
    }
    // The expected bytes are built anew and not taken from the document, so that a wrong buffer
    // cannot confirm itself.
    std::vector<uint8_t> Edited() const
    {
        auto bytes = CountingBytes(300);
        bytes[0] = 0x80;
        return bytes;
    }
    // The title, a bar and the text, as the dialogs record it. The callers pass the full path,
    // while the window's caption shows the bare file name.
    std::string Question(const std::string& name) const { return "Rastelo|Save Changes to " + name + " ?"; }
};

TEST_F(FileMenu, OpenWithEditsAsksFirst)
{
    // One answer to the save question, and whether the open dialog follows and the file is
    // written.
    struct Case {
        Answer answer;
        bool dialogShown;
        bool saved;
    };
    for (const Case c : {Case{Answer::Cancel, false, false}, Case{Answer::No, true, false}, Case{Answer::Yes, true, true}}) {
        // Clears the records of the round before, since the checks below count questions and
        // dialogs for one round.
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
        // With Yes the save comes before the open dialog, so the file is written even though that
        // dialog is then cancelled.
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
    Key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(Dialogs.Questions.empty());
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Rastelo - other.a26"));
    EXPECT_EQ(Form->Doc.BufferSize, 1);
    // The name is replaced along with the bytes, so a later save goes to the new file.
    EXPECT_EQ(Form->OpenDialog1.FileName, other);
}

TEST_F(FileMenu, OpenCancelledOrNamingNoFileKeepsTheCurrentName)
{
    // No choice at all, and a path where no file exists. Both must leave the loaded document, its
    // name and its caption alone.
    for (const std::optional<std::string>& chosen : {std::optional<std::string>{}, std::optional(std::string("/no/such.bin"))}) {
        StartEdited();
        Dialogs.OpenNames = {chosen};
        Dialogs.Answers = {Answer::No};
        Form->Open2->trigger();
        EXPECT_EQ(Form->OpenDialog1.FileName, Path);
        EXPECT_TRUE(Dialogs.Errors.empty());
        EXPECT_EQ(Form->windowTitle(), QStringLiteral("Rastelo - rom.bin"));
        // The discarded question did not discard the edits: they are still in the buffer and a
        // save writes them.
        Form->Save1->trigger();
        EXPECT_EQ(ReadBytes(Path), Edited()) << "Save still writes to the loaded file";
        EXPECT_FALSE(Form->Doc.Modified);
    }
}

TEST_F(FileMenu, SaveAsThenSaveWriteToTheNewName)
{
    StartEdited();
    const std::string copy = Dir.File("copy.bin");
    // The reply to the save dialog must be scripted before the shortcut, which asks for it at
    // once.
    Dialogs.SaveNames = {copy};
    Key(Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(Dialogs.SaveDefaults, std::vector<std::string>{Path}) << "the dialog opens on the current file";
    EXPECT_EQ(ReadBytes(copy), Edited());
    EXPECT_EQ(ReadBytes(Path), CountingBytes(300));
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Rastelo - copy.bin")) << "the caption names what Save writes";

    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 1));
    Key(Qt::Key_S, Qt::ControlModifier);
    auto twice = Edited();
    // Byte 1 held 0x01, and its top bit makes it 0x81. The first edit is still there, so both must
    // reach the copy.
    twice[1] = 0x81;
    EXPECT_EQ(ReadBytes(copy), twice);
    EXPECT_EQ(ReadBytes(Path), CountingBytes(300));

    // Another edit, since closing asks nothing after a save. The question must name the copy, not
    // the file first opened.
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 2));
    Dialogs.Answers = {Answer::Cancel};
    Form->close();
    EXPECT_EQ(Dialogs.Questions.back(), Question(copy));
}

TEST_F(FileMenu, SaveAsCancelledChangesNothing)
{
    StartEdited();
    // No name is scripted, which stands for a cancelled dialog.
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
    // Cancel keeps the window and the edits, No drops them, and Yes writes them before the window
    // goes.
    for (const Case c : {Case{Answer::Cancel, true, false}, Case{Answer::No, false, false}, Case{Answer::Yes, false, true}}) {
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
    StartEdited();
    // The folder is missing, so the file cannot be created.
    const std::string nowhere = Dir.File("gone/rom.bin");
    Dialogs.SaveNames = {nowhere};
    Form->Saveas1->trigger();
    EXPECT_EQ(Dialogs.Errors, std::vector<std::string>{"Invalid filename."});
    // The new name is kept although the write failed, so the saves asked for by the two commands
    // below fail as well.
    EXPECT_EQ(Form->OpenDialog1.FileName, nowhere) << "a following Save writes there";

    // One Yes for closing and one for Open. Each save fails, and the command behind it must stop
    // there, or the edits would be lost.
    Dialogs.Answers = {Answer::Yes, Answer::Yes};
    Form->close();
    EXPECT_TRUE(Form->isVisible()) << "the window stays open";
    EXPECT_TRUE(Form->Doc.Modified);
    EXPECT_EQ(Form->Doc.Buffer[0], 0x80);
    Form->Open2->trigger();
    EXPECT_TRUE(Dialogs.OpenDefaults.empty()) << "Open shows no dialog";
    // One error each from Save as, closing and Open.
    EXPECT_EQ(Dialogs.Errors.size(), 3u);
    EXPECT_EQ(ReadBytes(Path), CountingBytes(300));
}

TEST_F(FileMenu, SaveAsOntoWhatIsNoFileKeepsNameBytesAndEdits)
{
    StartEdited();
    // Opening a pipe for writing can block until something reads from it, so a save that simply
    // opened the name could hang here.
    ASSERT_EQ(::mkfifo(Dir.File("pipe").c_str(), 0644), 0);
    // Two links that point at each other: following either ends in ELOOP.
    std::filesystem::create_symlink("loopB", Dir.File("loopA"));
    std::filesystem::create_symlink("loopA", Dir.File("loopB"));
    struct Case {
        std::string name;
        std::string error;
    };
    // A pipe, a device and a folder are refused as denied, while the link loop reports the
    // system's error number. Unlike the missing folder in the test before, none of these names is
    // adopted.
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
    // The save must not have put a regular file in place of the pipe or the link. The link is
    // examined itself, without being followed.
    EXPECT_TRUE(std::filesystem::is_fifo(Dir.File("pipe")));
    EXPECT_TRUE(std::filesystem::is_symlink(Dir.File("loopA")));
}

// Accepts the file dialog that is about to open, as a click on its Save
// button would, without sending it any key.
void AcceptNextFileDialog()
{
    // Must be queued before the dialog is opened, since that call blocks; the timer then fires in
    // the dialog's event loop. Accept is protected in QFileDialog and is therefore invoked by
    // name.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            QMetaObject::invokeMethod(dialog, "accept");
    });
}

TEST_F(FileMenu, ANameThatIsNoTextComesBackFromTheSaveDialogAsItsBytes)
{
    // The literal is split because the b would otherwise be read as another hex digit of the
    // escape. The byte 0xFF never occurs in UTF-8, so a plain trip through QString would lose it.
    const std::string name = Dir.File("a\xff" "b.bin");
    Dir.Write("a\xff" "b.bin", {1, 2});
    QtDialogs dialogs(nullptr);
    AcceptNextFileDialog();
    // The dialog is accepted untouched, so the offered name must return byte for byte.
    EXPECT_EQ(dialogs.SaveFileName(FileFilter, name), name);
    AcceptNextFileDialog();
    EXPECT_EQ(dialogs.SaveFileName(FileFilter, Dir.File("plain.bin")), Dir.File("plain.bin"));

    // A choice that matches the offered name gives back that name's own bytes. Another choice is
    // taken as it stands, and so is one made when no name was offered.
    EXPECT_EQ(ChosenPath(QtPath(name), name), name);
    EXPECT_EQ(ChosenPath(QtPath(Dir.File("other.bin")), name), Dir.File("other.bin"));
    EXPECT_EQ(ChosenPath(QtPath(Dir.File("other.bin")), ""), Dir.File("other.bin"));
}

TEST_F(FileMenu, ADroppedFileOpensLikeTheOpenDialog)
{
    StartEdited();
    const std::string other = Dir.Write("dropped.bin", {1, 2, 3});
    // Sends what a real drag delivers, the enter event and then the drop. Both events hold a
    // pointer to the mime data, which lives on the stack; sendEvent returns after delivery, so it
    // lasts long enough.
    auto drop = [&](const std::string& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(Form->Client, &enter);
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(Form->Client, &drop);
    };
    Dialogs.Answers = {Answer::Cancel};
    drop(other);
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Rastelo - rom.bin")) << "Cancel keeps the edits";
    Dialogs.Answers = {Answer::No};
    // The answer No lets the command go on to a file that is not there. The 300 loaded bytes stay,
    // and so do the edits.
    drop(Dir.File("vanished.bin"));
    EXPECT_EQ(Form->OpenDialog1.FileName, Path) << "no such file: nothing opens";
    EXPECT_EQ(Form->Doc.BufferSize, 300);
    Dialogs.Answers = {Answer::Yes};
    drop(other);
    // The edits outlived both earlier drops, so this Yes still has them to save before the dropped
    // file replaces the document.
    EXPECT_EQ(ReadBytes(Path), Edited());
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Rastelo - dropped.bin"));
    EXPECT_EQ(Form->Doc.BufferSize, 3);
}

TEST_F(FileMenu, SaveWithoutAFileDoesNothing)
{
    Start();
    // Calls the handler directly, so the result does not depend on whether the menu item is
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
    // The refusal leaves the disk untouched and the document modified, so the same edit can be
    // saved by the second try.
    EXPECT_EQ(ReadBytes(Path)[0], 0);
    EXPECT_TRUE(Form->Doc.Modified);
    Dialogs.Answers = {Answer::Yes};
    Form->Save1->trigger();
    EXPECT_EQ(ReadBytes(Path)[0], 0x80);
    EXPECT_FALSE(Form->Doc.Modified);
    struct stat st {};
    ::stat(Path.c_str(), &st);
    // The mask removes the file type from st_mode and keeps the permission bits.
    EXPECT_EQ(st.st_mode & 07777, 0444u) << "and it stays read-only";
}

// A copy of old bytes that an unfinished save left beside the file is
// offered before the file is shown; each answer does what it says.
TEST_F(FileMenu, ALeftoverCopyIsOfferedBeforeTheFileIsShown)
{
    // The index of the button chosen, whether the copy is still there afterwards, and the byte
    // that fills both the file and the window.
    struct Case {
        int choice;
        bool copyStays;
        uint8_t shown;
    };
    const auto mixed = std::vector<uint8_t>(300, 0x22);
    const auto old = std::vector<uint8_t>(300, 0x11);
    // The buttons count from 0: restore, keep, delete. With -1 no choice is scripted, and the
    // outcome is that of keeping the file.
    for (const Case& c : {Case{0, false, 0x11}, Case{1, true, 0x22}, Case{2, false, 0x22}, Case{-1, true, 0x22}}) {
        // The window goes before the files are written afresh, and the questions are cleared so
        // that the count below is for this start alone.
        Form.reset();
        Dialogs.Questions.clear();
        const std::string rom = Dir.Write("rom.bin", mixed);
        const std::string copy = Dir.Write("rom.bin.rastelo-backup-AbCd1234", old);
        if (c.choice >= 0)
            Dialogs.Choices = {c.choice};
        Start({"rastelo", rom});
        ASSERT_EQ(Dialogs.Questions.size(), 1u) << c.choice;
        // The record joins title, text and buttons with bars. The test made the copy itself, so
        // its owner is the user running the test.
        EXPECT_EQ(Dialogs.Questions.front(),
                  "Rastelo|A save of rom.bin did not finish. A whole copy of what the file held before it is at\n" + copy
                      + "\n(owned by " + ::getpwuid(::geteuid())->pw_name + ")\n\nRestore the copy over the file, keep the file as it is (the copy stays), or delete the "
                        "copy?|Restore the copy|Keep the file|Delete the copy");
        EXPECT_EQ(std::filesystem::exists(copy), c.copyStays) << c.choice;
        EXPECT_EQ(ReadBytes(rom), std::vector<uint8_t>(300, c.shown)) << c.choice;
        EXPECT_EQ(Bytes(), std::vector<uint8_t>(300, c.shown)) << c.choice;
        // Removing a file that is already gone is no error here, so this serves the restored and
        // deleted cases too.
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
    // The union of the painted regions, so several partial paints can add up to the whole area.
    QRegion Painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++Paints;
            Painted += static_cast<QPaintEvent*>(event)->region();
        }
        // Returning false passes the event on, so the widget still paints itself.
        return false;
    }
};

// An expose may be served from Qt's backing store, which still holds the last
// grid: the reset itself asks for a repaint.
TEST_F(FileMenu, AResetRepaintsAtOnce)
{
    StartWith(CountingBytes(300));
    const std::string empty = Dir.Write("empty.bin", {});
    // Lets the paints of the opening window finish before the counter is installed; otherwise they
    // would be counted as the reset's.
    QTest::qWait(50);
    PaintCounter counter;
    Form->Client->installEventFilter(&counter);
    // Opening an empty file resets the window to its state without a file, as the caption shows.
    Dialogs.OpenNames = {empty};
    Key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(Form->windowTitle(), QString::fromLatin1(NoFileCaption));
    // A repaint that was asked for arrives through the event loop, so the loop must run before the
    // region is checked.
    QTest::qWait(100);
    EXPECT_EQ(counter.Painted, QRegion(Form->Client->rect())) << "the old grid stays on screen";
    Form->Client->removeEventFilter(&counter);
}

} // namespace
} // namespace rastelo::test
