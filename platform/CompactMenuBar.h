// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QMenuBar;

namespace rastelo {

// Makes every menu of the bar fit side by side in `width` pixels, so that
// none hides behind Qt's overflow button (the bar cannot wrap onto a second
// line as the original one does): the items lose their spacing and most of
// their padding, and where that is not enough, the bar's font shrinks.
void FitMenuBar(QMenuBar* bar, int width);

} // namespace rastelo
