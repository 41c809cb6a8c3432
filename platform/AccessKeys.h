// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace rastelo {

// Gives every caption on one menu level that has no access key ("&x") the
// first letter or digit of its caption that no other caption on that level
// uses yet. Captions that have one keep theirs. Hidden items are left out
// by the caller.
std::vector<std::string> AssignAccessKeys(const std::vector<std::string>& captions);

// The access key of a caption, upper-case, or 0 when it has none.
char AccessKeyOf(const std::string& caption);

} // namespace rastelo
