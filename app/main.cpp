// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "FileError.h"
#include "FileIo.h"
#include "HeadlessExport.h"
#include "HeadlessImport.h"
#include "FontWarmUp.h"
#include "WindowStart.h"

#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Without a display Qt would print a stack of messages and abort; one line
// says what to do instead.
bool displayMissing()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return !set("QT_QPA_PLATFORM") && !set("DISPLAY") && !set("WAYLAND_DISPLAY");
#else
    return false;
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    using rastelo::CommandLine;
    const CommandLine line = rastelo::ReadCommandLine(std::vector<std::string>(argv, argv + argc));
    // Qt sees none of the user's arguments: a file named like one of Qt's
    // own options stays a file.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};

    switch (line.Run) {
    case CommandLine::Mode::Help:
    case CommandLine::Mode::Version:
        std::fputs(line.Text.c_str(), stdout);
        return 0;
    case CommandLine::Mode::Error:
        std::fputs(line.Text.c_str(), stderr);
        return 2;
    case CommandLine::Mode::Export: {
        // No display and no window: the picture is drawn off screen. Qt's own
        // chatter stays off standard error, which holds only our one line.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "rastelo: %s\n", qPrintable(message));
        });
        rastelo::FontWarmUp fonts; // the picture as shown has text in its margin
        QGuiApplication app(qtArgc, qtArgv);
        fonts.Wait();
        std::string error;
        const int code = rastelo::RunHeadlessExport(line.File, line.Export, error);
        if (code != 0)
            std::fprintf(stderr, "rastelo: %s\n", error.c_str());
        return code;
    }
    case CommandLine::Mode::Import: {
        // As for an export: no display, and only our one line on standard error.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "rastelo: %s\n", qPrintable(message));
        });
        QGuiApplication app(qtArgc, qtArgv);
        std::string error;
        const int code = rastelo::RunHeadlessImport(line.File, line.Import, line.Export, error);
        if (code != 0)
            std::fprintf(stderr, "rastelo: %s\n", error.c_str());
        return code;
    }
    case CommandLine::Mode::Window:
        break;
    }

    if (displayMissing()) {
        std::fputs("rastelo: no display found; run it under a virtual display with "
                   "'xvfb-run -a build/rastelo FILE', or headless with QT_QPA_PLATFORM=offscreen\n",
                   stderr);
        return 1;
    }
    // A missing or unusable file opens the empty window with no box, and one
    // line on standard error saying why.
    std::vector<std::string> arguments{argv[0]};
    if (!line.File.empty()) {
        arguments.push_back(line.File);
        if (const std::string why = rastelo::WhyNotOpened(line.File); !why.empty())
            std::fprintf(stderr, "rastelo: %s: %s\n", line.File.c_str(), why.c_str());
    }
    return rastelo::RunWindow(arguments, [&](rastelo::TForm1& form) {
        if (const std::string why = rastelo::ApplyStartView(form, line.Export.View); !why.empty())
            std::fprintf(stderr, "rastelo: %s\n", why.c_str());
    });
}
