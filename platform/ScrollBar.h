#pragma once

#include "ScrollBarModel.h"

#include <QScrollBar>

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

private:
    void onAction(int action);

    ScrollBarModel& model_;
};

} // namespace rastelo
