#!/usr/bin/env bash
# The README's second command: installs what is missing for the programs and the tests,
# then builds and runs every test: the plain build, then the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-sanitize -DBIFLECT_SANITIZE=ON
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

# A bounded fuzzing run of the whole dialogue, where clang and its libFuzzer are at hand.
probe='extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }'
if command -v clang++ >/dev/null 2>&1 &&
    echo "$probe" | clang++ -x c++ -fsanitize=fuzzer -o /dev/null - >/dev/null 2>&1; then
    log=$(mktemp)
    if ! bash scripts/fuzz.sh 30 >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "fuzzing found a fault; the input is in build-fuzz/findings/"
        exit 1
    fi
    grep -E "^Done|^stat::(number_of_executed_units|new_units_added)" "$log"
    rm -f "$log"
fi
