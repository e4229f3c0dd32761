#!/usr/bin/env bash
# The README's second command: installs what is missing for the programs and the tests,
# builds everything once in build-check under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test there. Fuzzing is scripts/fuzz.sh: its
# build alone took a tenth of this command's time.
#   bash scripts/check.sh
# One sanitized build instead of a plain one and a sanitized one: every test, golden files
# included, runs once, with memory and undefined-behaviour checks on, within CI's time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
jobs=$(nproc 2>/dev/null || echo 2)

# -O1 and line tables only: the sanitizers' stack traces keep their file and line, at
# about two thirds of the compile time of -O2 -g. Unity batches parse a target's headers
# once for several of its files: a third less compile time; a name that two files of one
# target both define at file scope stops this build, so each such name is unique.
cmake -S . -B build-check -DBIFLECT_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_UNITY_BUILD=ON
cmake --build build-check -j"$jobs"
# A test that hangs fails after ten minutes instead of holding CI; the slowest takes
# half a minute here, and two on a loaded machine.
ctest --test-dir build-check --output-on-failure -j"$jobs" --timeout 600

