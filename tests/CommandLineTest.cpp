// SPDX-License-Identifier: GPL-3.0-or-later
// The command line, run as a script runs it: the program itself, with no
// display, its exit code, its standard output and error, and what it leaves
// on disk. The bits-only export is checked against ImageMagick's reading of
// the same bytes where ImageMagick is installed.
#include "CommandLine.h"
#include "Geometry.h"
#include "TempDir.h"
#include "Version.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rastelo::test {
namespace {

// The program is tested from the outside: Rastelo() forks, runs the built binary in a test's own
// temporary folder and hands back what came out as a ProgramRun, and the tests then open the
// pictures left in that folder. Two tests go another way: the one that waits for the settings file
// forks by itself, and the one for the reader calls ReadCommandLine in this process. The expected
// pixels follow from a few bytes written at the start of a test, so a change to those bytes
// changes the expectations below them.
struct ProgramRun {
    // Stays -1 when the pipes could not be made, and is -1 as well for a child that a signal
    // ended.
    int Exit = -1;
    std::string Out, Err;
};

// Reads until read() gives 0 or an error. A pipe gives 0 only once no process holds its write end,
// so the caller must have closed its own copy first, or this would wait for ever.
std::string ReadAll(int fd)
{
    std::string text;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<size_t>(n));
    return text;
}

// Runs the program with no display in `folder`. A run that opens a window is
// ended once it has written a line to standard error, or after 20 seconds.
ProgramRun Rastelo(const std::vector<std::string>& arguments, const std::string& folder, bool window = false)
{
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        // The names in `arguments` are relative to `folder`. The binary is executed after this
        // change too, so a relative RASTELO_BINARY would be looked up from there. 127 is what a
        // shell gives for a command it cannot run, and no test expects it. _exit leaves out the
        // exit handlers and buffered output that the child copied from the test process.
        if (::chdir(folder.c_str()) != 0)
            ::_exit(127);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        // Only a windowed run gets the offscreen platform. For the others an inherited setting is
        // removed, so that it cannot hide an export that needs a display.
        if (window)
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        else
            ::unsetenv("QT_QPA_PLATFORM");
        // execv wants the program's name first and a null pointer last. It takes pointers to
        // non-const characters but does not write through them, and the strings stay alive in
        // `arguments` until the program replaces this process.
        std::vector<char*> argv{const_cast<char*>(RASTELO_BINARY)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(RASTELO_BINARY, argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    ProgramRun run;
    if (window) {
        pollfd wait{err[0], POLLIN, 0};
        ::poll(&wait, 1, 20000);
        char chunk[4096];
        // One read takes what has arrived. ReadAll would wait for the end of the stream, which
        // does not come while the window is open.
        const ssize_t n = ::read(err[0], chunk, sizeof chunk);
        if (n > 0)
            run.Err.assign(chunk, static_cast<size_t>(n));
        ::kill(pid, SIGKILL);
    } else {
        run.Err = ReadAll(err[0]);
    }
    // A window has been killed by now, which closed its end of this pipe; before the kill this
    // read would not come to an end.
    run.Out = ReadAll(out[0]);
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The exit status means something only after a normal exit. A crashed export therefore gives
    // -1, which matches neither 0 nor the 1 and 2 of the failing cases.
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Counts line ends, so a last line without one is not counted: "a\nb" gives 1.
size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(CommandLine, HelpAndVersionPrintAndExitWithoutADisplay)
{
    TempDir dir;
    const ProgramRun help = Rastelo({"--help"}, dir.Path());
    EXPECT_EQ(help.Exit, 0);
    EXPECT_NE(help.Out.find("Usage: rastelo [options] FILE"), std::string::npos) << help.Out;
    EXPECT_NE(help.Out.find("--export <OUT>"), std::string::npos);
    EXPECT_EQ(help.Err, "");
    const ProgramRun version = Rastelo({"--version"}, dir.Path());
    EXPECT_EQ(version.Exit, 0);
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // beginning of the output and lets more text follow.
    EXPECT_EQ(version.Out.rfind(std::string("Rastelo ") + Version + "\nLicence: GPL-3.0-or-later", 0), 0u) << version.Out;
}

TEST(CommandLine, BadExportsSayWhyInOneLineAndWriteNothing)
{
    TempDir dir;
    // 4096 bytes is 0x1000. The case with offset 1000 relies on this: read as hexadecimal it is
    // the first offset past the last byte, 0xFFF, while a decimal 1000 would lie inside the file.
    dir.Write("rom.bin", CountingBytes(4096));
    dir.Write("empty.bin", {});
    dir.Write("big.bin", CountingBytes(size_t{1} << 20));
    std::filesystem::create_directory(dir.File("folder"));
    struct Case {
        std::vector<std::string> arguments;
        int exit;
        std::string says;
    };
    // Exit code 2 is for arguments that do not fit, by themselves or against the file's length,
    // and 1 for a file or folder that cannot be read or written. `says` need only occur somewhere
    // in the error output; where it ends in a line break, it fixes the end of the line as well.
    const std::vector<Case> cases = {
        {{"--export", "out.png", "--width", "7", "rom.bin"}, 2, "--width"},
        {{"--export", "out.png", "--width", "two", "rom.bin"}, 2, "--width"},
        {{"--export", "out.png", "--rows", "0", "rom.bin"}, 2, "--rows"},
        {{"--export", "out.png", "--rows", "5", "--all", "rom.bin"}, 2, "--all"},
        {{"--export", "out.png", "--offsets", "$10", "rom.bin"}, 2, "--offsets"},
        {{"--export", "out.png", "--offsets", "1,2,3,4,5,6,7", "rom.bin"}, 2, "--offsets"},
        {{"--export", "out.png", "--offsets", "1000", "rom.bin"}, 2, "beyond the end"},
        {{"--export", "out.png", "--frobnicate", "rom.bin"}, 2, "frobnicate"},
        {{"--export", "out.png"}, 2, "FILE"},
        {{"--export", "out.png", "missing.bin"}, 1, "missing.bin: File not found."},
        {{"--export", "out.png", "folder"}, 1, "rastelo: folder: is a folder, not a file\n"},
        {{"--export", "out.png", "empty.bin"}, 1, "empty"},
        {{"--export", "out.png", "--all", "big.bin"}, 2, "--bits"},
        {{"--export", "no-folder/out.png", "rom.bin"}, 1,
         "rastelo: no-folder/out.png: the folder no-folder does not exist\n"},
        {{"--export", "rom.bin/out.png", "rom.bin"}, 1, "rastelo: rom.bin/out.png: rom.bin is a file, not a folder\n"},
        {{"--export", "no-folder/out.png", "--bits", "rom.bin"}, 1,
         "rastelo: no-folder/out.png: the folder no-folder does not exist\n"},
        {{"--export", "folder", "--bits", "rom.bin"}, 1,
         "rastelo: folder: is a folder; give the name of the picture to write\n"},
        {{"--export", "folder", "rom.bin"}, 1, "rastelo: folder: is a folder; give the name of the picture to write\n"},
        {{"--bits", "rom.bin"}, 2, "--bits is for --export only"},
        {{"--rows", "3", "rom.bin"}, 2, "--rows is for --export only"},
        {{"--palette", "pal", "rom.bin"}, 2, "--palette is for --export and --import only"},
        {{"--export", "out.png", "--palette", "rgb", "rom.bin"}, 2, "--palette takes ntsc, pal or secam, not 'rgb'"},
        {{"--export", "out.png", "--bits", "--colour-columns", "2", "rom.bin"}, 2,
         "--colour-columns colours the picture as shown; --bits writes one bit a pixel"},
        {{"--export", "out.png", "--colour-columns", "7", "rom.bin"}, 2,
         "--colour-columns: a column is a number from 1 to 6, not '7'"},
        {{"--export", "out.png", "--colours-from", "1:$1G", "rom.bin"}, 2,
         "--colours-from: a colour is a value from $00 to $FF, not '$1G'"},
        {{"--export", "out.png", "--colours-from", "1", "rom.bin"}, 2,
         "--colours-from: bit colours are COLUMN:SET or COLUMN:SET:CLEAR, not '1'"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = Rastelo(c.arguments, dir.Path());
        std::string shown;
        for (const std::string& a : c.arguments)
            shown += a + " ";
        EXPECT_EQ(run.Exit, c.exit) << shown << run.Err;
        EXPECT_NE(run.Err.find(c.says), std::string::npos) << shown << run.Err;
        EXPECT_EQ(run.Err.rfind("rastelo: ", 0), 0u) << shown << run.Err;
        // A second line is allowed only with exit code 2 and only when the output holds the word
        // "Try"; otherwise one line is the limit.
        EXPECT_LE(Lines(run.Err), c.exit == 2 && run.Err.find("Try") != std::string::npos ? 2u : 1u) << run.Err;
        // The cases share one folder, so a picture wrongly written by one case makes the later
        // ones fail too. The first failure is the one to look at.
        EXPECT_FALSE(std::filesystem::exists(dir.File("out.png"))) << shown;
    }
    // Two cases name this folder as the output. It must neither be replaced by a picture nor be
    // left with anything inside.
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("folder")));
}

TEST(CommandLine, ExportsDrawWhatTheyAreAskedFor)
{
    TempDir dir;
    dir.Write("rom.bin", {0x80, 0x01, 0xF0, 0x0F, 0x55});
    ProgramRun run = Rastelo({"--export", "bits.png", "--bits", "--width", "2", "--offsets", "0,2", "--rows", "2", "rom.bin"},
                      dir.Path());
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    QImage bits(QString::fromStdString(dir.File("bits.png")));
    bits = bits.convertToFormat(QImage::Format_RGB32);
    // A bits-only export draws one pixel for each bit: 2 columns of 8 bits across, 2 rows down.
    // Column 0 starts at offset 0 and shows 0x80, 0x01; column 1 starts at offset 2 and shows
    // 0xF0, 0x0F.
    ASSERT_EQ(bits.size(), QSize(16, 2));
    // Bit 7 is leftmost, so x is 8 * column + 7 - bit. In column 1, x = 11 is bit 4 of 0xF0, its
    // last set bit, and x = 12 is bit 3, which is clear.
    auto black = [&](int x, int y) { return bits.pixel(x, y) == 0xFF000000u; };
    EXPECT_TRUE(black(0, 0) && !black(1, 0)) << "0x80 in column 0";
    EXPECT_TRUE(black(8, 0) && black(11, 0) && !black(12, 0)) << "0xF0 in column 1";
    EXPECT_TRUE(black(7, 1) && !black(0, 1)) << "0x01 below it";

    run = Rastelo({"--export", "shown.png", "--stretch", "--mirror", "--descend", "--rows", "3", "--", "rom.bin"},
                  dir.Path());
    ASSERT_EQ(run.Exit, 0) << run.Err;
    const QImage shown(QString::fromStdString(dir.File("shown.png")));
    // Without --width there is one column, 231 pixels wide in all, and the 3 rows take 12 pixels
    // each.
    EXPECT_EQ(shown.size(), QSize(30 + 8 * 25 + 1, 36));

    // A file named like one of Qt's own options is a file, with or
    // without "--" before it.
    dir.Write("-reverse", {0xFF});
    run = Rastelo({"--export", "qt.png", "--bits", "--", "-reverse"}, dir.Path());
    EXPECT_EQ(run.Exit, 0) << run.Err;
    run = Rastelo({"--export", "dash.png", "--bits", "-reverse"}, dir.Path());
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_TRUE(std::filesystem::exists(dir.File("dash.png")));
}

// A build script's coloured sprite: column 1 the sprite, column 2 its
// colour table, shown as a strip of colours and colouring the sprite's
// bits; the clear bits in one colour.
TEST(CommandLine, ExportsInTheConsolesColours)
{
    TempDir dir;
    dir.Write("rom.bin", {0x80, 0x01, 0x1E, 0x44});
    struct Case {
        std::vector<std::string> palette;
        Colour set0, set1, clear; // the bits' colours in rows 0 and 1, the background
    };
    // The first two cases expect the same colours, which makes NTSC the palette used when none is
    // given.
    const Case cases[] = {
        {{}, 0xFDFD48, 0xB12827, 0x00008A},
        {{"--palette", "ntsc"}, 0xFDFD48, 0xB12827, 0x00008A},
        {{"--palette", "secam"}, 0xFFFFFF, 0xEF326D, 0x000000},
    };
    for (const Case& c : cases) {
        // The command line counts columns from 1, while `at` below counts from 0. "1:2:$80" gives
        // the set bits of column 1 the colour in column 2 on the same row, and its clear bits the
        // fixed colour $80. Every case writes the same shown.png, so a run must replace the
        // picture of the one before.
        std::vector<std::string> arguments{"--export", "shown.png", "--width", "2", "--offsets", "0,2", "--rows", "2",
                                           "--colour-columns", "2", "--colours-from", "1:2:$80"};
        arguments.insert(arguments.end(), c.palette.begin(), c.palette.end());
        arguments.push_back("rom.bin");
        const ProgramRun run = Rastelo(arguments, dir.Path());
        ASSERT_EQ(run.Exit, 0) << run.Err;
        const QImage picture = QImage(QString::fromStdString(dir.File("shown.png"))).convertToFormat(QImage::Format_RGB32);
        ViewSettings view;
        // Must agree with the --width above, or the cells would be looked for in the wrong places.
        view.ByteWidth = 2;
        const Geometry geometry = GeometryOf(view, 30);
        // Takes the pixel in the middle of a cell, away from its edges, and drops the alpha byte
        // so that it compares with a plain colour value.
        auto at = [&](int s, int j, int r) {
            const Rect cell = geometry.Cell(s, j, r);
            return picture.pixel((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2) & 0xFFFFFFu;
        };
        EXPECT_EQ(at(0, 0, 0), c.set0) << "0x80's bit in the colour of $1E";
        EXPECT_EQ(at(0, 1, 0), c.clear);
        EXPECT_EQ(at(0, 7, 1), c.set1) << "0x01's bit in the colour of $44";
        EXPECT_EQ(at(1, 4, 0), c.set0) << "the colour table";
        EXPECT_EQ(at(1, 4, 1), c.set1);
    }
}

// In Descend, a column given 0 shows byte 0 in its top row; a column not
// given starts as the window starts: at the last byte. The help says so.
TEST(CommandLine, OffsetsGivenAndMissingInDescendFollowTheHelp)
{
    TempDir dir;
    dir.Write("rom.bin", {0x80, 0x01, 0xF0, 0x0F, 0x55});
    const ProgramRun run =
        Rastelo({"--export", "d.png", "--bits", "--descend", "--width", "2", "--offsets", "0", "--rows", "2", "rom.bin"},
                dir.Path());
    ASSERT_EQ(run.Exit, 0) << run.Err;
    QImage bits = QImage(QString::fromStdString(dir.File("d.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(bits.size(), QSize(16, 2));
    // Puts a byte together again from its eight pixels, leftmost first, black as 1. For 0x80 the
    // first pixel gives 1 and the seven white ones shift it up to 0x80.
    auto byteAt = [&](int column, int row) {
        int value = 0;
        for (int j = 0; j < 8; ++j)
            value = value << 1 | (bits.pixel(8 * column + j, row) == 0xFF000000u);
        return value;
    };
    EXPECT_EQ(byteAt(0, 0), 0x80) << "given 0: byte 0 on top";
    // Going back from byte 0 leads to byte 4, the last of the five, which is 0x55. Column 1 starts
    // on that byte and goes back to byte 3, 0x0F.
    EXPECT_EQ(byteAt(0, 1), 0x55) << "then backwards, round the end";
    EXPECT_EQ(byteAt(1, 0), 0x55) << "not given: the last byte on top";
    EXPECT_EQ(byteAt(1, 1), 0x0F);
    // The help wraps its lines; read it as one line.
    std::string help;
    // Each run of white space becomes one space, and leading white space is dropped, so a phrase
    // broken over two lines is still found. Naming the member Out directly in the loop keeps the
    // whole temporary ProgramRun alive until the loop ends.
    for (const char ch : Rastelo({"--help"}, dir.Path()).Out)
        if (!std::isspace(static_cast<unsigned char>(ch)) || (!help.empty() && help.back() != ' '))
            help += std::isspace(static_cast<unsigned char>(ch)) ? ' ' : ch;
    EXPECT_NE(help.find("A column not given"), std::string::npos);
    EXPECT_NE(help.find("with --descend"), std::string::npos);
    EXPECT_EQ(help.find("0 for any not given"), std::string::npos);
}

TEST(CommandLine, AMissingFileOpensTheEmptyWindowWithOneLineSayingWhy)
{
    TempDir dir;
    // The exit code is not checked, since Rastelo() kills the window and no exit code comes of
    // that.
    const ProgramRun run = Rastelo({"missing.bin"}, dir.Path(), true);
    EXPECT_EQ(run.Err, "rastelo: missing.bin: File not found.\n");
}

// The whole windowed start: fonts warmed on another core, the window, the
// file loaded. Once the event loop runs, the file joins the recent files on
// disk; a start that hung would never write them.
TEST(CommandLine, TheWindowOpensTheFileAndRunsItsEventLoop)
{
    TempDir dir;
    const std::string rom = dir.Write("rom.bin", {1, 2, 3});
    const char* config = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(config, nullptr) << "the tests keep their settings in a folder of their own";
    const std::string settings = std::string(config) + "/Rastelo/Rastelo.conf";
    // An entry left by an earlier run must not count as this one's. Removing a file that does not
    // exist is no error.
    std::filesystem::remove(settings);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execl(RASTELO_BINARY, RASTELO_BINARY, rom.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Reads the settings afresh at each call. While the file does not exist the text is empty, and
    // the answer is no.
    const auto remembered = [&] {
        std::ifstream file(settings);
        const std::string text{std::istreambuf_iterator<char>(file), {}};
        return text.find(rom) != std::string::npos;
    };
    // Looks every 50 ms, at most 400 times, and stops as soon as the file is remembered.
    for (int waited = 0; waited < 20000 && !remembered(); waited += 50)
        ::usleep(50 * 1000);
    // Kept until the child is killed and waited for, so that the outcome is reported with no
    // process left running.
    const bool found = remembered();
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    EXPECT_TRUE(found) << "no recent file in " << settings;
}

TEST(CommandLine, TheReaderKeepsTheFileAsTypedAndOnlyTheFirst)
{
    // The byte 0xFF never occurs in valid UTF-8, so the name survives only if it is carried as
    // bytes and not converted to text on the way.
    CommandLine line = ReadCommandLine({"rastelo", "a\xff.bin", "second.bin"});
    EXPECT_EQ(line.Run, CommandLine::Mode::Window);
    EXPECT_EQ(line.File, "a\xff.bin");
    line = ReadCommandLine({"rastelo", "--", "--help"});
    EXPECT_EQ(line.Run, CommandLine::Mode::Window);
    EXPECT_EQ(line.File, "--help");
    line = ReadCommandLine({"rastelo"});
    EXPECT_EQ(line.File, "");
    // Options are the program's own -- words and -h, -v; the rest are files.
    struct Case {
        std::vector<std::string> arguments;
        CommandLine::Mode mode;
        std::string file;
    };
    // An option's value is taken even when it begins with a dash, as "-out.png" is, and is not
    // mistaken for the file. A second file, such as x.qss, is dropped, and an unknown option still
    // leaves the file filled in. Each case needs at least one argument after the program's name,
    // because the messages below print arguments[1].
    const Case cases[] = {
        {{"rastelo", "-reverse"}, CommandLine::Mode::Window, "-reverse"},
        {{"rastelo", "-stylesheet", "x.qss"}, CommandLine::Mode::Window, "-stylesheet"},
        {{"rastelo", "--width", "2", "-odd.bin"}, CommandLine::Mode::Window, "-odd.bin"},
        {{"rastelo", "--export", "-out.png", "game.a26"}, CommandLine::Mode::Export, "game.a26"},
        {{"rastelo", "-h"}, CommandLine::Mode::Help, ""},
        {{"rastelo", "-v"}, CommandLine::Mode::Version, ""},
        {{"rastelo", "--frobnicate", "game.a26"}, CommandLine::Mode::Error, "game.a26"},
    };
    for (const Case& c : cases) {
        line = ReadCommandLine(c.arguments);
        EXPECT_EQ(line.Run, c.mode) << c.arguments[1];
        EXPECT_EQ(line.File, c.file) << c.arguments[1];
    }
    EXPECT_EQ(ReadCommandLine({"rastelo", "--export", "-out.png", "game.a26"}).Export.Output, "-out.png");
    EXPECT_EQ(ReadCommandLine({"rastelo", "--export=o.png", "game.a26"}).Export.Output, "o.png");
}

// ImageMagick's mono: reader takes raw 1-bit data least significant bit
// first, a set bit black: the same bytes with their bits reversed must give
// the same picture as our export, and the bytes themselves our mirrored one.
TEST(CommandLine, BitsMatchImageMagicksReadingOfTheSameBytes)
{
    const char* convert = "/usr/bin/convert";
    if (::access(convert, X_OK) != 0)
        GTEST_SKIP() << "ImageMagick is not installed";
    TempDir dir;
    std::vector<uint8_t> bytes(4096), reversed(4096);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Scattered but repeatable bytes, the same in every run: i = 0 gives 0x00 and i = 1 gives
        // 0xEF.
        bytes[i] = static_cast<uint8_t>(i * 2654435761u >> 11);
        uint8_t r = 0;
        // Bit k moves to bit 7 - k, so 0xEF becomes 0xF7.
        for (int bit = 0; bit < 8; ++bit)
            if (bytes[i] & (1 << bit))
                r = static_cast<uint8_t>(r | (0x80 >> bit));
        reversed[i] = r;
    }
    dir.Write("rom.bin", bytes);
    dir.Write("reversed.bin", reversed);
    // Raw data carries no size of its own, so it is given here: 8 pixels, one byte, to a row.
    const std::string size = "8x" + std::to_string(bytes.size());
    for (const auto& [input, output] : {std::pair{"reversed.bin", "im.png"}, std::pair{"rom.bin", "im-mirror.png"}}) {
        const std::string command = std::string(convert) + " -size " + size + " mono:" + dir.File(input) + " "
                                  + dir.File(output);
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    ASSERT_EQ(Rastelo({"--export", "ours.png", "--bits", "--all", "rom.bin"}, dir.Path()).Exit, 0);
    ASSERT_EQ(Rastelo({"--export", "ours-mirror.png", "--bits", "--mirror", "--all", "rom.bin"}, dir.Path()).Exit, 0);
    for (const auto& [ours, theirs] : {std::pair{"ours.png", "im.png"}, std::pair{"ours-mirror.png", "im-mirror.png"}}) {
        // The two programs may store their pictures in different pixel formats, so both are
        // brought to one format before comparing.
        const QImage a = QImage(QString::fromStdString(dir.File(ours))).convertToFormat(QImage::Format_RGB32);
        const QImage b = QImage(QString::fromStdString(dir.File(theirs))).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(a.size(), QSize(8, 4096));
        // The loop below reads both pictures by the size of the first, so equal sizes are a
        // condition for it.
        ASSERT_EQ(b.size(), a.size());
        // Counted and reported once, since a mismatch could otherwise print up to 32768 messages,
        // one for each pixel.
        int differing = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                differing += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
        EXPECT_EQ(differing, 0) << ours << " against " << theirs;
    }
}

} // namespace
} // namespace rastelo::test
