// SPDX-License-Identifier: GPL-3.0-or-later
// Write into source through the window, on a cartridge dasm builds here with
// its listing beside it: the status bar's source line, the File menu's
// commands, Save writing the source too, and the line opened in an editor
// (a stand-in script that writes down its arguments).
#include "QtDialogs.h"
#include "SourceCommands.h"
#include "StatusLine.h"
#include "WindowFixture.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace rastelo::test {
namespace {

const char* const Game = "    processor 6502\n"
                         "    org $F000\n"
                         "    lda #0\n"
                         "    include \"sprites.asm\"\n"
                         "    org $FFFC\n"
                         "    .word $F000\n"
                         "    .word $F000\n";
const char* const Sprites = "; the ship\n"
                            "Ship .byte %00011000\n"
                            "     .byte $3c\n";

std::string readText(const std::string& path)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

class SourceInWindow : public WindowTest {
protected:
    std::string Bin;

    // game.bin (4 KiB at F000), game.lst beside it; false without dasm.
    bool Build(const std::string& output = "game.bin")
    {
        return std::system(("cd '" + Dir.Path().string() + "' && dasm game.asm -f3 -lgame.lst '-o" + output
                            + "' >/dev/null 2>&1")
                               .c_str())
               == 0;
    }
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dasm")).isEmpty())
            GTEST_SKIP() << "dasm is not installed";
        std::ofstream(Dir.File("game.asm")) << Game;
        std::ofstream(Dir.File("sprites.asm")) << Sprites;
        ASSERT_TRUE(Build());
        Bin = Dir.File("game.bin");
        Start({"rastelo", Bin});
        SetClientHeight(310);
        ASSERT_TRUE(Form->Sources().Map());
    }
    // Paints cell `cell` (0 is bit 7) of the byte on row `row` of the first column.
    void Paint(int row, int cell = 0)
    {
        QTest::mouseClick(Form->Client, Qt::LeftButton, Qt::NoModifier, CellCentre(0, cell, row));
    }
    std::string Note() const { return Form->Status->FullText().toStdString(); }
    // Moves the pointer over the byte on row `row`, from another cell first:
    // a move to where the pointer already is sends no event.
    void PointAt(int row)
    {
        QTest::mouseMove(Form->Client, CellCentre(0, 5, row + 1));
        QTest::mouseMove(Form->Client, CellCentre(0, 3, row));
    }
};

TEST_F(SourceInWindow, TheStatusBarNamesTheLineAndWriteIntoSourceLeavesTheBinaryAsItIs)
{
    PointAt(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form->Status->FullText().contains("sprites.asm:2"); }, 5000)) << Note();
    Paint(2);
    Paint(3);
    ASSERT_EQ(Bytes()[2], 0x98);
    ASSERT_EQ(Bytes()[3], 0xBC);
    const std::vector<uint8_t> painted = Bytes();
    Form->Writesource1->trigger();
    EXPECT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front();
    EXPECT_NE(Note().find("2 lines in sprites.asm rewritten"), std::string::npos) << Note();
    EXPECT_EQ(readText(Dir.File("sprites.asm")), "; the ship\nShip .byte %10011000\n     .byte $bc\n");
    // The assembler now makes what the window shows.
    ASSERT_TRUE(Build("check.bin"));
    EXPECT_EQ(ReadBytes(Dir.File("check.bin")), painted);
    // The binary's edits are unsaved still, and writing the source was no
    // step of their history: one undo takes back the last stroke.
    EXPECT_TRUE(Form->Doc.Modified);
    Form->Undo1->trigger();
    EXPECT_EQ(Bytes()[3], 0x3C);
    EXPECT_EQ(Bytes()[2], 0x98);
}

TEST_F(SourceInWindow, ARefusalNamesTheLineAndWritesNothing)
{
    Paint(0, 6); // lda's opcode
    Paint(2);
    ASSERT_EQ(Bytes()[0], 0xAB);
    Form->Writesource1->trigger();
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_NE(Dialogs.Errors.front().find("game.asm:3: lda is not a list of bytes"), std::string::npos)
        << Dialogs.Errors.front();
    EXPECT_EQ(readText(Dir.File("sprites.asm")), Sprites);
}

TEST_F(SourceInWindow, ARefusalNamingSourceTextIsShownAsPlainText)
{
    // A refusal quotes the source: a string of markup is text, not markup.
    QtDialogs dialogs(Form.get());
    std::optional<Qt::TextFormat> format;
    QString shown;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            format = box->textFormat();
            shown = box->text();
            box->accept();
        }
    });
    dialogs.ShowError("sprites.asm:2: \"<b>AB</b>\" is a string");
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown.toStdString(), "sprites.asm:2: \"<b>AB</b>\" is a string");
}

TEST_F(SourceInWindow, SaveWritesTheSourceTooIsRememberedForTheFile)
{
    EXPECT_FALSE(Form->Savewritessource1->Checked());
    Form->Savewritessource1->trigger();
    EXPECT_TRUE(Form->Savewritessource1->Checked());
    Paint(3);
    Form->Save1->trigger();
    EXPECT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front();
    EXPECT_EQ(ReadBytes(Bin)[3], 0xBC);
    EXPECT_EQ(readText(Dir.File("sprites.asm")), "; the ship\nShip .byte %00011000\n     .byte $bc\n");
    Form.reset();
    Start({"rastelo", Bin});
    EXPECT_TRUE(Form->Savewritessource1->Checked());
}

TEST_F(SourceInWindow, TheLineOpensInTheChosenEditorWithAnArgumentList)
{
    const std::string editor = Dir.File("my editor.sh");
    std::ofstream(editor) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n";
    std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
    // The editor named in the environment is what the box offers first.
    const char* visual = std::getenv("VISUAL");
    const std::optional<std::string> before = visual ? std::optional<std::string>(visual) : std::nullopt;
    ::setenv("VISUAL", "vi", 1);
    QString offered;
    Dialogs.OnExec = [&](QDialog& box) {
        auto* command = box.findChild<QLineEdit*>("EditorCommand");
        offered = command->text();
        command->setText(QStringLiteral("'%1' --line=%l %f").arg(QString::fromStdString(editor)));
        box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    };
    PointAt(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Status->FullText().contains("sprites.asm:3"); }, 5000)) << Note();
    Form->Opensource1->trigger();
    if (before)
        ::setenv("VISUAL", before->c_str(), 1);
    else
        ::unsetenv("VISUAL");
    EXPECT_EQ(offered, QStringLiteral("vi +%l %f"));
    const std::string args = editor + ".args";
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(args) && readText(args).ends_with(".asm\n"); },
                                5000));
    EXPECT_EQ(readText(args), "--line=3\n" + Dir.File("sprites.asm") + "\n");
    // Chosen once: the next line opens without asking.
    std::filesystem::remove(args);
    PointAt(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Status->FullText().contains("sprites.asm:2"); }, 5000)) << Note();
    Form->Opensource1->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(args) && readText(args).ends_with(".asm\n"); },
                                5000));
    EXPECT_EQ(readText(args), "--line=2\n" + Dir.File("sprites.asm") + "\n");
    EXPECT_EQ(Dialogs.ExecCount, 1);
}

// A byte no line made is named as the margin names it: by its address,
// where the margin shows addresses.
TEST_F(SourceInWindow, AByteNoLineMadeIsNamedAsTheMarginNamesIt)
{
    Form->Viewing.SetMap(AddressMap{0xF000, 0}, 0);
    Form->RepaintDirect();
    PointAt(10); // past the sprites: filler that no line lists
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->Status->FullText().contains(".asm:"); }, 5000)) << Note();
    Form->Opensource1->trigger();
    EXPECT_NE(Note().find("No source line made the byte at F00A"), std::string::npos) << Note();
    EXPECT_EQ(Dialogs.ExecCount, 0) << "no editor is asked for";
}

TEST_F(SourceInWindow, ABigMapIsReadBesideTheWindow)
{
    // A listing of over 4 MiB, chosen by name: the command returns while it
    // is still being read, and the map comes in afterwards.
    std::ofstream sprites(Dir.File("sprites.asm"));
    for (int i = 0; i < 120000; ++i)
        sprites << "; a comment line " << i << "\n";
    sprites << "Ship .byte %00011000\n     .byte $3c\n";
    sprites.close();
    ASSERT_TRUE(std::system(("cd '" + Dir.Path().string() + "' && dasm game.asm -f3 -lbig.list -ogame.bin >/dev/null 2>&1")
                                .c_str())
                == 0);
    ASSERT_GT(std::filesystem::file_size(Dir.File("big.list")), 4u << 20);
    Dialogs.OpenNames.push_back(Dir.File("big.list"));
    Form->Loadsourcemap1->trigger();
    EXPECT_EQ(Form->Sources().Map(), nullptr);
    EXPECT_TRUE(Form->Status->FullText().contains("Reading the source map...")) << Note();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Sources().Map() != nullptr; }, 10000));
    EXPECT_FALSE(Form->Status->FullText().contains("Reading the source map...")) << Note();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            PointAt(3);
            return Form->Status->FullText().contains("sprites.asm:120002");
        },
        5000))
        << Note();
}

TEST_F(SourceInWindow, TheMapIsReadAgainWhenTheBuildWritesItAnew)
{
    std::ofstream(Dir.File("sprites.asm")) << "; the ship\n; drawn upside down\n" << std::string(Sprites).substr(11);
    ASSERT_TRUE(Build());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            PointAt(2);
            return Form->Status->FullText().contains("sprites.asm:3");
        },
        5000))
        << Note();
}

} // namespace
} // namespace rastelo::test
