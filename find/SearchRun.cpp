// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchRun.h"

namespace rastelo {

// Runs SearchOnce on the runner's worker, one search at a time, and passes the runner's news on
// through two callbacks, each tested before it is called because it may be unset.
SearchRun::SearchRun(QObject* parent) : QObject(parent)
{
    connect(&runner_, &PassRunner::Progressed, this, [this] {
        if (Progressed)
            Progressed();
    });
}

SearchRun::~SearchRun() { Cancel(); }

void SearchRun::Start(std::shared_ptr<const Matcher> matcher, std::span<const uint8_t> bytes,
                      std::optional<int64_t> current, int64_t topByte, bool forward)
{
    Cancel();
    // The worker writes the step and the finishing callback reads it; both hold a share, so it
    // outlives this call.
    auto step = std::make_shared<SearchStep>();
    runner_.Start(
        [matcher, bytes, current, topByte, forward, step](WorkControl& control) {
            control.Total = static_cast<int64_t>(bytes.size());
            ScanControl scan{&control.Cancelled, &control.Done};
            *step = SearchOnce(*matcher, bytes, current, topByte, forward, &scan);
        },
        [this, step](const WorkOutcome& outcome) {
            // A search that cannot finish (no memory for its work) leaves
            // the window as it was.
            if (!outcome.Error && !outcome.Cancelled && Finished)
                Finished(*step);
        });
}

} // namespace rastelo
