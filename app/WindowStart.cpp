// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowStart.h"

#include "CompactMenuBar.h"
#include "FontWarmUp.h"
#include "TForm1.h"
#include "Format.h"
#include "SettingsPlace.h"
#include "Version.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <utility>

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
    MenuItem* const widths[] = {form.N1, form.N2, form.N3, form.N4, form.N5, form.N6};
    if (view.Width > 1 && view.Width <= 6)
        widths[view.Width - 1]->trigger();
    for (const auto& [wanted, item] : {std::pair{view.Stretch, form.Stretch1}, std::pair{view.Invert, form.Invert1},
                                       std::pair{view.Mirror, form.Mirror1}, std::pair{view.Playfield, form.Playfield1},
                                       std::pair{view.Descend, form.Desend1}})
        if (wanted != item->Checked())
            item->trigger();
    // Columns not given start as a fresh window starts them, also under
    // Descend (at the last byte), whatever the Descend command kept.
    if (form.Doc.BufferSize == 0 || (view.TopOffsets.empty() && !view.Descend))
        return {};
    const StartOffsets start = StartOffsetsFor(view, form.Doc.BufferSize);
    if (start.BeyondEnd)
        return "--offsets: " + FormatAddress(form.Doc.AddressFormat, *start.BeyondEnd) + " lies beyond the end of "
             + form.OpenDialog1.FileName;
    form.View.ColumnOffsets = start.ColumnOffsets;
    const int32_t selected = form.View.ColumnOffsets[static_cast<size_t>(form.View.SelectedColumn)];
    form.ScrollBar1Model.SetPosition(std::clamp(selected, int32_t{0}, form.ScrollBar1Model.Max()));
    form.RunResizeProcedure();
    return {};
}

} // namespace rastelo
