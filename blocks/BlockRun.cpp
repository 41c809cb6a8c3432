// SPDX-License-Identifier: GPL-3.0-or-later
#include "BlockRun.h"

#include <algorithm>
#include <memory>

namespace rastelo {

// Carries out a step on a worker in two passes: the old bytes are copied first, then the rule
// writes new ones from that copy. Both passes go chunk by chunk, and the step goes to Finished
// only when neither a cancel nor an error ended the work.
BlockRun::BlockRun(QObject* parent) : QObject(parent)
{
    connect(&runner_, &PassRunner::Progressed, this, [this] {
        if (Progressed)
            Progressed();
    });
}

BlockRun::~BlockRun() { Cancel(); }

void BlockRun::Start(std::span<uint8_t> buffer, SpanStep step)
{
    Cancel();
    // The work and the outcome callback share one step, which must outlive this call.
    auto held = std::make_shared<SpanStep>(std::move(step));
    const std::span<uint8_t> span = held->In(buffer);
    runner_.Start(
        [held, span](WorkControl& control) {
            const size_t size = held->Before.Size();
            // Copying the old bytes and writing the new ones are each half the work.
            control.Total = static_cast<int64_t>(2 * size);
            const std::span<uint8_t> before = held->Before.Bytes();
            for (size_t at = 0; at < size; at += Chunk) {
                // A cancel in this pass needs no repair, as the buffer is still unwritten.
                control.Check();
                const size_t end = std::min(size, at + Chunk);
                std::copy(span.begin() + static_cast<ptrdiff_t>(at), span.begin() + static_cast<ptrdiff_t>(end),
                          before.begin() + static_cast<ptrdiff_t>(at));
                control.Done = static_cast<int64_t>(end);
            }
            for (size_t at = 0; at < size; at += Chunk) {
                if (control.Cancelled) {
                    // Only the first `at` bytes have been overwritten, so only they are copied
                    // back.
                    std::copy(before.begin(), before.begin() + static_cast<ptrdiff_t>(at), span.begin());
                    throw WorkCancelled{};
                }
                const size_t end = std::min(size, at + Chunk);
                held->Rule(before, span, at, end);
                control.Done = static_cast<int64_t>(size + end);
            }
        },
        [this, held](const WorkOutcome& outcome) {
            if (!outcome.Cancelled && !outcome.Error && Finished)
                Finished(std::move(*held));
        });
}

} // namespace rastelo
