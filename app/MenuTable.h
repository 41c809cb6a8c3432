// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MenuItem.h"

#include <vector>

namespace rastelo {

// The main window's menu items by their names, made by the window's menu
// table (MainMenu.cpp); the radio items' groups beside them.
struct MenuTable {
    explicit MenuTable(QObject* owner)
        : directionGroup_(owner), widthGroup_(owner), sourceGroup_(owner), paletteGroup_(owner), formatGroup_(owner)
    {
    }

    MenuItem *Open1, *Open2, *Recent1, *Reload1, *Save1, *Saveas1, *Export1, *Run1, *Runwith1, *Exit1;
    MenuItem *Import1, *Pastepicture1;
    MenuItem *Edit1, *Undo1, *Redo1, *Find1, *Findnext1, *Findprevious1, *Copypicture1, *Copysource1, *SourceAsm1, *SourceC1;
    MenuItem *View1, *Stretch1, *Ascend1, *Desend1, *Invert1, *Mirror1, *Playfield1, *Width1, *Statusbar1, *Overview1;
    MenuItem *Zoomin1, *Zoomout1, *Actualsize1;
    MenuItem *Palette1, *PaletteNtsc1, *PalettePal1, *PaletteSecam1, *Columnascolours1, *Coloursfrom1;
    MenuItem *Loadlabels1, *Addressmap1, *Gotolabel1;
    MenuItem *Writesource1, *Savewritessource1, *Loadsourcemap1, *Opensource1, *Sourceeditor1;
    MenuItem *Selectrows1, *Selectlabel1, *Copybytes1, *Pastebytes1, *Fliprows1, *Mirrorbits1, *Shiftleft1, *Shiftright1, *Moveup1,
        *Movedown1, *Invertbits1, *Clear1, *Fill1;
    MenuItem *Nshortcut, *N1, *N2, *N3, *N4, *N5, *N6;
    MenuItem *Options1, *Goto1, *Bitmode, *Syncoffsets1, *About1;
    MenuItem* Pixelformat1;

    // The commands that act on selected rows.
    std::vector<MenuItem*> BlockItems() const
    {
        return {Copybytes1, Fliprows1, Mirrorbits1, Shiftleft1, Shiftright1, Moveup1, Movedown1, Invertbits1, Clear1, Fill1};
    }
    // The items a loaded file enables, and no file disables.
    std::vector<MenuItem*> FileItems() const
    {
        return {Save1, Saveas1, Goto1, Syncoffsets1, Reload1, Export1, Run1, Findnext1, Findprevious1,
                Copypicture1, Copysource1, Pastebytes1, Selectrows1, Selectlabel1, Loadlabels1, Addressmap1, Gotolabel1,
                Columnascolours1, Coloursfrom1, Import1, Pastepicture1};
    }

protected:
    RadioGroup directionGroup_; // Ascend, Descend
    RadioGroup widthGroup_;     // N1..N6
    RadioGroup sourceGroup_;    // the source forms
    RadioGroup paletteGroup_;   // NTSC, PAL, SECAM
    RadioGroup formatGroup_;    // the pixel formats
};

} // namespace rastelo
