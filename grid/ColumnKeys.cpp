// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColumnKeys.h"

#include "GridWidget.h"
#include "SessionWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>

namespace rastelo {

ColumnKeys::ColumnKeys(QMainWindow& window, GridWidget& grid, SessionWindow& entries)
    : window_(window), grid_(grid), entries_(entries)
{
    qApp->installEventFilter(this);
}

ColumnKeys::~ColumnKeys() { qApp->removeEventFilter(this); }

bool ColumnKeys::FormShortCut(int key, bool shift)
{
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (shift || key == Qt::Key_Backtab)
        grid_.SelectPreviousColumn();
    else
        grid_.SelectNextColumn();
    return true;
}

bool ColumnKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    if (static_cast<QWidget*>(watched)->window() != &window_ || QApplication::activeModalWidget())
        return false;
    // Tab and Enter reach the window before the menu and before Qt moves the
    // focus, while this window is the one taking keys, no modal box is up and
    // the menu bar has not taken the keyboard (after a tap on Alt).
    if (window_.menuBar()->hasFocus() || QApplication::activePopupWidget())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    bool handled = false;
    entries_.Guard([&] { handled = FormShortCut(key->key(), key->modifiers() & Qt::ShiftModifier); });
    return handled || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Return
        || key->key() == Qt::Key_Enter;
}

} // namespace rastelo
