#!/usr/bin/env bash
# The README's first command: installs what is missing, builds the programs without the
# tests in build-run, and starts biflect with the arguments given, in the folder this was
# called from. Everything before biflect starts goes to standard error.
#   bash scripts/run.sh [ANSWERFILE | --help | --version]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-run
{
    bash "$root/scripts/install-deps.sh"
    cmake -S "$root" -B "$build" -DBIFLECT_TESTS=OFF
    # The programs only; the front ends beside biflect where this checkout has them.
    targets=(biflect)
    listed=$(cmake --build "$build" --target help)
    for program in biflect-plot biflect-explore biflect-diffraction; do
        if grep -Eq "^(\.\.\. )?$program(:| |\$)" <<<"$listed"; then targets+=("$program"); fi
    done
    cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target "${targets[@]}"
} >&2
exec "$build/biflect" "$@"
