// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunArguments.h"

namespace rastelo {

std::vector<std::string> RunArguments(const std::vector<std::string>& words, const std::string& file,
                                      const std::string& folder)
{
    std::string path = file;
    if (!path.empty() && path.front() == '-')
        path = (folder.empty() || folder.back() == '/' ? folder : folder + "/") + path;
    std::vector<std::string> arguments;
    bool placed = false;
    for (const std::string& word : words) {
        std::string argument;
        for (size_t i = 0; i < word.size(); ++i) {
            if (word.compare(i, 2, "%f") == 0) {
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

std::string CannotRunText(const std::string& program, const std::string& why)
{
    std::string text = "Cannot run " + program + ": " + why;
    if (!text.empty() && text.back() != '.')
        text += '.';
    return text;
}

} // namespace rastelo
