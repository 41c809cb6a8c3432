// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlainText.h"

#include <QTextDocument>

namespace rastelo {

QString PlainToolTip(const QString& text)
{
    // A tooltip takes rich text wherever Qt's guess says so; such a text is
    // turned into markup that shows its characters, and every other text
    // stays as it is.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

} // namespace rastelo
