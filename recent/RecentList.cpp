// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecentList.h"

#include <algorithm>

namespace rastelo {

RecentList::RecentList(std::vector<std::string> files) : files_(std::move(files))
{
    // Stored entries may be empty or too many; names past the first Limit are dropped.
    std::erase(files_, std::string());
    if (files_.size() > Limit)
        files_.resize(Limit);
}

void RecentList::Opened(const std::string& path)
{
    // Removing first keeps a reopened file from appearing twice: with a, b, c, opening c gives c,
    // a, b.
    Remove(path);
    files_.insert(files_.begin(), path);
    if (files_.size() > Limit)
        files_.resize(Limit);
}

void RecentList::Remove(const std::string& path) { std::erase(files_, path); }

} // namespace rastelo
