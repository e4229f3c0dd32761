#!/usr/bin/env bash
# Runs biflect in a scratch folder on one end-to-end case and compares what it wrote.
#   run_case.sh BIFLECT CASE_DIR
# CASE_DIR holds `stdin` (what is typed), any input files (the answer file), and
# expected/: `screen`, `status`, optionally `stderr` (empty when absent), and every file
# the run must create, byte for byte. A file the run creates that is not expected fails.
set -u
exe=$1
case_dir=$2
work=$(mktemp -d)
out=$(mktemp -d)
trap 'rm -rf "$work" "$out"' EXIT

cp -R "$case_dir"/. "$work"/
rm -rf "$work/expected"
(cd "$work" && find . -type f | sort) >"$out/inputs"

(cd "$work" && "$exe" <stdin >"$out/screen" 2>"$out/stderr")
echo $? >"$out/status"

failed=0
compare() { # expected actual label
    if ! cmp -s "$1" "$2"; then
        echo "--- $3 differs (expected, actual):"
        diff "$1" "$2" | head -n 40
        failed=1
    fi
}
compare "$case_dir/expected/screen" "$out/screen" screen
compare "$case_dir/expected/status" "$out/status" "exit status"
if [ -f "$case_dir/expected/stderr" ]; then
    compare "$case_dir/expected/stderr" "$out/stderr" stderr
else
    compare /dev/null "$out/stderr" stderr
fi
for expected in "$case_dir"/expected/*; do
    name=$(basename "$expected")
    case $name in screen | status | stderr) continue ;; esac
    if [ -f "$work/$name" ]; then
        compare "$expected" "$work/$name" "$name"
    else
        echo "--- $name was not written"
        failed=1
    fi
done
(cd "$work" && find . -type f | sort) >"$out/after"
for made in $(comm -13 "$out/inputs" "$out/after"); do
    if [ ! -f "$case_dir/expected/$(basename "$made")" ]; then
        echo "--- unexpected file $made"
        failed=1
    fi
done
exit $failed
