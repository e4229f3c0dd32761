#!/usr/bin/env bash
# Installs what is missing to build the programs: cmake, make, g++, PLplot's C++ binding
# and GSL found through pkg-config. With --tests, also what the tests need: GoogleTest,
# Python (the figure checks read the SVG files with it), and the Python module's build and
# tests (pybind11, Python's headers, NumPy, pytest, Dask's distributed for the map on a
# cluster). Installs with apt-get when run as
# root, through sudo when it asks no password; otherwise prints the one command to run
# and stops with status 1.
#   bash scripts/install-deps.sh [--tests]
set -euo pipefail
tests=no
case ${1:-} in
--tests) tests=yes ;;
"") ;;
*)
    echo "usage: bash scripts/install-deps.sh [--tests]" >&2
    exit 2
    ;;
esac

have() { command -v "$1" >/dev/null 2>&1; }
# A library counts as there when pkg-config finds it, as the build looks for it.
library() { have pkg-config && pkg-config --exists "$1"; }

missing=()
have cmake || missing+=(cmake)
have make || missing+=(make)
have g++ || missing+=(g++)
have pkg-config || missing+=(pkg-config)
library plplot-c++ || missing+=(libplplot-dev)
library gsl || missing+=(libgsl-dev)
if [ $tests = yes ]; then
    library gtest || missing+=(libgtest-dev)
    have python3 || missing+=(python3)
    # Debian's packages serve Debian's interpreter, which the build takes when the first
    # python3 on the PATH (a pyenv one, say) lacks NumPy.
    python=/usr/bin/python3
    [ -x $python ] || python=python3
    imports() { "$python" -c "import $1" >/dev/null 2>&1; }
    [ -f /usr/include/pybind11/pybind11.h ] || missing+=(pybind11-dev)
    "$python" -c 'import os, sys, sysconfig
sys.exit(not os.path.isfile(os.path.join(sysconfig.get_paths()["include"], "Python.h")))' \
        >/dev/null 2>&1 || missing+=(python3-dev)
    imports numpy || missing+=(python3-numpy)
    imports pytest || missing+=(python3-pytest)
    imports distributed || missing+=(python3-distributed)
fi
[ ${#missing[@]} -eq 0 ] && exit 0

command="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" = 0 ] && have apt-get; then
    run=()
elif have apt-get && have sudo && sudo -n true 2>/dev/null; then
    run=(sudo -n)
else
    echo "Missing: ${missing[*]}. Install them with" >&2
    echo "    sudo $command" >&2
    echo "(or your system's equivalent), then run this command again." >&2
    exit 1
fi
echo "Installing ${missing[*]}" >&2
"${run[@]}" apt-get update -q >&2
"${run[@]}" env DEBIAN_FRONTEND=noninteractive $command >&2
