// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowStart.h"

#include "CompactMenuBar.h"
#include "FontWarmUp.h"
#include "TForm1.h"
#include "Version.h"

#include <QApplication>

namespace rastelo {

int RunWindow(const std::vector<std::string>& arguments, const std::function<void(TForm1&)>& beforeShow)
{
    FontWarmUp fonts;
    // Qt sees none of the user's arguments: a file named like one of Qt's
    // own options stays a file.
    std::string program = arguments.empty() ? std::string("rastelo") : arguments.front();
    int qtArgc = 1;
    char* qtArgv[] = {program.data(), nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setOrganizationName(QStringLiteral("Rastelo"));
    QApplication::setApplicationName(QStringLiteral("Rastelo"));
    QApplication::setApplicationVersion(QString::fromLatin1(Version));
    UseCompactMenuBarStyle();

    TForm1 form; // waits for the fonts when it first needs them
    form.FormCreate(arguments);
    if (beforeShow)
        beforeShow(form);
    form.show();
    return QApplication::exec();
}

} // namespace rastelo
