// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Dialogs.h"

#include <QDialog>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rastelo::test {

// Answers every box from a script and records what was shown, so tests
// never wait on a window.
class ScriptedDialogs final : public Dialogs {
public:
    // Holds each text given to ShowError in call order, so a test can check that no error was
    // shown as well as which one was.
    std::vector<std::string> Errors;
    std::vector<std::string> Invalids;
    std::vector<std::string> Questions; // caption + "|" + text
    // Both AskYesNoCancel and AskYesNo take from this one queue, so a script lists its answers in
    // the order the questions come, whatever their kind.
    std::deque<Answer> Answers;
    std::deque<int> Choices; // the index of the button chosen; none: the box closed
    // An entry holding nothing and a queue that has run out give the caller the same empty result,
    // so a test queues only the names it wants chosen.
    std::deque<std::optional<std::string>> OpenNames;
    std::deque<std::optional<std::string>> SaveNames;
    std::vector<std::string> OpenDefaults, OpenFolders, OpenTitles, SaveDefaults, ExportDefaults;
    std::deque<std::optional<std::pair<std::string, int>>> ExportChoices; // name and form
    std::vector<int> ExportForms;                                         // the form offered first
    std::deque<std::optional<std::string>> InputTexts; // nothing: Cancel
    std::vector<std::string> InputPrompts;             // caption|prompt|default
    // Does nothing by default, so Exec returns at once; a test sets it to work the dialog's
    // controls.
    std::function<void(QDialog&)> OnExec = [](QDialog&) {};
    int ExecCount = 0;
    // Runs while a question is open, as another program might, then is gone.
    std::function<void()> WhileAsking = [] {};

    void ShowError(const std::string& text) override { Errors.push_back(text); }
    Answer AskYesNoCancel(const std::string& caption, const std::string& text) override
    {
        Questions.push_back(caption + "|" + text);
        // The hook is swapped for an empty one before it runs, so a question asked from inside it
        // does not run it again. The question is already recorded and the answer not yet taken, so
        // the hook can read the one and still queue the other.
        std::exchange(WhileAsking, [] {})();
        return take(Answers, Answer::Cancel);
    }
    Answer AskYesNo(const std::string& caption, const std::string& text) override
    {
        Questions.push_back(caption + "|" + text);
        std::exchange(WhileAsking, [] {})();
        return take(Answers, Answer::No);
    }
    int Choose(const std::string& caption, const std::string& text, const std::vector<std::string>& buttons) override
    {
        std::string shown = caption + "|" + text;
        // Two buttons give "caption|text|first|second". Unlike the yes/no questions, this one
        // leaves WhileAsking alone.
        for (const std::string& button : buttons)
            shown += "|" + button;
        Questions.push_back(shown);
        return take(Choices, -1);
    }
    void ShowInvalid(const std::string& text) override { Invalids.push_back(text); }
    std::optional<std::string> OpenFileName(const std::string&, const std::string& name,
                                            const std::string& folder, const std::string& title = {}) override
    {
        // The three lists grow together, so the same index in each belongs to the same call.
        OpenTitles.push_back(title);
        OpenDefaults.push_back(name);
        OpenFolders.push_back(folder);
        return take(OpenNames, std::optional<std::string>{});
    }
    std::optional<std::string> SaveFileName(const std::string&, const std::string& name) override
    {
        SaveDefaults.push_back(name);
        return take(SaveNames, std::optional<std::string>{});
    }
    std::optional<std::pair<std::string, int>> ExportFileName(const std::string&, const std::string& name,
                                                              int form) override
    {
        ExportDefaults.push_back(name);
        ExportForms.push_back(form);
        return take(ExportChoices, std::optional<std::pair<std::string, int>>{});
    }
    std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& value) override
    {
        InputPrompts.push_back(caption + "|" + prompt + "|" + value);
        // A scripted Cancel and an empty queue both return the value the box was opened with; a
        // scripted empty string is returned as it is.
        return take(InputTexts, std::optional<std::string>{}).value_or(value);
    }
    void Exec(QDialog& dialog) override
    {
        // Counted before the hook runs, so the hook sees its own call in the count.
        ++ExecCount;
        OnExec(dialog);
    }

private:
    // T is deduced from both arguments, so the fallback must have exactly the queue's element
    // type; that is why callers spell out an empty optional.
    template <class T>
    static T take(std::deque<T>& queue, T fallback)
    {
        // Calling front() on an empty deque is undefined, so the fallback has to be returned
        // first.
        if (queue.empty())
            return fallback;
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};

} // namespace rastelo::test
