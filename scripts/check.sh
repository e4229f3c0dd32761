#!/usr/bin/env bash
# Builds and runs every test: the plain build, then the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-sanitize -DBIFLECT_SANITIZE=ON
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

# A bounded fuzzing run of the whole dialogue, where clang is at hand.
if command -v clang++ >/dev/null 2>&1; then
    bash scripts/fuzz.sh 60
fi
