// SPDX-License-Identifier: GPL-3.0-or-later
// Finding in 256 MiB of random bytes, against glibc's memmem over the same
// bytes: an absent pattern (plain, with don't-care bits, with all three
// variants on) and the count of a million hits; a pattern of 16,000 bytes
// in 8 MiB of zeros; and how soon a count or a search stops when cancelled.
#include "HitCount.h"
#include "Matcher.h"
#include "Search.h"
#include "SearchRun.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <sys/mman.h>
#include <thread>
#include <vector>

namespace rastelo::bench {

namespace {

constexpr size_t Size = size_t{256} << 20;
constexpr uint8_t Absent[] = {0xA9, 0x00, 0x85, 0x02};
// The same with don't-care bits in two bytes: 0000000x and 100001xx.
constexpr uint8_t LooseMasks[] = {0xFF, 0xFE, 0xFC, 0xFF};

// Random bytes in which the absent pattern does not occur; with `hits`, a
// million copies of it planted evenly.
const std::vector<uint8_t>& Bytes(bool hits)
{
    static const auto make = [](bool planted) {
        std::vector<uint8_t> bytes(Size);
        std::mt19937_64 random(42);
        for (size_t i = 0; i < Size; i += 8) {
            const uint64_t word = random();
            std::memcpy(bytes.data() + i, &word, 8);
        }
        // Neither the pattern nor its loose form occurs anywhere.
        for (size_t i = 0; i + 4 <= Size; ++i) {
            bool loose = true;
            for (size_t k = 0; k < 4 && loose; ++k)
                loose = (bytes[i + k] & LooseMasks[k]) == (Absent[k] & LooseMasks[k]);
            if (loose)
                bytes[i] ^= 0xFF;
        }
        // Nor do the first three bytes of it, memmem's three-byte baseline.
        for (size_t i = 0; i + 3 <= Size; ++i)
            if (std::memcmp(bytes.data() + i, Absent, 3) == 0)
                bytes[i] ^= 0xFF;
        if (planted)
            for (size_t i = 0; i < 1'000'000; ++i)
                std::memcpy(bytes.data() + i * (Size / 1'000'000), Absent, 4);
        return bytes;
    };
    static const std::vector<uint8_t> plain = make(false);
    static const std::vector<uint8_t> planted = make(true);
    return hits ? planted : plain;
}

void BM_MemmemAbsent256MiB(benchmark::State& state)
{
    const auto& bytes = Bytes(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(::memmem(bytes.data(), bytes.size(), Absent, sizeof Absent));
}
BENCHMARK(BM_MemmemAbsent256MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void findAbsent(benchmark::State& state, const Pattern& pattern, Variants variants)
{
    const auto& bytes = Bytes(false);
    const Matcher matcher(pattern, variants);
    for (auto _ : state)
        benchmark::DoNotOptimize(matcher.Next(bytes, 0, true));
}

void BM_FindAbsent256MiB(benchmark::State& state)
{
    findAbsent(state, {{Absent, Absent + 4}, {0xFF, 0xFF, 0xFF, 0xFF}}, {});
}
BENCHMARK(BM_FindAbsent256MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindAbsentDontCare256MiB(benchmark::State& state)
{
    findAbsent(state, {{0xA9, 0x00, 0x84, 0x02}, {LooseMasks, LooseMasks + 4}}, {});
}
BENCHMARK(BM_FindAbsentDontCare256MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindAbsentAllVariants256MiB(benchmark::State& state)
{
    findAbsent(state, {{Absent, Absent + 4}, {0xFF, 0xFF, 0xFF, 0xFF}}, {true, true, true});
}
BENCHMARK(BM_FindAbsentAllVariants256MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemmemCountMillion256MiB(benchmark::State& state)
{
    const auto& bytes = Bytes(true);
    for (auto _ : state) {
        size_t count = 0;
        for (const uint8_t* at = bytes.data();;) {
            const auto* found = static_cast<const uint8_t*>(
                ::memmem(at, static_cast<size_t>(bytes.data() + bytes.size() - at), Absent, sizeof Absent));
            if (!found)
                break;
            ++count;
            at = found + 1;
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_MemmemCountMillion256MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindCountMillion256MiB(benchmark::State& state)
{
    const auto& bytes = Bytes(true);
    const Matcher matcher({{Absent, Absent + 4}, {0xFF, 0xFF, 0xFF, 0xFF}}, {});
    for (auto _ : state)
        benchmark::DoNotOptimize(CountHits(matcher, bytes).Total);
}
BENCHMARK(BM_FindCountMillion256MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// Find previous of the absent pattern from the file's end, against Find
// next of it from the start: both scan all of it.
void BM_FindPreviousAbsent256MiB(benchmark::State& state)
{
    const auto& bytes = Bytes(false);
    const Matcher matcher({{Absent, Absent + 4}, {0xFF, 0xFF, 0xFF, 0xFF}}, {});
    for (auto _ : state)
        benchmark::DoNotOptimize(matcher.Next(bytes, static_cast<int64_t>(bytes.size()) - 1, false));
}
BENCHMARK(BM_FindPreviousAbsent256MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// 00 ?? 02: one fixed byte either side of one that may be anything, on
// random bytes, against memmem of an absent three-byte pattern. Random
// bytes hold it about once in 64 KiB: every hit is found in turn, so the
// whole file is scanned as memmem scans it.
void BM_MemmemAbsent3Bytes256MiB(benchmark::State& state)
{
    const auto& bytes = Bytes(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(::memmem(bytes.data(), bytes.size(), Absent, 3));
}
BENCHMARK(BM_MemmemAbsent3Bytes256MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindNextGapPattern256MiB(benchmark::State& state)
{
    const auto& bytes = Bytes(false);
    const Matcher matcher({{0x00, 0x00, 0x02}, {0xFF, 0x00, 0xFF}}, {});
    int64_t found = 0;
    for (auto _ : state) {
        int64_t hits = 0;
        for (auto hit = matcher.Next(bytes, 0, true); hit; hit = matcher.Next(bytes, hit->Offset + 1, true))
            ++hits;
        found = hits;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(found);
}
BENCHMARK(BM_FindNextGapPattern256MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// A count on 2 GiB of zeros (a sparse mapping) of 00 ?? 01, which has no
// hit: the time from the cancel's request to the count letting go.
void BM_CancelCount2GiB(benchmark::State& state)
{
    constexpr size_t Big = size_t{2} << 30;
    void* mapped = ::mmap(nullptr, Big, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) {
        state.SkipWithError("no room to map 2 GiB");
        return;
    }
    const std::span<const uint8_t> bytes(static_cast<const uint8_t*>(mapped), Big);
    auto matcher = std::make_shared<const Matcher>(Pattern{{0x00, 0x00, 0x01}, {0xFF, 0x00, 0xFF}}, Variants{});
    HitCount count;
    for (auto _ : state) {
        state.PauseTiming();
        count.Start(matcher, bytes);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        state.ResumeTiming();
        count.Cancel();
    }
    ::munmap(mapped, Big);
}
BENCHMARK(BM_CancelCount2GiB)->Unit(benchmark::kMicrosecond)->Iterations(50);

// 8 MiB of zeros and 16,000 bytes to find, zeros then 01: no hit, and a
// check of every start in full would compare the pattern's length at each.
constexpr size_t Zeros8MiB = size_t{8} << 20;
std::vector<uint8_t> ZerosThenOne(size_t length)
{
    std::vector<uint8_t> pattern(length, 0);
    pattern.back() = 0x01;
    return pattern;
}

void BM_MemmemLongPattern8MiB(benchmark::State& state)
{
    const std::vector<uint8_t> bytes(Zeros8MiB, 0);
    const std::vector<uint8_t> pattern = ZerosThenOne(16'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(::memmem(bytes.data(), bytes.size(), pattern.data(), pattern.size()));
}
BENCHMARK(BM_MemmemLongPattern8MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindLongPattern8MiB(benchmark::State& state)
{
    const std::vector<uint8_t> bytes(Zeros8MiB, 0);
    const std::vector<uint8_t> pattern = ZerosThenOne(16'000);
    const Matcher matcher({pattern, std::vector<uint8_t>(pattern.size(), 0xFF)}, {});
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchOnce(matcher, bytes, std::nullopt, 0, true));
}
BENCHMARK(BM_FindLongPattern8MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with one byte in the middle that may be anything and every
// variant on: eight forms, each in two pieces of 8,000 bytes.
void BM_FindLongLoosePatternAllVariants8MiB(benchmark::State& state)
{
    const std::vector<uint8_t> bytes(Zeros8MiB, 0);
    const std::vector<uint8_t> pattern = ZerosThenOne(16'000);
    std::vector<uint8_t> masks(pattern.size(), 0xFF);
    masks[8'000] = 0;
    const Matcher matcher({pattern, masks}, {true, true, true});
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchOnce(matcher, bytes, std::nullopt, 0, true));
}
BENCHMARK(BM_FindLongLoosePatternAllVariants8MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// A search beside the window of 2 GiB of zeros (a sparse mapping) for the
// long pattern with a loose byte, all variants on: the time from the
// cancel's request to the run having let go of the bytes.
void BM_CancelSearch2GiB(benchmark::State& state)
{
    constexpr size_t Big = size_t{2} << 30;
    void* mapped = ::mmap(nullptr, Big, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) {
        state.SkipWithError("no room to map 2 GiB");
        return;
    }
    const std::span<const uint8_t> bytes(static_cast<const uint8_t*>(mapped), Big);
    const std::vector<uint8_t> pattern = ZerosThenOne(16'000);
    std::vector<uint8_t> masks(pattern.size(), 0xFF);
    masks[8'000] = 0;
    auto matcher = std::make_shared<const Matcher>(Pattern{pattern, masks}, Variants{true, true, true});
    SearchRun run;
    for (auto _ : state) {
        state.PauseTiming();
        run.Start(matcher, bytes, std::nullopt, 0, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        state.ResumeTiming();
        run.Cancel();
    }
    ::munmap(mapped, Big);
}
BENCHMARK(BM_CancelSearch2GiB)->Unit(benchmark::kMicrosecond)->Iterations(50);

} // namespace

} // namespace rastelo::bench
