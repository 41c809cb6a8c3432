// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutsideChanges.h"

namespace rastelo {

OutsideChanges::Step OutsideChanges::Changed(bool loaded, bool modified)
{
    // Nothing loaded, and no file followed: nothing to reload. An empty file
    // opened and followed loads the bytes that arrive.
    if (!loaded)
        return waiting_ ? Step::Reload : Step::Nothing;
    if (!modified || waiting_)
        return Step::Reload;
    if (kept_)
        return Step::Nothing; // asked once already
    kept_ = true;             // until the answer reloads
    return Step::AskThenReload;
}

void OutsideChanges::Edited()
{
    if (!waiting_)
        return;
    waiting_ = false;
    kept_ = false;
}

std::string OutsideChanges::ReloadQuestion(const std::string& name)
{
    return name + " has changed on disk. Reload it and lose your changes?";
}

std::string OutsideChanges::SaveQuestion(const std::string& name)
{
    return name + " has changed on disk. Save your changes over it?";
}

std::string OutsideChanges::AwaitedText(const std::string& name)
{
    return name + " is empty; it is loaded as soon as bytes arrive";
}

std::string OutsideChanges::ReadOnlyQuestion(const std::string& name)
{
    return name + " is read-only. Save anyway?";
}

} // namespace rastelo
