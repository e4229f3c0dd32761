#!/usr/bin/env bash
# Fuzzes the whole dialogue for SECONDS (default 60) with libFuzzer under AddressSanitizer
# and UndefinedBehaviorSanitizer. Seeds come from the end-to-end cases; the corpus grows in
# build-fuzz/corpus across runs, and a finding is written to build-fuzz/findings/.
# With --probe it only tells, by its status, whether clang and libFuzzer are at hand.
#   bash scripts/fuzz.sh [SECONDS | --probe]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-60}

probe='extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }'
if ! command -v clang++ >/dev/null 2>&1 ||
    ! echo "$probe" | clang++ -x c++ -fsanitize=fuzzer -o /dev/null - >/dev/null 2>&1; then
    [ "$seconds" = --probe ] && exit 1
    echo "fuzz.sh needs clang++ with libFuzzer (-fsanitize=fuzzer)" >&2
    exit 1
fi
[ "$seconds" = --probe ] && exit 0
# -O1 with line tables, as libFuzzer's own documentation builds: quick to build, and a
# finding's stack trace keeps its file and line.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DBIFLECT_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" >/dev/null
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
