/*
 * Keeps a vertical Qt scroll bar and its model in step. A change in the model runs SyncFromModel,
 * which copies range, page, position and enabled state into the widget. A user action runs
 * onAction, which sends the wanted position to the model and hands the clamped result back to Qt.
 */
#include "ScrollBar.h"

#include <algorithm>

namespace rastelo {

ScrollBar::ScrollBar(ScrollBarModel& model, QWidget* parent) : QScrollBar(Qt::Vertical, parent), model_(model)
{
    setObjectName(QStringLiteral("ScrollBar1"));
    setFocusPolicy(Qt::NoFocus);
    setSingleStep(ScrollBarModel::SmallChange);
    model_.OnPropertiesChanged = [this] { SyncFromModel(); };
    connect(this, &QAbstractSlider::actionTriggered, this, &ScrollBar::onAction);
    SyncFromModel();
}

void ScrollBar::SyncFromModel()
{
    const QSignalBlocker blocker(this);
    // The range goes before the value, because setValue clamps to the range in force.
    setRange(0, model_.ThumbLimit());
    // The model's page size starts at 0, so the step is raised to at least 1.
    setPageStep(std::max(model_.PageSize(), 1));
    setValue(std::min(model_.Position(), model_.ThumbLimit()));
    setEnabled(model_.Enabled());
}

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
    // Qt has already moved the slider when it reports this action.
    case SliderMove: wanted = sliderPosition(); break;
    default: return;
    }
    Guard([&] { model_.SetPosition(wanted); });
    // Override the step Qt is about to take with the model's answer.
    setSliderPosition(std::min(model_.Position(), model_.ThumbLimit()));
}

} // namespace rastelo
