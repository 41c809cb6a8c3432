// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace rastelo {

// What the window does when another program changes the loaded file, say an
// assembler writing it anew. Bytes with no unsaved edits follow the file at
// once. Unsaved edits are never dropped without a question, asked once a
// change; where they were kept, a save over the change asks again.
class OutsideChanges {
public:
    enum class Step { Nothing, Reload, AskThenReload };

    // The file changed on disk.
    Step Changed(bool loaded, bool modified);
    // Unsaved edits were kept over a change: a save asks first.
    bool AskBeforeSave() const { return kept_; }
    // A reload found the file empty, most likely while its writer is still at
    // work, or an empty file was opened: the next change reloads, without
    // asking again.
    void ReloadWaiting() { waiting_ = true; }
    // The bytes were edited (a stroke, a command, undo or redo). Edits made
    // while a reload waits are new: the next change asks about them, also
    // after a Yes to a reload that found the file empty.
    void Edited();
    // The bytes agree with a file again: reloaded, saved, or another file.
    void Settled()
    {
        kept_ = false;
        waiting_ = false;
    }

    // The questions, about the file named `name`.
    static std::string ReloadQuestion(const std::string& name);
    static std::string SaveQuestion(const std::string& name);
    static std::string ReadOnlyQuestion(const std::string& name);
    // What the window says while an empty file it opened is followed.
    static std::string AwaitedText(const std::string& name);

private:
    bool kept_ = false;
    bool waiting_ = false;
};

} // namespace rastelo
