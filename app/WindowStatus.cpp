// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowStatus.h"

#include "AddressLabels.h"
#include "ColourCommands.h"
#include "ColoursOnGrid.h"
#include "FindCommands.h"
#include "Geometry.h"
#include "LabelsOnGrid.h"
#include "Overview.h"
#include "QtDialogs.h"
#include "SourceCommands.h"
#include "StatusLine.h"
#include "StatusTexts.h"
#include "TForm1.h"
#include "TileRows.h"

#include <QFileInfo>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QStatusBar>

#include <algorithm>
#include <utility>
#include <vector>

namespace rastelo {

// Keeps the status bar's line and the overview in step with the open file, the view and the
// pointer. Update and PointerAt refresh the line's texts; Rebuild and Outline refresh the overview
// from the bytes and the rows shown. Work for a hidden widget is skipped, so whatever shows one
// must refresh it afterwards, as the two toggles do. The last pointer position is kept, so its
// text can be made anew when bytes change under a still mouse.
WindowStatus::WindowStatus(TForm1& form)
    : Line(new StatusLine(&form)), Map(new Overview(&form)), form_(form)
{
    form.statusBar()->addWidget(Line, 1);
    form.statusBar()->setSizeGripEnabled(false);
    Map->Jump = [&form](int32_t offset) {
        form.Guard([&] {
            form.ScrollTo(offset);
        });
    };
    Map->VisibilityChanged = [&form](bool visible) {
        form.Overview1->SetChecked(visible);
        // Once the overview has its place, the Find box keeps off it.
        if (visible)
            QTimer::singleShot(0, &form, [&form] { form.Find().OverviewShown(); });
    };
    Map->Follow(form.Session);
    // The byte under the pointer may be one that changed; Modified follows
    // the history.
    heard_.push_back(QObject::connect(&form.Session, &FileSession::BytesChanged, Line, [this] { showPointer(); }));
    heard_.push_back(QObject::connect(&form.History, &EditHistory::StateChanged, Line, [this] { Update(); }));
}

WindowStatus::~WindowStatus()
{
    // Line is a child widget of the window and can outlive this object, so its connections would
    // still call into a destroyed WindowStatus.
    for (const QMetaObject::Connection& connection : heard_)
        QObject::disconnect(connection);
}

void WindowStatus::Update()
{
    if (!Line->isVisible())
        return;
    showPointer();
    const Document& doc = form_.Doc;
    Line->SetRest(QString::fromStdString(ColumnsText(doc, form_.View, form_.Flags())), doc.Modified);
    const QString saveName =
        doc.BufferSize ? QFileInfo(QtPath(form_.OpenDialog1.FileName)).absoluteFilePath() : QString();
    Line->SetSaveName(saveName);
}

void WindowStatus::PointerAt(std::optional<QPoint> pointer)
{
    // An empty position is kept too: showPointer then clears the text.
    pointer_ = pointer;
    showPointer();
}

void WindowStatus::showPointer()
{
    if (!Line->isVisible())
        return;
    std::optional<std::string> text;
    if (pointer_) {
        // The notes live on this stack frame; PointerText gets pointers to them for this call
        // only.
        const ColourNote colour(&form_.InColour().Current());
        const LabelNote label(form_.Addresses().Marks());
        const PointerNote* const notes[] = {&colour, &label};
        text = PointerText(form_.Doc, form_.View, form_.Flags(), form_.ClientHeight(), pointer_->x(), pointer_->y(),
                           notes);
    }
    // With a source map, the line that made the byte: "sprites.asm:42".
    if (text)
        if (const auto place = form_.Sources().PlaceAt(pointer_->x(), pointer_->y(), form_.ClientHeight()))
            *text += " " + *place;
    Line->SetPointer(text ? QString::fromStdString(*text) : QString());
}

void WindowStatus::Rebuild()
{
    if (!Map->isVisible())
        return;
    Map->Build(form_.Doc.Bytes());
    Outline();
}

void WindowStatus::Outline()
{
    if (!Map->isVisible())
        return;
    const Document& doc = form_.Doc;
    const bool descend = form_.Flags().Descend;
    std::vector<std::pair<int32_t, int32_t>> ranges;
    const ViewSettings& view = form_.View;
    if (doc.BufferSize != 0 && ShowsBits(view))
        for (int32_t c = 0; c < view.ByteWidth; ++c)
            ranges.emplace_back(ByteOffsetAt(view, descend, doc.BufferSize, c, 0), std::max(form_.VisibleRows(), 1));
    // A tile form's column: from its top row's first byte, the bytes of the rows shown.
    else if (doc.BufferSize != 0)
        for (int32_t c = 0; c < view.ByteWidth; ++c) {
            const int32_t top = TileRowAt(view, descend, ScrollUnits(view, doc.BufferSize), c, 0);
            // Multiplied before dividing, in 64 bits: 30 rows of 32-byte tiles 8 high give 30 * 32
            // / 8 = 120 bytes, where dividing first would give 96.
            const int64_t bytes = int64_t{std::max(form_.VisibleRows(), 1)} * view.Form.BytesATile / view.Form.Height;
            ranges.emplace_back(FirstByteOfUnit(view, doc.BufferSize, top),
                                static_cast<int32_t>(std::clamp<int64_t>(bytes, 1, doc.BufferSize)));
        }
    // Without a file the empty list is still handed over, replacing the ranges of the one before.
    Map->SetShown(std::move(ranges), descend, doc.BufferSize);
}

void WindowStatus::ToggleBar()
{
    MenuItem* item = form_.Statusbar1;
    item->SetChecked(!item->Checked());
    // The bar's height comes from the client area; the resize that follows
    // fits the rows and the scroll range to what is left.
    form_.statusBar()->setVisible(item->Checked());
    // Applies the new layout now, so that Update reads the client height the bar has left.
    form_.layout()->activate();
    Update();
}

void WindowStatus::ToggleOverview()
{
    if (Map->isVisible()) {
        Map->hide();
        return;
    }
    // Built directly, since Rebuild returns while the overview is hidden; placing and outlining
    // must wait until after show() for the same reason.
    Map->Build(form_.Doc.Bytes());
    Map->show();
    PlaceOverview();
    Outline();
}

void WindowStatus::PlaceOverview()
{
    if (!Map->isVisible())
        return;
    const QScreen* screen = form_.screen();
    if (!screen)
        return;
    const QRect main = form_.frameGeometry();
    const QRect available = screen->availableGeometry();
    // The larger of the two sizes each way, so the frame never counts as smaller than the inside.
    const QSize outer = Map->frameGeometry().size().expandedTo(Map->size());
    const ScreenPoint place = OverviewPlace({main.x(), main.y(), main.width(), main.height()}, outer.width(),
                                            outer.height(), {available.x(), available.y(), available.width(),
                                                             available.height()});
    // Qt places a window by its frame's corner.
    if (Map->frameGeometry().topLeft() != QPoint(place.X, place.Y))
        Map->move(place.X, place.Y);
}

} // namespace rastelo
