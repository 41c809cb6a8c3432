// SPDX-License-Identifier: GPL-3.0-or-later
#include "ViewHome.h"

namespace rastelo {

// Emits one signal for each notice set, layout first; with none set it stays silent.
void ViewHome::announce(const ViewNotices& notices)
{
    if (notices.Layout)
        emit LayoutChanged();
    if (notices.Scrolled)
        emit Scrolled();
    if (notices.Look)
        emit LookChanged();
}

} // namespace rastelo
