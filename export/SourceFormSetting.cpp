// SPDX-License-Identifier: GPL-3.0-or-later
#include "SourceFormSetting.h"

#include <QSettings>

namespace rastelo {

namespace {
// Keeps the chosen source form in the settings as the word "c" or "assembler"; a missing or
// unknown value reads back as assembler.
const QString Key = QStringLiteral("export/sourceForm");
}

SourceForm StoredSourceForm()
{
    return QSettings().value(Key).toString() == QLatin1String("c") ? SourceForm::C : SourceForm::Assembler;
}

void StoreSourceForm(SourceForm form)
{
    QSettings().setValue(Key, form == SourceForm::C ? QStringLiteral("c") : QStringLiteral("assembler"));
}

} // namespace rastelo
