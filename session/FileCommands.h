// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileSession.h"

#include <string>

namespace rastelo {

class SessionWindow;

// The file commands as the user meets them: the open and save dialogs, the
// questions before a file is given up or written, the copies an unfinished
// save left behind, and the question when another program changed the file.
class FileCommands {
public:
    explicit FileCommands(FileSession& session);

    // No file: the session closed.
    void Reset();
    // Loads the file named by the open dialog, after offering what an
    // unfinished save of it left behind.
    void Load();
    // Writes the file Save writes to.
    void Save();
    // Reads the file anew, keeping the view; only the bytes change.
    void Reload();
    // Another program changed the loaded file.
    void ChangedOnDisk();
    // Asks whether to save unsaved changes; true when the user cancelled.
    bool QuerySaveChanges();

    // File > Open..., Save as... and Reload.
    void Open();
    void SaveAs();
    void AskReload();
    // A file chosen elsewhere (the recent files, a drop) opens as if chosen
    // in the open dialog; the name of no file opens nothing.
    void OpenExisting(const std::string& name);

private:
    void offerLeftoverCopies(const std::string& path);
    std::string changedOnDiskText() const;

    FileSession& session_;
    SessionWindow& window_;
};

} // namespace rastelo
