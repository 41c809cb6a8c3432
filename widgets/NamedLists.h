// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace rastelo {

// A label's text as a screen reader says it: the access key's ampersand
// gone, "&&" one ampersand.
QString WithoutAccessKey(const QString& text);

// The text of the label whose buddy `field` is, as said; empty for none.
QString LabelOf(const QWidget* field);

// Qt reads a drop-down list on Linux by the item it shows, never by its
// label. From this call on, every QComboBox is read by its accessible name,
// else by its label, with the item shown as its value.
void ReadListsByTheirLabels();

} // namespace rastelo
