// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTemporaryDir>

#include <memory>
#include <string>

namespace rastelo {

class StatusLine;

// Where the settings live for this run. Where their folder cannot be
// written (a home that does not exist or cannot be entered, another user's
// home), they go to a throwaway folder of this run instead: every setting
// works until the program ends, and nothing ever waits on a file that
// cannot be written. Made once the application's name is set, before any
// settings are used.
class SettingsPlace {
public:
    SettingsPlace();

    // "Settings are not kept: FOLDER cannot be written.", or empty where
    // they are kept.
    const std::string& NotKept() const { return notKept_; }
    // Says it in the status bar, where the line's text keeps it for a
    // screen reader; nothing where they are kept.
    void ShowNotKept(StatusLine& line) const;

private:
    std::unique_ptr<QTemporaryDir> throwaway_;
    std::string notKept_;
};

} // namespace rastelo
