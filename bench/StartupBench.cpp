// SPDX-License-Identifier: GPL-3.0-or-later
// Start to first picture and peak memory, each in a fresh process: the
// program on the sample and on a 256 MiB file against a bare Qt main window,
// against the same window with one line of text, and with a menu bar.
#include "StartupBench.h"

#include "GridWidget.h"
#include "TForm1.h"
#include "WindowStart.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace rastelo::bench {

namespace {

double nowMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// At the first paint of the widget it watches: prints the time and ends the
// event loop.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            std::printf("%.3f\n", nowMs());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
        return false;
    }

private:
    bool seen_ = false;
};

struct Sample {
    double Ms;
    double PeakMiB;
};

Sample runChild(const char* self, const std::string& mode, const std::string& file)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {0, 0};
    const double start = nowMs();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::execl(self, self, "--startup-child", mode.c_str(), file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    char text[64] = {};
    const ssize_t n = ::read(fds[0], text, sizeof text - 1);
    ::close(fds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const double firstPicture = n > 0 ? std::atof(text) : 0;
    return {firstPicture - start, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

Sample median(std::vector<Sample> samples)
{
    std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.Ms < b.Ms; });
    const Sample middle = samples[samples.size() / 2];
    double peak = 0;
    for (const Sample& s : samples)
        peak = std::max(peak, s.PeakMiB);
    return {middle.Ms, peak};
}

} // namespace

int StartupChild(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    FirstPaint painted;
    const std::string mode = argv[2];
    if (mode == "rastelo")
        return RunWindow({"rastelo", argv[3]}, [&](TForm1& form) { form.Client->installEventFilter(&painted); });
    QApplication app(argc, argv);
    QMainWindow bare;
    bare.resize(251, 356);
    // A window with one line of text pays what any text costs: fontconfig's
    // configuration, the font database, a font and its glyphs.
    if (mode == "menu") {
        // A main window with a menu bar of the program's four menus, eight
        // items with keys in each, and its caption as the only text.
        bare.setWindowTitle(QStringLiteral("Rastelo - No File Loaded"));
        for (const char* title : {"&File", "&Edit", "&View", "&Options"}) {
            QMenu* menu = bare.menuBar()->addMenu(QString::fromUtf8(title));
            for (int i = 0; i < 8; ++i)
                menu->addAction(QStringLiteral("Item %1").arg(i), QKeySequence(Qt::CTRL | (Qt::Key_A + i)));
        }
        bare.installEventFilter(&painted);
    } else if (mode == "text") {
        auto* line = new QLabel(QStringLiteral("Rastelo - No File Loaded"), &bare);
        bare.setCentralWidget(line);
        line->installEventFilter(&painted);
    } else {
        bare.installEventFilter(&painted);
    }
    bare.show();
    return QApplication::exec();
}

void RunStartupComparison(const char* self, const std::vector<std::pair<std::string, double>>& files)
{
    // Runs take turns, so that a machine busier at one moment than another
    // weighs on both sides alike.
    constexpr int runs = 15;
    // The program reads and writes its settings as it starts; here they are
    // a scratch folder's, never the user's own.
    char config[] = "/tmp/rastelo-bench-config-XXXXXX";
    if (::mkdtemp(config) == nullptr)
        return;
    setenv("XDG_CONFIG_HOME", config, 1);
    std::printf("\nstart to first picture, median of %d fresh processes taking turns with a bare Qt main window\n",
                runs);
    // Each file against bare windows of its own turns: a big file's load
    // leaves the machine slower for a while, and that must not weigh on
    // another file's figure.
    for (const auto& [file, fileMiB] : files) {
        std::vector<Sample> bare, text, menu, program;
        for (int i = 0; i < runs; ++i) {
            bare.push_back(runChild(self, "bare", ""));
            text.push_back(runChild(self, "text", ""));
            menu.push_back(runChild(self, "menu", ""));
            program.push_back(runChild(self, "rastelo", file));
        }
        const Sample b = median(bare), t = median(text), m = median(menu), p = median(program);
        std::printf("Rastelo on %-40s %8.1f ms against %.1f ms, ratio %6.3f; peak %.1f MiB = file + %.1f MiB "
                    "(bare: %.1f MiB)\n",
                    file.c_str(), p.Ms, b.Ms, p.Ms / b.Ms, p.PeakMiB, p.PeakMiB - fileMiB, b.PeakMiB);
        std::printf("  the bare window with one line of text: %.1f ms, ratio %.3f; Rastelo against it: ratio %.3f\n",
                    t.Ms, t.Ms / b.Ms, p.Ms / t.Ms);
        std::printf("  the bare window with a menu bar: %.1f ms, ratio %.3f; Rastelo against it: ratio %.3f\n", m.Ms,
                    m.Ms / b.Ms, p.Ms / m.Ms);
    }
    std::error_code ignored;
    std::filesystem::remove_all(config, ignored);
}

} // namespace rastelo::bench
