#!/usr/bin/env bash
# A run killed with SIGKILL while it waits for a reply keeps its report complete, and its
# hold on the report goes with it.
#   kill_test.sh BIFLECT EXPECTED_REPORT
set -u
exe=$1
expected=$2
work=$(mktemp -d)
pid=
cleanup() { [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
cd "$work"
mkfifo replies
"$exe" <replies >screen 2>&1 &
pid=$!
# Keep the pipe open: the program must be waiting for its next reply, not at end of input.
exec 3>replies
printf 'n\n100 60\n1\n1\n10\n20 40 10\n' >&3
# As long as a loaded machine needs to get there.
deadline=$((SECONDS + 60))
until cmp -s biflect.out "$expected" || [ $SECONDS -ge $deadline ]; do
    sleep 0.05
done
kill -0 "$pid" 2>/dev/null || { echo "--- the program ended instead of waiting"; exit 1; }
kill -9 "$pid"
wait "$pid" 2>/dev/null
pid=
exec 3>&-
if ! cmp -s biflect.out "$expected"; then
    echo "--- the report of the killed run is not complete:"
    diff "$expected" biflect.out | head -n 20
    exit 1
fi
if ! printf 'n\n100 60\n1\n4\n' | "$exe" >/dev/null 2>stderr; then
    echo "--- a run after the killed one cannot write the report: $(cat stderr)"
    exit 1
fi
