// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpareDescriptor.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace rastelo {

SpareDescriptor::SpareDescriptor() { take(); }

SpareDescriptor::~SpareDescriptor() { give(); }

void SpareDescriptor::take()
{
#ifndef _WIN32
    // If the open fails, fd_ stays negative and the next take tries again.
    if (fd_ < 0)
        fd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
#endif
}

void SpareDescriptor::give()
{
#ifndef _WIN32
    if (fd_ >= 0)
        ::close(fd_);
    // Marks the descriptor as gone, so that a second give cannot close a number the system has
    // since handed out again.
    fd_ = -1;
#endif
}

void SpareDescriptor::Lend(const std::function<void()>& show)
{
    give();
    // A destructor takes the descriptor back, so this also happens when show throws.
    struct TakeBack {
        SpareDescriptor& spare;
        ~TakeBack() { spare.take(); }
    } takeBack{*this};
    show();
}

} // namespace rastelo
