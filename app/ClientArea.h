// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

namespace rastelo {

// The main window's client area. It keeps its pixels in an image, so that a
// direct repaint draws over what is there without erasing first, as the grid
// expects; Qt only copies the image to the screen.
class ClientArea : public QWidget {
    Q_OBJECT
public:
    explicit ClientArea(QWidget* parent);

    QImage& Pixels() { return pixels_; }
    const QImage& Pixels() const { return pixels_; }

    // Fills the whole area with `rgb`.
    void Erase(QRgb rgb);
    // Fills the image with the background without asking for a repaint: the
    // old picture stays on screen until the next repaint shows the change.
    void Forget() { pixels_.fill(Background); }
    // Shows the image's new content.
    void Flush() { update(); }

    QWidget* RightEdge = nullptr; // the scroll bar, kept at the right edge
    QRgb Background = 0xFFF0F0F0;

    // The window's procedures; the main window decides what they run.
    std::function<void()> Resized;
    std::function<void(QMouseEvent*)> MousePressed;
    std::function<void(QMouseEvent*)> MouseMoved;
    std::function<void(QMouseEvent*)> MouseReleased;
    std::function<void(QKeyEvent*)> KeyPressed;
    std::function<void()> PointerLeft;
    // Runs once, after the first picture is on screen.
    std::function<void()> FirstPainted;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QImage pixels_;
};

} // namespace rastelo
