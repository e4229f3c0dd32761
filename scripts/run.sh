#!/usr/bin/env bash
# The README's first command: installs what is missing, builds the programs without the
# tests in build-run, and starts biflect with the arguments given, in the folder this was
# called from. Everything before biflect starts goes to standard error.
#   bash scripts/run.sh [ANSWERFILE | --help | --version]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-run

# A build folder cmake made for this checkout and finished generating; the build reruns
# cmake by itself when a CMakeLists.txt changes, so configuring again only costs time.
configured() {
    [ -f "$build/CMakeCache.txt" ] && { [ -f "$build/Makefile" ] || [ -f "$build/build.ninja" ]; } &&
        grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$root" "$build/CMakeCache.txt"
}

{
    bash "$root/scripts/install-deps.sh"
    if ! configured; then
        # a cache left by another checkout or a configure that stopped half-way
        rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
        # Unity batches: the headers of a target parsed once for several of its files.
        cmake -S "$root" -B "$build" -DBIFLECT_TESTS=OFF -DCMAKE_UNITY_BUILD=ON
    fi
    # The programs only; the front ends beside biflect where this checkout has them, and
    # the Python module where pybind11 and NumPy were found.
    targets=(biflect)
    listed=$(cmake --build "$build" --target help)
    for program in biflect-plot biflect-explore biflect-diffraction biflect-shape biflect-noise _biflect; do
        if grep -Eq "^(\.\.\. )?$program(:| |\$)" <<<"$listed"; then targets+=("$program"); fi
    done
    cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target "${targets[@]}"
    echo "run.sh: ${targets[*]} built in $build"
} >&2
exec "$build/biflect" "$@"
