// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SourceText.h"

namespace rastelo {

// The source form chosen last, kept between runs in the user's settings.
SourceForm StoredSourceForm();
void StoreSourceForm(SourceForm form);

} // namespace rastelo
