// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QMainWindow;

namespace rastelo {

class GridWidget;
class SessionWindow;

// Tab and Enter select the grid's next column, with Shift (or Shift+Tab) the
// previous one. They reach the window before the menu and before Qt moves
// the focus, while this window is the one taking keys, no modal box is up
// and the menu bar has not taken the keyboard (after a tap on Alt).
class ColumnKeys : public QObject {
public:
    ColumnKeys(QMainWindow& window, GridWidget& grid, SessionWindow& entries);
    ~ColumnKeys() override;

    // True when the key selected a column.
    bool FormShortCut(int key, bool shift);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMainWindow& window_;
    GridWidget& grid_;
    SessionWindow& entries_;
};

} // namespace rastelo
