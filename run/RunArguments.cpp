// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunArguments.h"

#include <utility>

namespace rastelo {

std::vector<std::string> RunArguments(const std::vector<std::string>& words, const std::string& file,
                                      const std::string& folder)
{
    std::string path = file;
    // With folder "/roms", "-x.bin" becomes "/roms/-x.bin"; the slash is added only where the
    // folder lacks one. An empty folder leaves the name as it is.
    if (!path.empty() && path.front() == '-')
        path = (folder.empty() || folder.back() == '/' ? folder : folder + "/") + path;
    std::vector<std::string> arguments;
    // One flag serves all the words, so a single %f anywhere keeps the file from being added at
    // the end.
    bool placed = false;
    for (const std::string& word : words) {
        std::string argument;
        for (size_t i = 0; i < word.size(); ++i) {
            if (word.compare(i, 2, "%f") == 0) {
                // The path goes straight to the output and is not scanned again, so a "%f" within
                // a file name stays as it is.
                argument += path;
                placed = true;
                ++i;
            } else {
                argument += word[i];
            }
        }
        arguments.push_back(std::move(argument));
    }
    if (!placed)
        arguments.push_back(path);
    return arguments;
}

std::optional<std::vector<std::string>> SplitArguments(std::string_view line)
{
    std::vector<std::string> words;
    std::string word;
    // Tells an empty quoted word from no word at all: a '' b gives three words, while extra blanks
    // between words give none.
    bool inWord = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord)
                words.push_back(std::exchange(word, {}));
            inWord = false;
            continue;
        }
        // Quoted and plain pieces join until the next blank, so --rom='my file' is one word.
        inWord = true;
        if (c == '\'') {
            const size_t close = line.find('\'', i + 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            word += line.substr(i + 1, close - i - 1);
            // Leaves i on the closing quote, which the loop's own step then passes.
            i = close;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i >= line.size())
                    return std::nullopt;
                if (line[i] == '"')
                    break;
                // Only these four lose their backslash: "a\"b" gives a"b, while "a\nb" keeps both
                // the backslash and the n.
                if (line[i] == '\\' && i + 1 < line.size()
                    && (line[i + 1] == '\\' || line[i + 1] == '"' || line[i + 1] == '$' || line[i + 1] == '`'))
                    ++i;
                word += line[i];
            }
        } else if (c == '\\') {
            if (++i >= line.size())
                return std::nullopt;
            word += line[i];
        } else {
            word += c;
        }
    }
    // The last word has no blank after it to end it.
    if (inWord)
        words.push_back(word);
    return words;
}

std::string CannotRunText(const std::string& program, const std::string& why)
{
    std::string text = "Cannot run " + program + ": " + why;
    if (!text.empty() && text.back() != '.')
        text += '.';
    return text;
}

} // namespace rastelo
