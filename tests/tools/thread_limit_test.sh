#!/usr/bin/env bash
# Under a process limit that lets no new thread start (prlimit --nproc 1), each program
# runs its work on the calling thread: status 0 and the same tables as a run without the
# limit, never an abort. Root is not held by the limit, so there the test is skipped (77):
# the library's tests cover it through their stand-in for the limit.
#   thread_limit_test.sh BIFLECT_EXPLORE BIFLECT_DIFFRACTION
set -u
explore=$1
diffraction=$2
exe=$explore
# shellcheck source=../helpers.sh
. "$(dirname "$0")/../helpers.sh"
[ "$(id -u)" = 0 ] && { echo "skipped: root ignores the process limit"; exit 77; }
command -v prlimit >/dev/null || { echo "skipped: no prlimit"; exit 77; }

typical="--diameter 100 --rim-angle 60 --k 1 --beamwidth 60 --level -10"
# shellcheck disable=SC2086
explore_args="$typical --sub-centre -10:10:5 --feed-position 20:40:5 --frequency 3 --unit in --po-grid 3 --threads 4"
diffraction_args="$typical --sub-centre 10 --feed-position 30 --frequency 5 --unit in --angles 0:2:0.5 --threads 4"
for limit in none 1; do
    limiter=()
    [ "$limit" = 1 ] && limiter=(prlimit --nproc=1)
    # shellcheck disable=SC2086
    (cd "$work" && "${limiter[@]}" "$explore" $explore_args --out "explore-$limit" >"$work/stdout" 2>"$work/stderr")
    status=$?
    expect_status 0
    # shellcheck disable=SC2086
    (cd "$work" && "${limiter[@]}" "$diffraction" $diffraction_args --out "diffraction-$limit" >"$work/stdout" 2>"$work/stderr")
    status=$?
    expect_status 0
done
cmp -s "$work/explore-none/designs.csv" "$work/explore-1/designs.csv" || fail "designs.csv differs"
cmp -s "$work/explore-none/best.csv" "$work/explore-1/best.csv" || fail "best.csv differs"
cmp -s "$work/diffraction-none/summary.csv" "$work/diffraction-1/summary.csv" ||
    fail "summary.csv differs"
exit $failed
