// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Colouring.h"
#include "FileSession.h"

#include <QObject>

#include <string>

namespace rastelo {

class MenuItem;
class SessionWindow;

// The console's colours in the window: the palette (View, Palette;
// remembered for every file), the columns shown as colours (View, "Column as
// colours") and the bits coloured from other columns (View, "Colours from
// column..."), remembered for each file as its address map is.
class ColourCommands : public QObject {
    Q_OBJECT
public:
    // `asColours` is View, "Column as colours": its check follows the
    // selected column and the file's remembered colours.
    ColourCommands(FileSession& session, MenuItem& asColours);

    const Colouring& Current() const { return current_; }
    // Whether the selected column shows its bytes as colours.
    bool SelectedAsColours() const;
    // The check of "Column as colours", shown a file loaded.
    void ShowCheck();

    void ChoosePalette(Palette palette);
    // Shows the selected column's bytes as colours, or as bits again.
    void ToggleColumn();
    // The box for the selected column's set and clear bits' colours.
    void ChooseSources();

private:
    void fileLoaded(const std::string& path);
    void apply(const ColumnColourings& columns);

    FileSession& session_;
    SessionWindow& window_;
    MenuItem& asColours_;
    std::string filePath_;
    Colouring current_;
};

// The palette the window last used.
Palette StoredPalette();

} // namespace rastelo
