// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace rastelo {

// The files opened last, newest first, each once, at most Limit of them.
class RecentList {
public:
    static constexpr size_t Limit = 8;

    explicit RecentList(std::vector<std::string> files = {});
    void Opened(const std::string& path);
    void Remove(const std::string& path);
    const std::vector<std::string>& Files() const { return files_; }

private:
    std::vector<std::string> files_;
};

} // namespace rastelo
