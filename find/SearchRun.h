// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Matcher.h"
#include "PassRunner.h"
#include "Search.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace rastelo {

// One Find next or Find previous on a worker thread, for files where a
// search may take more than a moment. The bytes must not change while it
// runs: whoever changes them cancels first, which returns within
// milliseconds wherever the scan is.
class SearchRun : public QObject {
    Q_OBJECT
public:
    explicit SearchRun(QObject* parent = nullptr);
    ~SearchRun() override;

    void Start(std::shared_ptr<const Matcher> matcher, std::span<const uint8_t> bytes, std::optional<int64_t> current,
               int64_t topByte, bool forward);
    // Stops the search and forgets it; returns once the worker has let go.
    // True when one was running.
    bool Cancel() { return runner_.Abandon(); }

    bool Running() const { return runner_.Running(); }
    // How much of the file the search has looked at.
    int Percent() const { return runner_.Current() ? runner_.Current()->Percent() : 0; }

    // On the window's thread: the search found (or did not find) its hit.
    std::function<void(const SearchStep&)> Finished;
    // On the window's thread, now and then while it runs.
    std::function<void()> Progressed;

private:
    PassRunner runner_;
};

} // namespace rastelo
