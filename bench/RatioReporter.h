// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace rastelo::bench {

// Prints every benchmark as usual, then each subject's time as a ratio of
// its baseline's, both measured in this run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs) : pairs_(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                // In seconds: a subject and its baseline may print in other units.
                times_[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const
    {
        std::printf("\n%-32s %-28s %8s\n", "subject", "baseline", "ratio");
        for (const auto& [subject, baseline] : pairs_) {
            const auto s = times_.find(subject);
            const auto b = times_.find(baseline);
            if (s != times_.end() && b != times_.end() && b->second > 0)
                std::printf("%-32s %-28s %8.3f\n", subject.c_str(), baseline.c_str(), s->second / b->second);
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
    std::map<std::string, double> times_;
};

} // namespace rastelo::bench
