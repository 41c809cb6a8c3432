// SPDX-License-Identifier: GPL-3.0-or-later
// `rastelo --import`, run as a script runs it: the program itself with no
// display, its exit code and output, and the file it leaves on disk.
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace rastelo::test {
namespace {

// Runs the built program as a child process in a temporary folder and checks its exit code, its
// output and the files it leaves. One helper starts the program without a display and collects the
// results, another reads a file back as bytes. The first test exports a picture and imports it
// into zeros with the same options, so the bytes can only come back through the picture. The
// second goes through a table of failing calls and checks after each that the target file was not
// touched.
struct ProgramRun {
    // Stays -1 when the program did not start, did not finish in time or crashed. The tests expect
    // 0, 1 or 2, so such a run cannot pass for an expected failure.
    int Exit = -1;
    std::string Out, Err;
};

ProgramRun Rastelo(const std::vector<std::string>& arguments, const std::string& folder)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: a value inherited from the test run would choose the platform for
    // the program, which has to manage without a display by itself.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    // Lets the tests pass bare file names, which then also appear as such in the messages they
    // compare.
    process.setWorkingDirectory(QString::fromStdString(folder));
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    process.start(QStringLiteral(RASTELO_BINARY), list);
    // Also false when the program could not be started. After a timeout the QProcess destructor
    // kills the child on return.
    if (!process.waitForFinished(30000))
        return {};
    // The exit code has a meaning only after a normal exit, so a crash is turned into -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

// Returns an empty vector for a file that cannot be opened, which then fails the comparison with
// the expected bytes.
std::vector<uint8_t> Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

const std::vector<uint8_t> Sprite{0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01,
                                  0x1E, 0x44, 0x1E, 0x44, 0x1E, 0x44, 0x1E, 0x44};

// What --export writes, --import reads back with the same options, into a
// file of zeros; and the file is saved as Save saves it: through a second
// link to it as well.
TEST(ImportCommandLine, ReadsBackWhatExportWrote)
{
    struct Case {
        const char* Name;
        std::vector<std::string> Options;
    };
    // Two columns of 8 rows cover all 16 bytes, so the import can restore the whole file. Offsets
    // are hexadecimal: descending from 7 and F, the columns show bytes 7 to 0 and 15 to 8.
    const Case cases[] = {
        {"bits only, mirrored and descending", {"--bits", "--width", "2", "--offsets", "7,F", "--mirror", "--descend"}},
        {"as shown, stretched, in colour",
         {"--width", "2", "--offsets", "0,8", "--stretch", "--colour-columns", "2", "--palette", "ntsc"}},
        {"as shown, playfield, inverted", {"--width", "2", "--offsets", "0,8", "--playfield", "--invert"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        dir.Write("rom.bin", Sprite);
        std::vector<std::string> exporting{"--export", "out.png", "--rows", "8"};
        exporting.insert(exporting.end(), c.Options.begin(), c.Options.end());
        exporting.push_back("rom.bin");
        const ProgramRun exported = Rastelo(exporting, dir.Path());
        ASSERT_EQ(exported.Exit, 0) << exported.Err;

        const std::string target = dir.Write("zeros.bin", std::vector<uint8_t>(Sprite.size(), 0));
        // A hard link tells writing in place from replacing: a new file renamed over the target
        // would leave the link with the old zeros.
        ASSERT_EQ(::link(target.c_str(), dir.File("link.bin").c_str()), 0);
        std::vector<std::string> importing{"--import", "out.png"};
        importing.insert(importing.end(), c.Options.begin(), c.Options.end());
        importing.push_back("zeros.bin");
        const ProgramRun imported = Rastelo(importing, dir.Path());
        EXPECT_EQ(imported.Exit, 0) << imported.Err;
        EXPECT_EQ(imported.Out, "");
        EXPECT_EQ(imported.Err, "");
        EXPECT_EQ(Read(target), Sprite);
        EXPECT_EQ(Read(dir.File("link.bin")), Sprite) << "the link still names the file";
    }
}

// Each failure is one line naming what is wrong, with exit 1 (the files) or
// 2 (the options), and the file stays as it was, not even written again.
TEST(ImportCommandLine, FailuresSayWhyAndLeaveTheFile)
{
    TempDir dir;
    const std::string rom = dir.Write("rom.bin", Sprite);
    dir.Write("notes.png", std::vector<uint8_t>{'h', 'i'});
    std::filesystem::create_directory(dir.File("folder"));
    // A picture of three columns, 343 pixels wide, is neither 239 nor a multiple of 2 * 8 = 16, so
    // importing it as two columns must fail.
    ASSERT_EQ(Rastelo({"--export", "wide.png", "--width", "3", "rom.bin"}, dir.Path()).Exit, 0);
    // One row more than the 16 bytes of the file, so a picture of the right width still does not
    // fit.
    ASSERT_EQ(Rastelo({"--export", "tall.png", "--bits", "--rows", "17", "rom.bin"}, dir.Path()).Exit, 0);
    struct stat before {};
    ASSERT_EQ(::stat(rom.c_str(), &before), 0);
    struct Case {
        std::vector<std::string> Arguments;
        int Exit;
        std::string Says;
    };
    const Case cases[] = {
        {{"--import", "notes.png", "rom.bin"}, 1, "rastelo: notes.png: is not a PNG picture\n"},
        {{"--import", "gone.png", "rom.bin"}, 1, "rastelo: gone.png: File not found.\n"},
        {{"--import", "folder", "rom.bin"}, 1, "rastelo: folder: is a folder, not a file\n"},
        {{"--import", "wide.png", "--width", "2", "rom.bin"}, 1,
         "rastelo: wide.png: The picture is 343 pixels wide; a picture of 2 columns is 16 (one pixel a cell, or a "
         "whole number of times that) or 239 (as the window shows it at zoom 1).\n"},
        {{"--import", "tall.png", "rom.bin"}, 1,
         "rastelo: tall.png: The picture's 17 rows of 1 column take 17 bytes; the file holds 16.\n"},
        {{"--import", "tall.png", "--offsets", "20", "rom.bin"}, 2, "--offsets: 0020 lies beyond the end of rom.bin"},
        {{"--import", "wide.png", "--export", "out.png", "rom.bin"}, 2, "--export and --import cannot both be given"},
        {{"--import", "wide.png", "--rows", "3", "rom.bin"}, 2, "--rows is for --export only"},
        {{"--import", "wide.png"}, 2, "--import needs a FILE to read the picture into"},
        {{"--import", "wide.png", "folder"}, 1, "rastelo: folder: is a folder, not a file\n"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.Arguments)
            shown += a + " ";
        SCOPED_TRACE(shown);
        const ProgramRun run = Rastelo(c.Arguments, dir.Path());
        EXPECT_EQ(run.Exit, c.Exit) << run.Err;
        EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(run.Err.rfind("rastelo: ", 0), 0u) << run.Err;
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(Read(rom), Sprite);
        struct stat after {};
        ASSERT_EQ(::stat(rom.c_str(), &after), 0);
        // A replaced file would have another inode, and one rewritten with the same bytes a later
        // time. Comparing the contents alone would miss both.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    }
}

} // namespace
} // namespace rastelo::test
