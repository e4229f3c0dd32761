#!/usr/bin/env bash
# Fuzzes the whole dialogue for SECONDS (default 60) with libFuzzer under AddressSanitizer
# and UndefinedBehaviorSanitizer. Seeds come from the end-to-end cases; the corpus grows in
# build-fuzz/corpus across runs, and a finding is written to build-fuzz/findings/.
#   bash scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-60}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DBIFLECT_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target biflect_fuzz -j"$(nproc 2>/dev/null || echo 2)"

seeds=build-fuzz/seeds
rm -rf "$seeds"
mkdir -p "$seeds" build-fuzz/corpus build-fuzz/findings
for case_dir in tests/tools/biflect/e2e/*/; do
    name=$(basename "$case_dir")
    # An answer-file case names its file on the second typed line.
    answers=$(sed -n 2p "$case_dir/stdin" | tr -d '\r')
    if [ -n "$answers" ] && [ -f "$case_dir/$answers" ]; then
        { printf '\001'; cat "$case_dir/$answers"; } >"$seeds/$name.answers"
    fi
    { printf '\000'; cat "$case_dir/stdin"; } >"$seeds/$name.typed"
done
# The target works in a scratch folder of its own, so every path here is absolute.
"$root/build-fuzz/biflect_fuzz" -max_total_time="$seconds" -timeout=20 -max_len=70000 \
    -artifact_prefix="$root/build-fuzz/findings/" -print_final_stats=1 \
    "$root/build-fuzz/corpus" "$root/$seeds"
