#include "TForm1.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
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
    if (displayMissing()) {
        std::fputs("rastelo: no display found; run it under a virtual display with "
                   "'xvfb-run -a build/rastelo FILE', or headless with QT_QPA_PLATFORM=offscreen\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rastelo"));
    QApplication::setApplicationVersion(QStringLiteral("1.04"));

    rastelo::TForm1 form;
    form.FormCreate(std::vector<std::string>(argv, argv + argc));
    form.show();
    return QApplication::exec();
}
