// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

class QDialog;

namespace rastelo {

enum class Answer { Yes, No, Cancel };

// Every modal box the system shows goes through here, so that tests can
// answer them without a window.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Error icon, OK, the application title as caption.
    virtual void ShowError(const std::string& text) = 0;
    // Warning icon; Yes, No and Cancel with Yes the default. Closing is Cancel.
    virtual Answer AskYesNoCancel(const std::string& caption, const std::string& text) = 0;
    // Warning icon; Yes and No with No the default. Closing is No.
    virtual Answer AskYesNo(const std::string& caption, const std::string& text) = 0;
    // Question icon and one button a choice, the first the default; the index
    // of the button chosen, or -1 when the box was closed.
    virtual int Choose(const std::string& caption, const std::string& text,
                       const std::vector<std::string>& buttons) = 0;
    // Error icon, OK, the platform's default caption.
    virtual void ShowInvalid(const std::string& text) = 0;
    // The chosen name, or nothing when cancelled. `filter` is in the
    // "description|patterns|..." form; the open dialog starts in `folder`
    // and is titled `title` ("Open" when empty).
    virtual std::optional<std::string> OpenFileName(const std::string& filter, const std::string& name,
                                                    const std::string& folder, const std::string& title = {}) = 0;
    virtual std::optional<std::string> SaveFileName(const std::string& filter, const std::string& name) = 0;
    // The "Export picture" dialog, whose filter entries name the forms a file
    // can take, entry `form` chosen at first; the chosen name and the index of
    // the entry chosen, or nothing when cancelled.
    virtual std::optional<std::pair<std::string, int>> ExportFileName(const std::string& filter,
                                                                      const std::string& name, int form) = 0;
    // The edited text after OK, `value` otherwise.
    virtual std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& value) = 0;
    // Shows a dialog modally.
    virtual void Exec(QDialog& dialog) = 0;
};

} // namespace rastelo
