// SPDX-License-Identifier: GPL-3.0-or-later
#include "ErrorText.h"

namespace rastelo {

std::string ErrorBoxText(std::string message)
{
    // Unsigned, so that bytes from 0x80 up also sort after the full stop.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        message += '.';
    return message;
}

} // namespace rastelo
