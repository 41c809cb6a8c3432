// SPDX-License-Identifier: GPL-3.0-or-later
#include "ViewCommands.h"

#include "AddressLabels.h"
#include "FileSession.h"
#include "MenuItem.h"
#include "Scrolling.h"
#include "SessionWindow.h"
#include "TileRows.h"
#include "WindowZoom.h"

namespace rastelo {

// Turns menu clicks into changes of the session's view and keeps the menu checks in step with it.
// The handlers set no check themselves: they change the view, whose layout and look notices run
// ShowChecks, and the call here covers the state before the first notice. After the change a
// handler brings the window up to date: stretch and width refit the zoom and run the resize
// procedure, others repaint or move the scroll position.
ViewCommands::ViewCommands(FileSession& session, ViewGrid& grid, WindowZoom& zoom, AddressLabels& labels,
                           const ViewItems& items)
    : session_(session), window_(session.Window()), grid_(grid), zoom_(zoom), labels_(labels), items_(items)
{
    for (auto notice : {&ViewHome::LayoutChanged, &ViewHome::LookChanged})
        connect(&session_.Viewing, notice, this, [this] { ShowChecks(); });
    ShowChecks();
}

void ViewCommands::ShowChecks()
{
    const ViewFlags& flags = session_.Viewing.Flags();
    items_.Stretch1->SetChecked(flags.Stretch);
    (flags.Descend ? items_.Desend1 : items_.Ascend1)->SetChecked(true);
    items_.Invert1->SetChecked(flags.Invert);
    items_.Mirror1->SetChecked(flags.Mirror);
    items_.Playfield1->SetChecked(flags.Playfield);
    items_.Bitmode->SetChecked(flags.ToggleBit);
    const int32_t width = session_.Viewing.Settings().ByteWidth;
    // Width 3 checks Widths[2]; a width without an item leaves these checks as they are.
    if (width >= 1 && width <= static_cast<int32_t>(items_.Widths.size()))
        items_.Widths[static_cast<size_t>(width - 1)]->SetChecked(true);
}

void ViewCommands::Stretch1Click(MenuItem* /*sender*/)
{
    session_.Viewing.SetStretch(!session_.Viewing.Flags().Stretch);
    zoom_.FitToScreen();
    window_.RunResizeProcedure();
}

void ViewCommands::Invert1Click(MenuItem* sender)
{
    ViewHome& view = session_.Viewing;
    // Both items share this handler, so the sender decides which flag is toggled.
    if (sender == items_.Playfield1)
        view.SetPlayfield(!view.Flags().Playfield);
    else
        view.SetInvert(!view.Flags().Invert);
    window_.RepaintDirect();
}

void ViewCommands::Mirror1Click(MenuItem* /*sender*/)
{
    // Paints the frame over in the background colour while Mirror still has its old value; after
    // the change it would be drawn for the new layout and miss the old frame.
    grid_.DrawColumnFrame(grid_.Colours().BtnFace);
    session_.Viewing.SetMirror(!session_.Viewing.Flags().Mirror);
    const ViewSettings& view = session_.View;
    // ScrollBar1Change makes the offsets follow the scroll position, so that is first set to the
    // selected column's own offset.
    session_.Scroll.SetPosition(view.ColumnOffsets[static_cast<size_t>(view.SelectedColumn)]);
    grid_.ScrollBar1Change();
}

void ViewCommands::Ascend1Click(MenuItem* sender)
{
    // Choosing the present direction again must do nothing, as the position would otherwise be
    // flipped without a change of direction.
    if (sender->Checked())
        return;
    session_.Viewing.SetDescend(sender == items_.Desend1);
    ScrollBarModel& scroll = session_.Scroll;
    const int32_t before = scroll.Position();
    scroll.SetPosition(
        FlippedPosition(ScrollUnits(session_.View, session_.Doc.BufferSize), before, window_.VisibleRows()));
    // The direction has changed even if the flipped position comes out the same, so the repaint is
    // asked for here in that case.
    if (scroll.Position() == before)
        window_.RepaintDirect();
}

void ViewCommands::Syncoffsets1Click(MenuItem* /*sender*/)
{
    session_.Viewing.SyncOffsets();
    window_.RepaintDirect();
}

void ViewCommands::N1Click(MenuItem* sender)
{
    // A tag of zero or less is no width and leaves the view alone.
    if (sender->Tag <= 0)
        return;
    session_.Viewing.SetWidth(sender->Tag);
    zoom_.FitToScreen();
    window_.RunResizeProcedure();
}

void ViewCommands::NshortcutClick(MenuItem* /*sender*/)
{
    // The next width follows from the view's present one, so the sender's tag is not read as in
    // N1Click.
    session_.Viewing.CycleWidth();
    zoom_.FitToScreen();
    window_.RunResizeProcedure();
}

void ViewCommands::BitmodeClick(MenuItem* /*sender*/)
{
    session_.Viewing.SetToggleBit(!session_.Viewing.Flags().ToggleBit);
}

void ViewCommands::Goto1Click(MenuItem* /*sender*/) { labels_.GoTo(); }

} // namespace rastelo
