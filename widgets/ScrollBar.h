// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScrollBarModel.h"

#include <QScrollBar>

class QMenu;

#include <functional>

namespace rastelo {

// A QScrollBar that shows a ScrollBarModel and turns the user's actions on it
// into model positions: arrows move by 1, clicks beside the thumb by
// LargeChange, the thumb follows the model up to ThumbLimit, and the model,
// not Qt, decides the position.
class ScrollBar : public QScrollBar {
    Q_OBJECT
public:
    ScrollBar(ScrollBarModel& model, QWidget* parent);

    // Runs the position change that a user action asks for; the caller
    // guards it as an entry into the system's handlers.
    std::function<void(std::function<void()>)> Guard = [](const std::function<void()>& f) { f(); };

    void SyncFromModel();

    // Shows the context menu and returns the item chosen, or none; tests
    // choose an item here instead of clicking a real menu.
    std::function<QAction*(QMenu& menu, QPoint globalPos)> ExecMenu;

protected:
    // Qt's own menu of the bar, with every item going through the model.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void onAction(int action);
    // The position that "Scroll here" takes for a point on the bar.
    int32_t positionAt(QPoint point) const;

    ScrollBarModel& model_;
};

} // namespace rastelo
