// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

#include <optional>

namespace rastelo {

// A small sans-serif font in which every address shows whole: 8 digits in
// the 58-pixel margin and 4 in the 30-pixel one, after the 1-pixel indent.
// The largest such size up to 11 pixels.
QFont MarginFont();

// The margin font at `pixels`, when every address fits in it.
std::optional<QFont> MarginFontAt(int pixels);

// What a size of the margin font was measured in: the font and Qt.
QString MarginFontMeasuredFor(int pixels);

// The margin font's size kept in the user's settings, with what it was
// measured in. Each size measured loads a font, and finding the largest that
// fits takes two or more; a start that finds the remembered size measured in
// the same font and Qt measures nothing, one that finds it otherwise still
// fitting measures that one only, and the full search waits until the
// window is up.
class RememberedMarginFont {
public:
    // The remembered size where it fits, else the full search's.
    QFont Start();
    // The full search. Returns its font where it differs from `shown`.
    std::optional<QFont> Recheck(const QFont& shown);

private:
    void remember(const QFont& font);
};

} // namespace rastelo
