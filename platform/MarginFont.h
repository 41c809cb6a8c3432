// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

namespace rastelo {

// A small sans-serif font in which every address shows whole: 8 digits in
// the 58-pixel margin and 4 in the 30-pixel one, after the 1-pixel indent.
QFont MarginFont();

} // namespace rastelo
