// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Dialogs.h"

#include <functional>

namespace rastelo {

// Passes every box on to another Dialogs, first telling the window that a
// modal box is about to take the mouse and the keyboard, so that a drag
// whose release the box will swallow can end.
class ModalWatch final : public Dialogs {
public:
    // `inner` is kept by reference and must outlive this object. `opening` must hold a callable,
    // since calling an empty std::function throws.
    ModalWatch(Dialogs& inner, std::function<void()> opening) : inner_(inner), opening_(std::move(opening)) {}

    void ShowError(const std::string& text) override
    {
        // The order matters in every method here: the inner call may return only once the box is
        // closed, too late to end a drag. If the callback throws, the box is not shown and the
        // error goes to the caller.
        opening_();
        inner_.ShowError(text);
    }
    Answer AskYesNoCancel(const std::string& caption, const std::string& text) override
    {
        opening_();
        // The answer is passed back unchanged, as are the results of the other boxes.
        return inner_.AskYesNoCancel(caption, text);
    }
    Answer AskYesNo(const std::string& caption, const std::string& text) override
    {
        opening_();
        return inner_.AskYesNo(caption, text);
    }
    int Choose(const std::string& caption, const std::string& text, const std::vector<std::string>& buttons) override
    {
        opening_();
        return inner_.Choose(caption, text, buttons);
    }
    void ShowInvalid(const std::string& text) override
    {
        opening_();
        inner_.ShowInvalid(text);
    }
    // A default argument is chosen by the static type of the object, so the base's default for
    // `title` is repeated here for calls made directly on a ModalWatch.
    std::optional<std::string> OpenFileName(const std::string& filter, const std::string& name,
                                            const std::string& folder, const std::string& title = {}) override
    {
        opening_();
        return inner_.OpenFileName(filter, name, folder, title);
    }
    std::optional<std::string> SaveFileName(const std::string& filter, const std::string& name) override
    {
        opening_();
        return inner_.SaveFileName(filter, name);
    }
    std::optional<std::pair<std::string, int>> ExportFileName(const std::string& filter, const std::string& name,
                                                              int form) override
    {
        opening_();
        return inner_.ExportFileName(filter, name, form);
    }
    std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& value) override
    {
        opening_();
        return inner_.InputBox(caption, prompt, value);
    }
    void Exec(QDialog& dialog) override
    {
        // Dialogs built by the program itself are announced here too, provided they are run
        // through Exec.
        opening_();
        inner_.Exec(dialog);
    }

private:
    Dialogs& inner_;
    // Called once for each box, whether or not a drag is under way.
    std::function<void()> opening_;
};

} // namespace rastelo
