// SPDX-License-Identifier: GPL-3.0-or-later
#include "HitCount.h"

namespace rastelo {

// Counts hits by running CountHits through a PassRunner and keeps the tally once the pass ends.
// The work fills a tally shared with the completion callback, which moves it into hits_ and sets
// done_ before calling Changed. A cancelled or failed pass returns early there, so Hits() stays
// null.
HitCount::HitCount(QObject* parent) : QObject(parent)
{
    // A short count shows no progress at all.
    runner_.SetProgressInterval(250);
    connect(&runner_, &PassRunner::Progressed, this, [this] {
        slow_ = true;
        if (Changed)
            Changed();
    });
}

HitCount::~HitCount() { Cancel(); }

void HitCount::Start(std::shared_ptr<const Matcher> matcher, std::span<const uint8_t> bytes)
{
    Cancel();
    slow_ = false;
    size_ = static_cast<int64_t>(bytes.size());
    auto hits = std::make_shared<HitTally>();
    runner_.Start(
        [matcher, bytes, hits](WorkControl& control) {
            *hits = CountHits(*matcher, bytes, &control.Cancelled, &control.Done);
        },
        [this, hits](const WorkOutcome& outcome) {
            if (outcome.Cancelled || outcome.Error)
                return;
            done_ = true;
            hits_ = std::move(*hits);
            if (Changed)
                Changed();
        });
}

void HitCount::Cancel()
{
    runner_.Abandon();
    done_ = false;
    hits_ = {};
}

std::optional<int> HitCount::Percent() const
{
    // An empty file has no percentage, and the test keeps the division below from dividing by
    // zero.
    if (!Running() || !slow_ || size_ == 0)
        return std::nullopt;
    return static_cast<int>(runner_.Current()->Control.Done.load() * 100 / size_);
}

} // namespace rastelo
