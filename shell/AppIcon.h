// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>

namespace rastelo {

// The application's icon: one 32 x 32 picture in 16 colours, a little
// sprite drawn as the program draws bits, with a red column frame. Other
// sizes draw the same design at whole pixels, so that every size is crisp:
// each cell a gap pixel and the rest filled, the frame one pixel wide.
QImage AppIconImage(int size = 32);
QIcon AppIcon();

} // namespace rastelo
