// SPDX-License-Identifier: GPL-3.0-or-later
// The descriptor kept back for error boxes, with the process really out of
// descriptors.
#include "ChildProcess.h"
#include "SpareDescriptor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace rastelo {
namespace {

bool CanOpen()
{
    const int fd = ::open("/dev/null", O_RDONLY);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

TEST(SpareDescriptor, IsFreeWhileTheBoxShowsWithEveryOtherDescriptorTaken)
{
    const std::string text = test::InChild([] {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = 64;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        SpareDescriptor spare;
        if (!spare.Held())
            return std::string("no spare taken");
        // Use up every descriptor the limit allows.
        while (::open("/dev/null", O_RDONLY) >= 0) {
        }
        std::string seen = CanOpen() ? "before:free" : "before:none";
        spare.Lend([&] { seen += CanOpen() ? " during:free" : " during:none"; });
        seen += CanOpen() ? " after:free" : " after:none";
        seen += spare.Held() ? " held" : " lost";
        return seen;
    });
    EXPECT_EQ(text, "before:none during:free after:none held");
}

} // namespace
} // namespace rastelo
