// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileSession.h"

#include <functional>
#include <string>

namespace rastelo {

class SessionWindow;

// The file commands as the user meets them: the open and save dialogs, the
// questions before a file is given up or written, the copies an unfinished
// save left behind, and the question when another program changed the file.
class FileCommands {
public:
    explicit FileCommands(FileSession& session);
    ~FileCommands();

    // No file: the session closed.
    void Reset();
    // Loads the file named by the open dialog, after offering what an
    // unfinished save of it left behind.
    void Load();
    // Writes the file Save writes to; a file over LongWorkBytes is written
    // beside the window, and this returns at once.
    void Save();
    // Saves and waits for the writing to end, the window answering
    // meanwhile; throws CommandCancelled where the bytes were not saved
    // (stopped, or failed with its box shown), ending the command that asked.
    void SaveAndWait();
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
    // Loads the file named by the open dialog; `previous` is the name it had
    // before, which it takes again where a long open is stopped.
    void load(const std::string& previous);
    void openBeside(const std::string& path, const std::string& previous);
    // The save of a big file, its bytes written beside the window; `written`
    // runs once they are.
    void saveBeside(const std::string& path, std::function<void()> written = {});
    void reloadBeside(const std::string& path);
    void offerLeftoverCopies(const std::string& path);
    std::string changedOnDiskText() const;

    FileSession& session_;
    SessionWindow& window_;
};

} // namespace rastelo
