// SPDX-License-Identifier: GPL-3.0-or-later
#include "Guard.h"

#include "Dialogs.h"
#include "ErrorText.h"

#include <exception>
#include <new>

namespace rastelo {

bool Guarded(Dialogs& dialogs, const std::function<void()>& handler)
{
    std::string message;
    try {
        handler();
        return true;
    } catch (const CommandCancelled&) {
        return false;
    } catch (const std::bad_alloc&) {
        message = "Out of memory";
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
        message = "Unknown error";
    }
    // The handler's stack is gone before the box shows.
    dialogs.ShowError(ErrorBoxText(message));
    return false;
}

} // namespace rastelo
