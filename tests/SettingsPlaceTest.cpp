// SPDX-License-Identifier: GPL-3.0-or-later
// Settings where the home folder does not exist, cannot be entered, or is
// fine: the program itself, started as an unprivileged user with no XDG
// folders set, opens a file and runs on; where the settings cannot be kept
// it says so once and keeps them in a throwaway folder of the run.
#include "ChildProcess.h"
#include "ScriptedDialogs.h"
#include "SettingsPlace.h"
#include "StatusLine.h"
#include "TForm1.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rastelo::test {
namespace {

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The first settings file under `folder`, or an empty path.
std::filesystem::path SettingsFileUnder(const std::filesystem::path& folder)
{
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->path().filename() == "Rastelo.conf")
            return it->path();
    return {};
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class SettingsPlaces : public ::testing::Test {
protected:
    SettingsPlaces()
    {
        // The unprivileged user reaches the scratch folder, the file and a
        // temporary folder of its own; the folder "other" is another user's
        // home it cannot enter.
        ::chmod(Dir.Path().c_str(), 0755);
        Rom = Dir.Write("rom.bin", {1, 2, 3});
        ::chmod(Rom.c_str(), 0644);
        for (const char* name : {"tmp", "home"}) {
            std::filesystem::create_directory(Dir.File(name));
            ::chmod(Dir.File(name).c_str(), 0777);
        }
        std::filesystem::create_directory(Dir.File("other"));
        ::chmod(Dir.File("other").c_str(), 0700);
    }

    struct Outcome {
        std::string Err;
        std::filesystem::path Settings; // where the recent file was written
    };
    // Runs the program on the file as the unprivileged user with `home` and
    // no XDG folders, headless, until it has written the file to its recent
    // files (the event loop runs then, a second after the start), or for
    // 20 seconds at most; the settings are looked for in `home` and in the
    // temporary folder.
    Outcome RunAsNobody(const std::string& home)
    {
        int err[2];
        if (::pipe(err) != 0)
            return {};
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(err[1], 2);
            ::close(err[0]);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            if (::chdir(Dir.Path().c_str()) != 0 || !BecomeNobody())
                ::_exit(127);
            std::string homeVariable = "HOME=" + home, tmp = "TMPDIR=" + Dir.File("tmp");
            char* environment[] = {const_cast<char*>("PATH=/usr/bin:/bin"), homeVariable.data(), tmp.data(),
                                   const_cast<char*>("QT_QPA_PLATFORM=offscreen"), nullptr};
            ::execle(RASTELO_BINARY, RASTELO_BINARY, "rom.bin", static_cast<char*>(nullptr), environment);
            ::_exit(127);
        }
        ::close(err[1]);
        ::fcntl(err[0], F_SETFL, O_NONBLOCK);
        Outcome outcome;
        auto readErr = [&] {
            char chunk[4096];
            for (ssize_t n; (n = ::read(err[0], chunk, sizeof chunk)) > 0;)
                outcome.Err.append(chunk, static_cast<size_t>(n));
        };
        auto written = [&] {
            for (const std::string& folder : {home, Dir.File("tmp")}) {
                const auto file = SettingsFileUnder(folder);
                if (!file.empty() && FileText(file).find(Rom) != std::string::npos) {
                    outcome.Settings = file;
                    return true;
                }
            }
            return false;
        };
        for (int waited = 0; waited < 20000 && !written(); waited += 50) {
            pollfd wait{err[0], POLLIN, 0};
            if (::poll(&wait, 1, 50) > 0)
                readErr();
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        readErr();
        ::close(err[0]);
        return outcome;
    }

    TempDir Dir;
    std::string Rom;
};

TEST_F(SettingsPlaces, AHomeThatCannotBeWrittenNeverHoldsTheStartAndIsNamedOnce)
{
    if (::geteuid() == 0 && InChild([] { return std::string(BecomeNobody() ? "yes" : "no"); }) != "yes")
        GTEST_SKIP() << "cannot become an unprivileged user here: as root every home can be written";
    if (::geteuid() != 0 && ::access(Dir.File("other").c_str(), X_OK) == 0)
        GTEST_SKIP() << "not root, and another user's folder is needed to be one this user cannot enter";
    struct Case {
        std::string home;
        std::string notKept; // the folder named, or empty where settings are kept
    };
    const std::vector<Case> cases = {
        {"/nonexistent", "/nonexistent/.config/Rastelo"},
        {Dir.File("other"), Dir.File("other") + "/.config/Rastelo"},
        {Dir.File("home"), ""},
    };
    for (const Case& c : cases) {
        // A killed run leaves its throwaway folder behind.
        for (const auto& left : std::filesystem::directory_iterator(Dir.File("tmp")))
            std::filesystem::remove_all(left.path());
        const Outcome run = RunAsNobody(c.home);
        ASSERT_FALSE(run.Settings.empty()) << c.home << ": the file never reached the recent files\n" << run.Err;
        const std::string line = "rastelo: Settings are not kept: " + c.notKept + " cannot be written.\n";
        if (c.notKept.empty()) {
            EXPECT_EQ(Count(run.Err, "Settings are not kept"), 0u) << c.home << "\n" << run.Err;
            EXPECT_EQ(run.Settings, std::filesystem::path(c.home) / ".config/Rastelo/Rastelo.conf");
        } else {
            EXPECT_EQ(Count(run.Err, line), 1u) << c.home << ": said once\n" << run.Err;
            EXPECT_EQ(Count(run.Err, "Settings are not kept"), 1u) << c.home;
            // The settings work through the run, in a throwaway folder.
            EXPECT_EQ(run.Settings.parent_path().parent_path().parent_path(), std::filesystem::path(Dir.File("tmp")))
                << c.home << ": " << run.Settings;
        }
    }
}

// In the window: the status bar's text (what a screen reader reads) says
// it, a setting made is read back, and the settings file is elsewhere than
// the folder refused.
TEST(SettingsPlace, TheWindowSaysSettingsAreNotKeptAndWorksOn)
{
    const std::filesystem::path refused = std::filesystem::path(QSettings().fileName().toStdString()).parent_path();
    const std::string text = InChild([&] {
        if (::geteuid() == 0 ? !BecomeNobody() : ::access(refused.c_str(), W_OK) == 0)
            return std::string("skip");
        const SettingsPlace place;
        ScriptedDialogs dialogs;
        TForm1 form(&dialogs);
        form.FormCreate({"rastelo"});
        place.ShowNotKept(*form.Status);
        QSettings().setValue(QStringLiteral("probe"), 7);
        QSettings().sync();
        return place.NotKept() + "|" + std::to_string(QSettings().value(QStringLiteral("probe")).toInt()) + "|"
            + (QTest::qWaitFor([&] { return form.Status->text().contains(QStringLiteral("Settings are not kept")); }, 5000)
                   ? "shown"
                   : "not shown")
            + "|" + (QSettings().fileName().startsWith(QString::fromStdString(refused.string())) ? "refused" : "elsewhere");
    });
    if (text == "skip")
        GTEST_SKIP() << "cannot become a user who is refused the test's settings folder " << refused;
    EXPECT_EQ(text, "Settings are not kept: " + refused.string() + " cannot be written.|7|shown|elsewhere");
}

} // namespace
} // namespace rastelo::test
