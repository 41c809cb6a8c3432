// SPDX-License-Identifier: GPL-3.0-or-later
// Run (F9) and Run with (Shift+F9) through the window, with a stand-in
// program that records its arguments and the file's bytes when it starts.
#include "RunArguments.h"
#include "Runner.h"
#include "RunTurn.h"

#include <QCheckBox>
#include <csignal>
#include <sys/wait.h>
#include "WindowFixture.h"

#include <QDialog>
#include <QLineEdit>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace rastelo::test {
namespace {

// Two table tests check the plain functions that split an argument line and put the file name into
// it; the window tests press real keys and start real processes. They talk to the started script
// through environment variables, which a child inherits, so these must be set before the key
// press. A usual pass opens a file, scripts the box, presses F9 and waits for the record file.
// Since that file's existence is the signal, it must be removed before each further run that waits
// for it.
TEST(RunArgumentsList, TheFileTakesThePlaceOfPercentFOrComesLast)
{
    struct Case {
        std::vector<std::string> words;
        std::string file;
        std::vector<std::string> expected;
    };
    // The file is put in after splitting, so a name with spaces or quotes stays one word. It is
    // appended only where no word holds %f: {"-a", "%f", "%f.sym"} with /r/g fills both places and
    // adds nothing. A relative name with a leading dash gets the folder in front, so -odd.bin
    // becomes /work/-odd.bin and cannot be read as an option.
    const std::vector<Case> cases = {
        {{}, "/r/game.a26", {"/r/game.a26"}},
        {{"-fullscreen"}, "/r/game.a26", {"-fullscreen", "/r/game.a26"}},
        {{"%f", "-x"}, "/r/game.a26", {"/r/game.a26", "-x"}},
        {{"--rom=%f"}, "/r/game.a26", {"--rom=/r/game.a26"}},
        {{"-a", "%f", "%f.sym"}, "/r/g", {"-a", "/r/g", "/r/g.sym"}},
        {{}, "-odd.bin", {"/work/-odd.bin"}},
        {{"%f"}, "a b;$(x)'\"\n.bin", {"a b;$(x)'\"\n.bin"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunArguments(c.words, c.file, "/work"), c.expected) << c.file;
    EXPECT_EQ(CannotRunText("stella", "No such file or directory"), "Cannot run stella: No such file or directory.");
}

class Run : public WindowTest {
protected:
    Run()
    {
        stand_in_ = Dir.File("stand-in.sh");
        std::ofstream(stand_in_) << "#!/bin/sh\n"
                                    "record=\"$RASTELO_RUN_RECORD\"\n"
                                    ": > \"$record.part\"\n"
                                    "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$record.part\"; done\n"
                                    "cat -- \"$RASTELO_RUN_FILE\" > \"$record.bytes\"\n"
                                    "mv \"$record.part\" \"$record\"\n"
                                    "sleep \"${RASTELO_RUN_SLEEP:-0}\"\n";
        ::chmod(stand_in_.c_str(), 0755);
        record_ = Dir.File("record");
        ::setenv("RASTELO_RUN_RECORD", record_.c_str(), 1);
        ::unsetenv("RASTELO_RUN_SLEEP");
    }
    // The environment belongs to the whole test process, so a value left set would reach the
    // programs of later tests.
    ~Run() override
    {
        ::unsetenv("RASTELO_RUN_RECORD");
        ::unsetenv("RASTELO_RUN_FILE");
        ::unsetenv("RASTELO_RUN_SLEEP");
    }
    // Answers the next "Run with" box with this program and arguments.
    void Choose(const std::string& program, const std::string& arguments)
    {
        // The strings are captured by value because the box opens after Choose has returned. The
        // lookups go by object name, so renaming a field in the box breaks them.
        Dialogs.OnExec = [program, arguments](QDialog& box) {
            box.findChild<QLineEdit*>(QStringLiteral("Program"))->setText(QString::fromStdString(program));
            box.findChild<QLineEdit*>(QStringLiteral("Arguments"))->setText(QString::fromStdString(arguments));
            box.accept();
        };
    }
    // The stand-in's arguments, once it has started; nothing after 5 s.
    std::optional<std::vector<std::string>> Recorded() const
    {
        // The wait keeps the event loop turning, so a start that the window has put off can still
        // happen during it.
        if (!QTest::qWaitFor([&] { return std::filesystem::exists(record_); }, 5000))
            return std::nullopt;
        const auto bytes = ReadBytes(record_);
        std::vector<std::string> words;
        std::string word;
        // Each zero byte closes a word, so an empty argument comes back as an empty string, and a
        // run without arguments gives an empty list rather than nullopt.
        for (const uint8_t b : bytes) {
            if (b == 0) {
                words.push_back(word);
                word.clear();
            } else {
                word += static_cast<char>(b);
            }
        }
        return words;
    }
    void StartOn(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        StartWith(bytes, 310, name);
        ::setenv("RASTELO_RUN_FILE", Path.c_str(), 1);
    }

    std::string stand_in_, record_;
};

TEST_F(Run, F9SavesFirstThenStartsTheChosenProgramOnTheFile)
{
    StartOn("game.a26", std::vector<uint8_t>(300, 0));
    // The click sets the top bit of the first byte, turning 0x00 into 0x80, and leaves the
    // document modified so that F9 has something to save.
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
    Choose(stand_in_, "--rom=%f -fullscreen");
    Key(Qt::Key_F9);
    EXPECT_EQ(Dialogs.ExecCount, 1) << "no program chosen yet: the box comes first";
    const auto arguments = Recorded();
    ASSERT_TRUE(arguments.has_value()) << "the program was not started";
    EXPECT_EQ(*arguments, (std::vector<std::string>{"--rom=" + Path, "-fullscreen"}));
    // The script copied these bytes when it ran, so 0x80 here shows the order of save and start,
    // which reading the file itself now could not.
    EXPECT_EQ(ReadBytes(record_ + ".bytes")[0], 0x80) << "the edits were saved before the program started";
    EXPECT_FALSE(Form->Doc.Modified);

    // The choice is remembered, also across a restart.
    Form.reset();
    // The first run's record would otherwise satisfy the wait below even if nothing started.
    std::filesystem::remove(record_);
    Start({"rastelo", Path});
    Key(Qt::Key_F9);
    EXPECT_EQ(Dialogs.ExecCount, 1) << "no box the second time";
    EXPECT_TRUE(Recorded().has_value());
}

TEST_F(Run, AwkwardNamesArriveWholeAsOneArgument)
{
    // Had a shell read the first name, its $(touch pwned) would create a file. The dash name comes
    // last because the part after the loop reuses its file and its empty argument line.
    for (const std::string& name : {std::string("a b;$(touch pwned)'\"\nc.bin"), std::string("-odd.bin")}) {
        StartOn(name, {1, 2, 3});
        std::filesystem::remove(record_);
        Choose(stand_in_, name == "-odd.bin" ? "" : "%f");
        // Run with stores the choice without starting anything; the F9 after it does the start.
        Form->Runwith1->trigger();
        Key(Qt::Key_F9);
        const auto arguments = Recorded();
        ASSERT_TRUE(arguments.has_value()) << name;
        EXPECT_EQ(*arguments, std::vector<std::string>{Path}) << name;
        EXPECT_FALSE(std::filesystem::exists(Dir.File("pwned")));
        Form.reset();
    }
    // Given by a relative name, a file with a leading dash goes as an absolute path.
    const auto folder = std::filesystem::current_path();
    // The relative name is resolved against the current folder, which must therefore be the
    // temporary one until the program has started.
    std::filesystem::current_path(Dir.Path());
    Form = std::make_unique<TForm1>(&Dialogs);
    Form->FormCreate({"rastelo", "-odd.bin"});
    std::filesystem::remove(record_);
    Form->Run1->trigger();
    const auto arguments = Recorded();
    // Restored ahead of the ASSERT, which returns from the test on failure and would leave the
    // whole process in the temporary folder.
    std::filesystem::current_path(folder);
    ASSERT_TRUE(arguments.has_value());
    EXPECT_EQ(*arguments, std::vector<std::string>{Dir.File("-odd.bin")});
}

TEST(RunArgumentsList, QuotesSplitAsAShellSplitsThemWithoutRunningOne)
{
    using Words = std::vector<std::string>;
    struct Case {
        const char* line;
        std::optional<Words> words;
    };
    // A blank line gives no words, '' gives one empty word, and an open quote or a trailing
    // backslash gives nullopt. Touching pieces join, so --a='b c'd becomes --a=b cd. Inside double
    // quotes a backslash before n stays. Unlike in a shell, $HOME and backticks remain plain text.
    for (const Case& c : {
             Case{"--rom=%f -fullscreen", Words{"--rom=%f", "-fullscreen"}},
             Case{"'my rom' %f", Words{"my rom", "%f"}},
             Case{"\"my rom\" %f", Words{"my rom", "%f"}},
             Case{"my\\ rom", Words{"my rom"}},
             Case{"'a \"b\" c'", Words{"a \"b\" c"}},
             Case{"\"it's \\\"x\\\"\"", Words{"it's \"x\""}},
             Case{"\"\\n stays\"", Words{"\\n stays"}},
             Case{"'$(touch x)' `y` $HOME", Words{"$(touch x)", "`y`", "$HOME"}},
             Case{"--a='b c'd", Words{"--a=b cd"}},
             Case{"''", Words{""}},
             Case{"   ", Words{}},
             Case{"'unclosed", std::nullopt},
             Case{"\"unclosed", std::nullopt},
             Case{"trailing\\", std::nullopt},
         })
        EXPECT_EQ(SplitArguments(c.line), c.words) << c.line;
}

TEST_F(Run, AProgramThatCannotStartSaysWhy)
{
    StartOn("game.a26", {1, 2, 3});
    Choose("no-such-emulator-here", "");
    Key(Qt::Key_F9);
    EXPECT_EQ(Dialogs.Errors, std::vector<std::string>{"Cannot run no-such-emulator-here: No such file or directory."});
    // The data file serves as a program that exists but lacks the execute bit, which gives a
    // different system error from a name not found.
    Choose(Dir.File("game.a26"), "");
    Form->Runwith1->trigger();
    Key(Qt::Key_F9);
    ASSERT_EQ(Dialogs.Errors.size(), 2u);
    EXPECT_EQ(Dialogs.Errors[1], "Cannot run " + Dir.File("game.a26") + ": Permission denied.");
}

TEST_F(Run, ADeclinedSaveRunsNothing)
{
    StartOn("game.a26", std::vector<uint8_t>(300, 0));
    Choose(stand_in_, "");
    Form->Runwith1->trigger();
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
    // The pause gives the outside write a later file time than the load.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Dir.Write("game.a26", std::vector<uint8_t>(300, 0x77)); // the assembler wrote it meanwhile
    Dialogs.Answers = {Answer::No};
    Key(Qt::Key_F9);
    ASSERT_EQ(Dialogs.Questions.size(), 1u);
    // A start would show up only after a moment, so the absence of a record means something only
    // after some waiting.
    QTest::qWait(300);
    EXPECT_FALSE(std::filesystem::exists(record_)) << "nothing ran";
    EXPECT_EQ(ReadBytes(Path), std::vector<uint8_t>(300, 0x77));
}

TEST_F(Run, TheWindowAnswersWhileTheProgramRuns)
{
    StartOn("game.a26", CountingBytes(3000));
    ::setenv("RASTELO_RUN_SLEEP", "5", 1);
    Choose(stand_in_, "");
    Form->Runwith1->trigger();
    const auto start = std::chrono::steady_clock::now();
    Key(Qt::Key_F9);
    Key(Qt::Key_PageDown);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << "F9 waited for the program";
    EXPECT_GT(Position(), 0) << "Page Down works while the program runs";
    EXPECT_TRUE(Recorded().has_value());
}

// A program that ignores SIGTERM: F9 returns at once, the program is killed
// beside the window after the grace period, and then one new one starts.
TEST_F(Run, F9NeverWaitsForAProgramThatIgnoresTheRequestToEnd)
{
    // The script ends in exec, so sleep keeps the shell's process number and the number written by
    // echo $$ equals the Pid the window holds. Each start appends a line, which lets the test
    // count starts.
    const std::string stubborn = Dir.File("stubborn.sh");
    const std::string pids = record_ + ".pids";
    // An ignored signal stays ignored across exec: sleep ignores it too.
    std::ofstream(stubborn) << "#!/bin/sh\n"
                               "trap '' TERM\n"
                               "echo $$ >> \"$RASTELO_RUN_RECORD.pids\"\n"
                               "exec sleep 60\n";
    ::chmod(stubborn.c_str(), 0755);
    auto started = [&] {
        std::ifstream file(pids);
        std::vector<int64_t> numbers;
        for (int64_t pid = 0; file >> pid;)
            numbers.push_back(pid);
        return numbers;
    };
    StartOn("game.a26", CountingBytes(3000));
    Choose(stubborn, "");
    Form->Runwith1->trigger();
    Key(Qt::Key_F9);
    ASSERT_TRUE(QTest::qWaitFor([&] { return started().size() == 1; }, 5000));
    // A copy, because the next start replaces LastRun.Last.
    const StartedRun first = Form->LastRun.Last;
    ASSERT_TRUE(StillRunning(first));
    EXPECT_EQ(started()[0], first.Pid);

    // F9 twice while it runs: both return before it has gone.
    Key(Qt::Key_F9);
    Key(Qt::Key_F9);
    EXPECT_TRUE(StillRunning(first)) << "it ignores SIGTERM: only the kill after the grace period ends it";
    EXPECT_TRUE(Form->LastRun.Waiting()) << "F9 returned before the program it ends had gone";
    EXPECT_EQ(Form->LastRun.Last.Pid, first.Pid) << "nothing new starts while the old one runs";
    Key(Qt::Key_PageDown);
    EXPECT_GT(Position(), 0) << "the window answers meanwhile";

    // The limit has to exceed the grace period; the event loop must turn here for the kill and the
    // new start to take place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->LastRun.Waiting(); }, 15000));
    EXPECT_FALSE(StillRunning(first)) << "killed";
    const StartedRun second = Form->LastRun.Last;
    EXPECT_NE(second.Pid, first.Pid);
    EXPECT_TRUE(StillRunning(second));
    ASSERT_TRUE(QTest::qWaitFor([&] { return started().size() >= 2; }, 5000));
    EXPECT_EQ(started(), (std::vector<int64_t>{first.Pid, second.Pid})) << "one new program for the two F9s";

    // The window closed while it ends a program still kills that program,
    // and starts nothing.
    Key(Qt::Key_F9);
    // The second program ignores SIGTERM too, so it is still being ended when the window is
    // destroyed.
    ASSERT_TRUE(Form->LastRun.Waiting());
    Form.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !StillRunning(second); }, 5000)) << "killed with the window";
    EXPECT_EQ(started().size(), 2u);
}

// F9 ends the program its last F9 started before starting it again, and
// never a program it did not start.
TEST_F(Run, F9EndsTheProgramItStartedLastAndNoOther)
{
    StartOn("game.a26", CountingBytes(3000));
    ::setenv("RASTELO_RUN_SLEEP", "30", 1);
    Choose(stand_in_, "");
    Form->Runwith1->trigger();
    Key(Qt::Key_F9);
    ASSERT_TRUE(Recorded().has_value());
    const StartedRun first = Form->LastRun.Last;
    ASSERT_TRUE(StillRunning(first));
    std::filesystem::remove(record_);
    Key(Qt::Key_F9);
    ASSERT_TRUE(Recorded().has_value());
    EXPECT_FALSE(StillRunning(first)) << "the first one was ended";
    const StartedRun second = Form->LastRun.Last;
    EXPECT_TRUE(StillRunning(second));

    // A program started elsewhere under a number Run once had is left alone.
    const pid_t elsewhere = ::fork();
    // The child must never return into the test code, so it leaves by _exit if exec fails.
    if (elsewhere == 0) {
        ::execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The right process number with a start time one off imitates a number the system has given to
    // another process. F9 has to compare both before it ends anything.
    Form->LastRun.Last = {elsewhere, ProcessStartTime(elsewhere) + 1};
    std::filesystem::remove(record_);
    Key(Qt::Key_F9);
    ASSERT_TRUE(Recorded().has_value());
    EXPECT_EQ(::kill(elsewhere, 0), 0) << "not Run's: still running";
    ::kill(elsewhere, SIGKILL);
    ::waitpid(elsewhere, nullptr, 0);

    // With the box's check box off, F9 leaves the last one running.
    const StartedRun third = Form->LastRun.Last;
    // This handler leaves the program and arguments as the box shows them and changes the check
    // box alone.
    Dialogs.OnExec = [](QDialog& box) {
        box.findChild<QCheckBox*>(QStringLiteral("OneAtATime"))->setChecked(false);
        box.accept();
    };
    Form->Runwith1->trigger();
    std::filesystem::remove(record_);
    Key(Qt::Key_F9);
    ASSERT_TRUE(Recorded().has_value());
    EXPECT_TRUE(StillRunning(third));
    // Overwriting LastRun.Last made the window lose track of the second program, and the cleared
    // check box spared the third, so both must be ended here along with the newest.
    for (const StartedRun& run : {second, third, Form->LastRun.Last})
        EndRun(run);
}

} // namespace
} // namespace rastelo::test
