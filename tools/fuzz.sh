#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for
# a fixed number of runs over its corpus in fuzz/corpus. New inputs go to a
# scratch folder, so the repository's corpus stays as committed.
# Usage: tools/fuzz.sh [runs of the view fuzzer]   (default 30000)
set -euo pipefail
cd "$(dirname "$0")/.."
view_runs=${1:-30000}
tools/deps.sh clang libclang-rt-14-dev
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DRASTELO_FUZZ=ON -DRASTELO_BENCH=OFF >/dev/null
cmake --build build-fuzz --target fuzz_goto fuzz_view fuzz_find fuzz_bytetext fuzz_labels fuzz_formats fuzz_source
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run() {
    local name=$1 runs=$2
    mkdir -p "$scratch/$name"
    build-fuzz/fuzz_$name -runs="$runs" -seed=1 -max_len=4096 -print_final_stats=1 \
        "$scratch/$name" "fuzz/corpus/$name" 2>&1 | grep -E "^(stat::number_of_executed_units|Done|==|SUMMARY)|ERROR" || true
    test "${PIPESTATUS[0]}" -eq 0
}
run goto 3000000
run view "$view_runs"
run find 300000
run bytetext 100000
run labels 300000
run formats 300000
run source 300000
