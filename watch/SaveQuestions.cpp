// SPDX-License-Identifier: GPL-3.0-or-later
#include "SaveQuestions.h"

#include "Dialogs.h"
#include "FileIo.h"
#include "FileWatch.h"
#include "OutsideChanges.h"

namespace rastelo {

bool MaySave(Dialogs& dialogs, const std::string& path, const FileWatch& watch, const OutsideChanges& outside)
{
    const std::string name = ExtractFileName(path);
    if (WritableOnlyByPrivilege(path)
        && dialogs.AskYesNo("Rastelo", OutsideChanges::ReadOnlyQuestion(name)) != Answer::Yes)
        return false;
    // What was kept over a change, or not yet seen, is about the followed
    // file; a save under another name writes over neither.
    const bool followed = watch.Path() == path;
    const bool changedUnseen = followed && watch.ChangedSinceKnown();
    return !((followed && outside.AskBeforeSave()) || changedUnseen)
        || dialogs.AskYesNo("Rastelo", OutsideChanges::SaveQuestion(name)) == Answer::Yes;
}

} // namespace rastelo
