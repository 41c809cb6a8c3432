// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClientArea.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace rastelo {

namespace {

// The grid is a surface that is drawn on and clicked, not a filler between
// widgets.
QAccessibleInterface* gridFor(const QString& className, QObject* object)
{
    if (className == QLatin1String(ClientArea::staticMetaObject.className()))
        if (auto* area = qobject_cast<ClientArea*>(object))
            return new QAccessibleWidget(area, QAccessible::Canvas);
    return nullptr;
}

} // namespace

ClientArea::ClientArea(QWidget* parent) : QWidget(parent)
{
    static const bool readAsCanvas = [] {
        QAccessible::installFactory(gridFor);
        return true;
    }();
    (void)readAsCanvas;
    setObjectName(QStringLiteral("ClientArea"));
    // A screen reader says "Bits"; the window keeps the status line as the
    // description.
    setAccessibleName(QStringLiteral("Bits"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Moves arrive with no button held too, so a drag whose release went
    // elsewhere can end.
    setMouseTracking(true);
    pixels_ = QImage(1, 1, QImage::Format_RGB32);
    pixels_.fill(Background);
}

void ClientArea::Erase(QRgb rgb)
{
    pixels_.fill(rgb);
    update();
}

void ClientArea::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const qreal scale = pixels_.devicePixelRatio();
    const QRect area = event->rect();
    painter.drawImage(area, pixels_,
                      QRectF(area.x() * scale, area.y() * scale, area.width() * scale, area.height() * scale));
    if (FirstPainted)
        std::exchange(FirstPainted, nullptr)();
}

void ClientArea::resizeEvent(QResizeEvent* /*event*/)
{
    // Uncovered and new pixels show the background until the next paint.
    // At device resolution: on a high-density screen the grid is drawn with
    // every device pixel, while all geometry stays in logical pixels.
    const qreal scale = devicePixelRatioF();
    QImage resized(std::max(qRound(width() * scale), 1), std::max(qRound(height() * scale), 1), QImage::Format_RGB32);
    resized.setDevicePixelRatio(scale);
    resized.fill(Background);
    pixels_ = resized;
    if (RightEdge)
        RightEdge->setGeometry(width() - 16, 0, 16, height());
    if (Resized)
        Resized();
}

void ClientArea::mousePressEvent(QMouseEvent* event)
{
    if (MousePressed)
        MousePressed(event);
}

// The second press of a double click is an ordinary press.
void ClientArea::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void ClientArea::mouseMoveEvent(QMouseEvent* event)
{
    if (MouseMoved)
        MouseMoved(event);
}

void ClientArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (MouseReleased)
        MouseReleased(event);
}

void ClientArea::leaveEvent(QEvent* /*event*/)
{
    if (PointerLeft)
        PointerLeft();
}

void ClientArea::keyPressEvent(QKeyEvent* event)
{
    if (KeyPressed)
        KeyPressed(event);
    else
        QWidget::keyPressEvent(event);
}

} // namespace rastelo
