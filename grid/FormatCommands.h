// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TileForm.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace rastelo {

class FileSession;
class MenuItem;
class PaletteStrip;
class RadioGroup;
class SessionWindow;

// View, Pixel format: how the bytes become pixels, one radio item a form the
// program knows, the 2600's first; remembered for each file as its address
// map is. The commands built for one bit a cell alone say so in the status
// bar in another form, and do nothing.
class FormatCommands : public QObject {
public:
    // Fills `owner`'s submenu with the forms' items, in `group`.
    FormatCommands(FileSession& session, MenuItem& owner, RadioGroup& group);

    // The submenu's items, in its order, for their access keys.
    const std::vector<MenuItem*>& Items() const { return items_; }
    // Shows the file in `form` from now on, for this file; from the menu or
    // the command line.
    void Choose(const TileForm& form);
    // True, with the reason in the status bar, where the view is in a tile
    // form and `command` works on one bit a cell alone.
    bool Refused(const QString& command);
    // The colour the left button paints in a tile form, 1 at first; [ and ]
    // over the grid choose the previous and the next one.
    uint8_t PaintColour() const { return colour_; }
    void ChooseColour(int32_t colour);

    // Run when a tile form takes over from one bit a cell: what works on
    // rows of bytes lets go of them.
    std::function<void()> LeavingBits;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fileLoaded(const std::string& path);
    void show(const TileForm& form);
    void showChecks();

    FileSession& session_;
    SessionWindow& window_;
    std::string filePath_;
    std::vector<MenuItem*> items_;
    uint8_t colour_ = 1;
    PaletteStrip* strip_ = nullptr; // in the status bar once a tile form is shown
};

} // namespace rastelo
