// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QMenuBar;

namespace rastelo {

// Sets the program's widget style on the application: the platform's own,
// except that menu bar items lose their spacing and most of their padding,
// and the bar's overflow icon is read only when first drawn (reading it makes
// Qt load every image plugin it has, a good part of start-up). Best called
// before the first widget is made; once the style is set, it does nothing.
void UseCompactMenuBarStyle();

// Makes every menu of the bar fit side by side in `width` pixels, so that
// none hides behind Qt's overflow button (the bar cannot wrap onto a second
// line as the original one does): the items are packed as above, and where
// that is not enough, the bar's font shrinks.
void FitMenuBar(QMenuBar* bar, int width);

} // namespace rastelo
