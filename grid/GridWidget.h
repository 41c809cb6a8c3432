// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BitEditor.h"
#include "Canvas.h"
#include "MarginFont.h"
#include "Navigation.h"
#include "TextCache.h"
#include "ViewSettings.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QWidget>

class QWheelEvent;

#include <functional>
#include <optional>

namespace rastelo {

class FileSession;
class GridFeatures;
class ScrollBar;
struct ChangedBytes;

// The grid over an open file: its picture, and the mouse, wheel and keys
// that paint bits, select columns and scroll. It keeps its pixels in an
// image, so that a direct repaint draws over what is there without erasing
// first, as the grid expects; Qt only copies the image to the screen. It
// hears of the file loaded, closed, changed and restored from the session
// itself, so two grids over one session show the same bytes.
class GridWidget : public QWidget {
    Q_OBJECT
public:
    GridWidget(FileSession& session, QWidget* parent);
    ~GridWidget() override;

    // The features drawn over the cells and met by a press; they are made
    // after the grid, and set before a file is shown.
    void SetFeatures(GridFeatures& features);
    // The scroll bar at the right edge, through which this grid scrolls the
    // session's view; one grid of a session has it.
    ScrollBar* AttachScrollBar();
    // Takes the remembered margin font; once the grid is on screen, the best
    // one is searched for.
    void StartMarginFont();
    const QFont& GridFont() const { return gridFont_; }

    QImage& Pixels() { return pixels_; }
    const QImage& Pixels() const { return pixels_; }
    // Fills the whole area with `rgb`.
    void Erase(QRgb rgb);
    // Fills the image with the background without asking for a repaint: the
    // old picture stays on screen until the next repaint shows the change.
    void Forget() { pixels_.fill(Background); }
    // Shows the image's new content.
    void Flush() { update(); }
    QRgb Background = 0xFFF0F0F0;

    // Handlers of the file-loaded state: a load installs them, a close
    // removes them; the mouse-move handler lives only during a drag.
    std::function<void()> OnPaint;
    std::function<void()> OnResize;
    std::function<void(int key)> OnKeyDown;
    std::function<void(bool shift)> OnMouseWheelUp;
    std::function<void(bool shift)> OnMouseWheelDown;
    std::function<void(Qt::MouseButton, bool shift, int x, int y)> OnMouseDown;
    std::function<void(Qt::MouseButton, bool shift, int x, int y)> OnMouseUp;
    std::function<void(bool shift, int x, int y)> OnMouseMove;
    DragState Drag;

    bool GridShown() const { return OnPaint != nullptr; }
    bool Dragging() const { return OnMouseMove != nullptr; }
    SystemColours Colours() const;
    int32_t ClientHeight() const { return height(); }
    int32_t VisibleRows() const;

    // Ends a drag as one step of the history: its release will never
    // arrive (a box took the mouse) or a command comes first.
    void EndDrag();
    // Scrolls the selected column through the scroll bar so that the byte at
    // `offset` is in its top row.
    void ScrollTo(int32_t offset);
    // Brings the bytes from low to high into sight unless one shows already,
    // then repaints.
    void ShowBytes(int32_t low, int32_t high);
    // Runs the paint handler at once over what is on screen, without erasing.
    void RepaintDirect();
    // The resize procedure: runs the resize handler when installed.
    void RunResizeProcedure();
    void DrawColumnFrame(Colour colour);
    void SelectNextColumn();
    void SelectPreviousColumn();
    void ApplyScrollDelta();

    // Handlers with the names of the window events.
    void FormPaint();
    void FormResize();
    void FormKeyDown(int key);
    void FormMouseWheelUp(bool shift);
    void FormMouseWheelDown(bool shift);
    void FormMouseDown(Qt::MouseButton button, bool shift, int x, int y);
    void FormMouseMove(bool shift, int x, int y);
    void FormMouseUp(Qt::MouseButton button, bool shift, int x, int y);
    void ScrollBar1Change();

signals:
    // After every direct repaint, drawn or not.
    void Repainted();
    // The pointer over the grid, or nothing once it has left.
    void PointerAt(std::optional<QPoint> pointer);
    // A key pressed over the grid, before the grid's own handler; a listener
    // that takes it accepts the event.
    void KeyArrived(QKeyEvent* event);
    // The resize procedure fits the window to this width from frame to frame.
    void OuterWidthWanted(int32_t width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ViewFlags Flags() const;
    bool Guard(const std::function<void()>& handler);
    void showLoaded();
    void showClosed();
    // After an undo or redo: brings the restored bytes into sight and repaints.
    void showRestored(const ChangedBytes& changes);
    // The margin's font at the zoom.
    QFont shownFont() const;
    // Erases the old frame, selects `column` and scrolls to its offset.
    void selectColumn(int32_t column);
    void wheelTurned(QWheelEvent* event);
    void buttonEvent(const std::function<void(Qt::MouseButton, bool, int, int)>& handler, QMouseEvent* event);

    FileSession& session_;
    ScrollBar* scrollBar_ = nullptr;
    GridFeatures* features_ = nullptr;
    QImage pixels_;
    bool painted_ = false;
    // How often the grid has been drawn, to tell whether a scroll drew it.
    uint64_t drawn_ = 0;
    QFont gridFont_;
    RememberedMarginFont marginFontMemory_;
    TextCache marginTexts_;
    WheelAccumulator wheel_;
};

} // namespace rastelo
