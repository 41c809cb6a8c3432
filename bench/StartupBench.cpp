// SPDX-License-Identifier: GPL-3.0-or-later
// Start to first picture and peak memory, each in a fresh process: the
// program on a 256 MiB file against a bare Qt main window.
#include "StartupBench.h"

#include "ClientArea.h"
#include "TForm1.h"

#include <QApplication>
#include <QMainWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

// Notes the first paint of a widget.
class FirstPaint : public QObject {
public:
    bool Seen = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            Seen = true;
        return false;
    }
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
    QApplication app(argc, argv);
    FirstPaint painted;
    std::unique_ptr<QWidget> window;
    if (std::string(argv[2]) == "bare") {
        auto bare = std::make_unique<QMainWindow>();
        bare->resize(251, 356);
        bare->installEventFilter(&painted);
        bare->show();
        window = std::move(bare);
    } else {
        auto form = std::make_unique<TForm1>();
        form->FormCreate({"rastelo", argv[3]});
        form->Client->installEventFilter(&painted);
        form->show();
        window = std::move(form);
    }
    while (!painted.Seen)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("%.3f\n", nowMs());
    std::fflush(stdout);
    return 0;
}

void RunStartupComparison(const char* self, const std::vector<std::pair<std::string, double>>& files)
{
    constexpr int runs = 5;
    std::vector<Sample> bare;
    for (int i = 0; i < runs; ++i)
        bare.push_back(runChild(self, "bare", ""));
    const Sample b = median(bare);
    std::printf("\nstart to first picture, median of %d fresh processes; bare Qt main window: %.1f ms, peak %.1f MiB\n",
                runs, b.Ms, b.PeakMiB);
    for (const auto& [file, fileMiB] : files) {
        std::vector<Sample> program;
        for (int i = 0; i < runs; ++i)
            program.push_back(runChild(self, "rastelo", file));
        const Sample p = median(program);
        std::printf("Rastelo on %-40s %8.1f ms, ratio %6.3f; peak %.1f MiB = file + %.1f MiB\n", file.c_str(), p.Ms,
                    p.Ms / b.Ms, p.PeakMiB, p.PeakMiB - fileMiB);
    }
}

} // namespace rastelo::bench
