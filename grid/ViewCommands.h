// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"

#include <QObject>

#include <array>
#include <cstdint>

namespace rastelo {

class AddressLabels;
class FileSession;
class MenuItem;
class SessionWindow;
class WindowZoom;

// What the View and Options commands ask of the grid they act on, beyond
// what every feature may ask of the window.
class ViewGrid {
public:
    virtual ~ViewGrid() = default;
    virtual SystemColours Colours() const = 0;
    virtual void DrawColumnFrame(Colour colour) = 0;
    // The scroll bar's change: the offsets follow its position, then repaint.
    virtual void ScrollBar1Change() = 0;
};

// The menu items that show the view's state.
struct ViewItems {
    MenuItem *Stretch1, *Ascend1, *Desend1, *Invert1, *Mirror1, *Playfield1, *Bitmode;
    std::array<MenuItem*, 6> Widths; // N1..N6
};

// The View and Options commands. The items' clicks send the view its
// commands; their checks follow the view, whoever changed it.
class ViewCommands : public QObject {
public:
    ViewCommands(FileSession& session, ViewGrid& grid, WindowZoom& zoom, AddressLabels& labels, const ViewItems& items);

    void Stretch1Click(MenuItem* sender);
    // Invert and Playfield mode.
    void Invert1Click(MenuItem* sender);
    void Mirror1Click(MenuItem* sender);
    // Ascend and Descend.
    void Ascend1Click(MenuItem* sender);
    // N1..N6: the width in the item's tag.
    void N1Click(MenuItem* sender);
    // Ctrl+W, an item in no menu: one column more, six back to one.
    void NshortcutClick(MenuItem* sender);
    void Goto1Click(MenuItem* sender);
    void BitmodeClick(MenuItem* sender);
    void Syncoffsets1Click(MenuItem* sender);

    // Sets the items' checks from the view.
    void ShowChecks();

private:
    FileSession& session_;
    SessionWindow& window_;
    ViewGrid& grid_;
    WindowZoom& zoom_;
    AddressLabels& labels_;
    ViewItems items_;
};

} // namespace rastelo
