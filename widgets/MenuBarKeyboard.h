// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QMenuBar;
class QWidget;

namespace rastelo {

// The desktop's habit for Esc in a menu: a menu opened with the mouse gives
// the keyboard back to `focus` at once when Esc closes it; one opened from
// the keyboard (Alt) leaves the bar holding the keyboard, its title drawn
// highlighted, until the next Esc.
void GiveKeyboardBackAfterMouseMenus(QMenuBar* bar, QWidget* focus);

} // namespace rastelo
