// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace rastelo {

// The text of the default error box: a full stop is appended when the
// message's last character sorts after the full stop (letters, digits).
std::string ErrorBoxText(std::string message);

} // namespace rastelo
