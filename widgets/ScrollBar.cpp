// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScrollBar.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

namespace rastelo {

// Keeps a Qt scroll bar and a ScrollBarModel in step, with the model deciding the position. User
// actions arrive through onAction or the context menu, become a wanted position, mostly counted
// from the model's current one, and go through Guard to SetPosition; the bar then shows what the
// model settled on. Changes made elsewhere come back through OnPropertiesChanged into
// SyncFromModel, which also runs once at construction to show the starting state.
ScrollBar::ScrollBar(ScrollBarModel& model, QWidget* parent) : QScrollBar(Qt::Vertical, parent), model_(model)
{
    setObjectName(QStringLiteral("ScrollBar1"));
    // Said by what it scrolls: the offset of the column selected.
    setAccessibleName(QStringLiteral("Selected column's offset"));
    setFocusPolicy(Qt::NoFocus);
    setSingleStep(ScrollBarModel::SmallChange);
    model_.OnPropertiesChanged = [this] { SyncFromModel(); };
    connect(this, &QAbstractSlider::actionTriggered, this, &ScrollBar::onAction);
    SyncFromModel();
}

void ScrollBar::SyncFromModel()
{
    // Blocked so that listeners do not take the model's own values for a user's change. The range
    // goes first because setValue clamps to the range in force.
    const QSignalBlocker blocker(this);
    setRange(0, model_.ThumbLimit());
    setPageStep(std::max(model_.PageSize(), 1));
    setValue(std::min(model_.Position(), model_.ThumbLimit()));
    setEnabled(model_.Enabled());
}

int32_t ScrollBar::positionAt(QPoint point) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, this);
    const QRect thumb = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    // The thumb's middle lands on the point, as far as the thumb reaches.
    const int span = groove.height() - thumb.height();
    // With a groove 100 high, a thumb of 20 and a range of 0 to 200, a point 50 below the groove's
    // top gives 50 - 10 = 40 of 80 pixels of travel, so position 100.
    return QStyle::sliderValueFromPosition(minimum(), maximum(), point.y() - groove.top() - thumb.height() / 2,
                                           std::max(span, 1));
}

void ScrollBar::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* here = menu.addAction(tr("Scroll here"));
    menu.addSeparator();
    QAction* top = menu.addAction(tr("Top"));
    QAction* bottom = menu.addAction(tr("Bottom"));
    menu.addSeparator();
    QAction* pageUp = menu.addAction(tr("Page up"));
    QAction* pageDown = menu.addAction(tr("Page down"));
    menu.addSeparator();
    QAction* up = menu.addAction(tr("Scroll up"));
    QAction* down = menu.addAction(tr("Scroll down"));
    QAction* chosen = ExecMenu ? ExecMenu(menu, event->globalPos()) : menu.exec(event->globalPos());
    event->accept();
    // Read only now: the menu runs its own event loop, in which the model may have moved.
    const int32_t position = model_.Position();
    int32_t wanted = position;
    if (chosen == here)
        wanted = positionAt(event->pos());
    else if (chosen == top)
        wanted = 0;
    else if (chosen == bottom)
        wanted = model_.Max();
    else if (chosen == pageUp)
        wanted = position - model_.LargeChange();
    else if (chosen == pageDown)
        wanted = position + model_.LargeChange();
    else if (chosen == up)
        wanted = position - ScrollBarModel::SmallChange;
    else if (chosen == down)
        wanted = position + ScrollBarModel::SmallChange;
    else
        return;
    Guard([&] { model_.SetPosition(wanted); });
    SyncFromModel();
}

// Steps count from the model's position, not the bar's value, which stops at ThumbLimit: at model
// position 98 with a limit of 90, a single step back asks for 97, not 89.
void ScrollBar::onAction(int action)
{
    const int32_t position = model_.Position();
    int32_t wanted = position;
    switch (action) {
    case SliderSingleStepAdd: wanted = position + ScrollBarModel::SmallChange; break;
    case SliderSingleStepSub: wanted = position - ScrollBarModel::SmallChange; break;
    case SliderPageStepAdd: wanted = position + model_.LargeChange(); break;
    case SliderPageStepSub: wanted = position - model_.LargeChange(); break;
    case SliderToMinimum: wanted = 0; break;
    case SliderToMaximum: wanted = model_.Max(); break;
    // Qt has already moved sliderPosition to the drag when this signal comes, while value() still
    // holds the old position.
    case SliderMove: wanted = sliderPosition(); break;
    default: return;
    }
    Guard([&] { model_.SetPosition(wanted); });
    // Override the step Qt is about to take with the model's answer.
    setSliderPosition(std::min(model_.Position(), model_.ThumbLimit()));
}

} // namespace rastelo
