// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessKeys.h"

#include <cctype>
#include <set>

namespace rastelo {

namespace {

// std::toupper is undefined for negative values other than EOF, hence the cast to unsigned char.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

} // namespace

char AccessKeyOf(const std::string& caption)
{
    // Stopping one short means a lone "&" at the end is no key, and an empty caption is not read.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&')
            continue;
        if (caption[i + 1] == '&') { // "&&" is a literal ampersand
            ++i;
            continue;
        }
        return upper(caption[i + 1]);
    }
    return 0;
}

std::vector<std::string> AssignAccessKeys(const std::vector<std::string>& captions)
{
    // Existing keys are gathered from all captions first, so that an earlier caption cannot take
    // the key of a later one.
    std::set<char> used;
    for (const auto& caption : captions)
        if (char key = AccessKeyOf(caption))
            used.insert(key);

    std::vector<std::string> result = captions;
    for (auto& caption : result) {
        if (AccessKeyOf(caption))
            continue;
        // "File", "Find" and "Fit" become "&File", "F&ind" and "Fi&t". A caption whose letters and
        // digits are all taken stays unmarked.
        for (size_t i = 0; i < caption.size(); ++i) {
            const auto c = static_cast<unsigned char>(caption[i]);
            if (!std::isalnum(c) || used.count(upper(caption[i])))
                continue;
            used.insert(upper(caption[i]));
            caption.insert(i, 1, '&');
            break;
        }
    }
    return result;
}

} // namespace rastelo
