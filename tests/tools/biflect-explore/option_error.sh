#!/usr/bin/env bash
# One row of option_errors.tsv: the command line is refused with the usage line and a
# one-line message holding the row's words, status 2, and nothing is written. The run has
# --out out unless the row names its own; \xNN in the arguments stands for that byte, and
# a file named `existing` stands in the folder.
#   option_error.sh BIFLECT_EXPLORE TABLE CASE
set -u
exe=$1
table=$2
name=$3
row=$(grep -P "^$name\t" "$table") || { echo "no case $name"; exit 1; }
IFS=$'\t' read -r _ arguments words <<<"$row"
# shellcheck source=../../helpers.sh
. "$(dirname "$0")/../../helpers.sh"
arguments=$(printf '%b' "$arguments")
out=(--out out)
case " $arguments" in *" --out"*) out=() ;; esac
printf 'kept\n' >"$work/existing"
# shellcheck disable=SC2086 # the arguments are split on blanks on purpose
run "${out[@]}" $arguments
expect_status 2
[ -s "$work/stdout" ] && fail "stdout not empty: $(cat "$work/stdout")"
[ "$(wc -l <"$work/stderr")" = 2 ] || fail "stderr is not two lines: $(cat "$work/stderr")"
head -n 1 "$work/stderr" | grep -q '^Usage: biflect-explore ' || fail "no usage line first"
message=$(sed -n 2p "$work/stderr")
case $message in
"biflect-explore: "*"$words"*) ;;
*) fail "message [$message] lacks [$words]" ;;
esac
[ "$(ls -A "$work" | tr '\n' ' ')" = "existing stderr stdout " ] ||
    fail "files written: $(ls -A "$work" | tr '\n' ' ')"
[ "$(cat "$work/existing")" = kept ] || fail "the existing file was changed"
[ "$failed" = 0 ] && echo "ok: $message"
exit $failed
