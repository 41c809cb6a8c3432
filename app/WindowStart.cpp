// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowStart.h"

#include "CompactMenuBar.h"
#include "FontWarmUp.h"
#include "TForm1.h"
#include "WindowZoom.h"
#include "Format.h"
#include "SettingsPlace.h"
#include "Version.h"

#include <QApplication>
#include <QScreen>

#include <algorithm>
#include <cstdio>

namespace rastelo {

namespace {

constexpr int InitialWidth = 251;
constexpr int InitialHeight = 356;

} // namespace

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
    const SettingsPlace settings;
    if (!settings.NotKept().empty())
        std::fprintf(stderr, "rastelo: %s\n", settings.NotKept().c_str());

    TForm1 form; // waits for the fonts when it first needs them
    form.FormCreate(arguments);
    if (beforeShow)
        beforeShow(form);
    settings.ShowNotKept(*form.Status);
    form.show();
    return QApplication::exec();
}

std::string ApplyStartView(TForm1& form, const ViewRequest& view)
{
    // The window's own view (its zoom) with what the command line asks for;
    // the scroll bar then drives the selected column from its offset.
    const ViewState before = form.Viewing.State();
    const BuiltView built = BuildView(view, form.Doc.BufferSize, before);
    const std::string beyond = built.BeyondEnd ? "--offsets: " + FormatAddress(form.Doc.AddressFormat, *built.BeyondEnd)
                                                     + " lies beyond the end of " + form.OpenDialog1.FileName
                                               : std::string();
    if (form.Viewing.Replace(built.View) == ViewNotices{})
        return beyond;
    // The window fits a wider view to the screen as the menu's commands do.
    if (form.View.ByteWidth != before.Settings().ByteWidth || form.Flags().Stretch != before.Flags().Stretch)
        form.Zoom().FitToScreen();
    if (form.Doc.BufferSize != 0) {
        const int32_t selected = form.View.ColumnOffsets[static_cast<size_t>(form.View.SelectedColumn)];
        form.ScrollBar1Model.SetPosition(std::clamp(selected, int32_t{0}, form.ScrollBar1Model.Max()));
    }
    // A grid shown is fitted and repainted; without one the status bar
    // still shows the view.
    if (form.GridShown())
        form.RunResizeProcedure();
    else
        form.RepaintDirect();
    return beyond;
}

void PlaceAtStart(QWidget& window)
{
    window.resize(InitialWidth, InitialHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - QPoint(InitialWidth / 2, InitialHeight / 2));
}

void FitInitialOuterSize(QWidget& window, bool widthFitted, bool& pending)
{
    if (!pending || !window.isVisible())
        return;
    if (window.frameGeometry() == window.geometry())
        return;
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    pending = false;
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const int width = widthFitted ? window.width() : InitialWidth - frame.width();
    window.resize(width, InitialHeight - frame.height());
}

} // namespace rastelo
