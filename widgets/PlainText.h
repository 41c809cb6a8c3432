// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace rastelo {

// A tooltip's text that shows every character as written, never as markup:
// tooltips show names read from files (labels, file names), and a name such
// as "<h1>WARNING</h1>" must not become a heading.
QString PlainToolTip(const QString& text);

} // namespace rastelo
