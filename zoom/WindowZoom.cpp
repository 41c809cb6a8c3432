// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowZoom.h"

#include "SessionWindow.h"
#include "StatusLine.h"
#include "Zoom.h"
#include "ZoomSetting.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace rastelo {

WindowZoom::WindowZoom(FileSession& session) : session_(session), window_(session.Window()) {}

bool WindowZoom::sizeKept() const
{
    // A maximised or full-screen window keeps the size the window manager
    // gave it; asking for another would only start a tug of war with it.
    return window_.Frame().windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

void WindowZoom::Set(int32_t zoom) { set(zoom, true); }

void WindowZoom::Start()
{
    // Writing back the value just read would cost every start a write of
    // the settings file.
    if (const std::optional<int32_t> stored = StoredStepZoom())
        set(*stored, false);
    else
        set(StoredZoom(), true);
}

void WindowZoom::set(int32_t zoom, bool store)
{
    QWidget& frame = window_.Frame();
    const ViewSettings& view = session_.View;
    const int32_t rows = window_.VisibleRows();
    session_.Viewing.SetZoom(ValidZoom(zoom));
    if (store)
        StoreZoom(view.Zoom);
    window_.UpdateActions();
    // As many rows as before, where the screen has the room.
    if (window_.GridShown() && rows > window_.VisibleRows() && !sizeKept()) {
        const int grow = rows * view.RowHeight - window_.ClientWidget().height();
        const int outer = frame.frameGeometry().height() - frame.height();
        heightWanted_ = std::min(frame.height() + grow, AvailableArea().height() - outer);
    }
    window_.RunResizeProcedure();
    heightWanted_.reset();
}

void WindowZoom::To(int32_t zoom)
{
    zoom = ValidZoom(zoom);
    const ViewSettings& view = session_.View;
    const int32_t wide = FittedWidthAt(view, zoom, window_.Flags().Stretch, session_.Doc.MarginWidth);
    const int32_t room = AvailableArea().width();
    if (zoom > view.Zoom && zoom > 1 && wide > room) {
        window_.StatusBarLine().SetNote(
            QStringLiteral("Zoom %1 does not fit: the window would be %2 pixels wide, the screen has %3")
                .arg(zoom)
                .arg(wide)
                .arg(room));
        return;
    }
    Set(zoom);
}

void WindowZoom::FitToScreen()
{
    const ViewSettings& view = session_.View;
    if (view.Zoom <= 1)
        return;
    const int32_t fitting = LargestFittingZoom(view, view.Zoom, window_.Flags().Stretch, session_.Doc.MarginWidth,
                                               AvailableArea().width());
    if (fitting == view.Zoom)
        return;
    Set(fitting);
    window_.StatusBarLine().SetNote(QStringLiteral("Zoom lowered to %1 to fit the screen").arg(fitting));
}

QRect WindowZoom::AvailableArea() const
{
    const QWidget& frame = window_.Frame();
    const QScreen* shown = frame.screen() ? frame.screen() : QGuiApplication::primaryScreen();
    return shown ? shown->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
}

void WindowZoom::SetOuterWidth(int32_t width)
{
    if (sizeKept())
        return;
    QWidget& frame = window_.Frame();
    // The window manager's frame lies outside Qt's geometry; without one
    // (a bare virtual display) the frame is 0 pixels.
    const int sides = frame.frameGeometry().width() - frame.geometry().width();
    // One request for both sides: a zoom asks for rows as well, and a
    // window resized twice before it answers keeps only the last request.
    const int tall = heightWanted_.value_or(frame.height());
    if (frame.width() + sides != width || tall != frame.height())
        frame.resize(width - sides, tall);
    // A window that grew past the screen's edge moves back onto it.
    const QRect area = AvailableArea();
    const QRect outer(frame.frameGeometry().topLeft(),
                      QSize(width, tall + frame.frameGeometry().height() - frame.geometry().height()));
    QPoint at = outer.topLeft();
    if (outer.right() > area.right())
        at.setX(std::max(area.left(), area.right() + 1 - outer.width()));
    if (outer.bottom() > area.bottom())
        at.setY(std::max(area.top(), area.bottom() + 1 - outer.height()));
    if (at != outer.topLeft())
        frame.move(at);
}

} // namespace rastelo
