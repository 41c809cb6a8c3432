// SPDX-License-Identifier: GPL-3.0-or-later
#include "ByteChanges.h"

#include <algorithm>

namespace rastelo {

std::vector<ByteChange> StrokeRecorder::Finish()
{
    std::vector<ByteChange> changes = Compacted(std::move(edits_));
    edits_.clear();
    return changes;
}

std::vector<ByteChange> Compacted(std::vector<ByteChange> edits)
{
    std::stable_sort(edits.begin(), edits.end(),
                     [](const ByteChange& a, const ByteChange& b) { return a.Offset < b.Offset; });
    std::vector<ByteChange> changes;
    for (const ByteChange& edit : edits) {
        // A byte edited again keeps its first value before and takes its last after.
        if (!changes.empty() && changes.back().Offset == edit.Offset)
            changes.back().After = edit.After;
        else
            changes.push_back(edit);
    }
    // Bytes that ended where they started were not changed.
    std::erase_if(changes, [](const ByteChange& c) { return c.Before == c.After; });
    changes.shrink_to_fit();
    return changes;
}

void ApplyChanges(std::span<uint8_t> buffer, std::span<const ByteChange> changes, bool undo)
{
    auto put = [&](const ByteChange& change, uint8_t value) {
        if (change.Offset >= 0 && static_cast<size_t>(change.Offset) < buffer.size())
            buffer[static_cast<size_t>(change.Offset)] = value;
    };
    if (undo)
        for (auto change = changes.rbegin(); change != changes.rend(); ++change)
            put(*change, change->Before);
    else
        for (const ByteChange& change : changes)
            put(change, change.After);
}

bool AnyShown(std::span<const ByteChange> changes, std::span<const int32_t> shown)
{
    // The shown offsets come in a few runs of neighbours, one a column: one
    // search a run.
    for (size_t first = 0; first < shown.size();) {
        size_t last = first;
        while (last + 1 < shown.size() && shown[last + 1] - shown[last] <= 1)
            ++last;
        const auto at = std::lower_bound(changes.begin(), changes.end(), shown[first],
                                         [](const ByteChange& c, int32_t o) { return c.Offset < o; });
        if (at != changes.end() && at->Offset <= shown[last])
            return true;
        first = last + 1;
    }
    return false;
}

} // namespace rastelo
