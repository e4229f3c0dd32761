#!/usr/bin/env bash
# Runs one hostile-reply case of cases.tsv, from an answer file and typed on standard input.
#   run_hostile.sh BIFLECT CASES_TSV NAME
# Columns (tab-separated): name, modes (both|answer|typed), exit status, the diagnostic from an
# answer file, standard error when typed ("=" the same, "-" none; a typed run that stops at
# task 4 names its files there), the report file's last
# line ("<empty>" an empty report, "<blank>" an empty last line, "<none>" no report), and the replies as printf %b text,
# the first line naming the report file. @LONG@ stands for 100,000 characters; @TO_LIMIT@ pads
# its line with blanks to 65,536 characters, the longest line read, @BEYOND_LIMIT@ to one more.
set -u
export LC_ALL=C
exe=$1
table=$2
name=$3
row=$(awk -F'\t' -v n="$name" '$1 == n' "$table")
[ -n "$row" ] || { echo "no case $name"; exit 2; }
IFS=$'\t' read -r _ modes status answerErr typedErr lastLine replies <<<"$row"
[ "$typedErr" = "=" ] && typedErr=$answerErr

long=$(head -c 100000 /dev/zero | tr '\0' 'x')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "--- $*"; failed=1; }

# check MODE DIAGNOSTIC FOLDER REPORT-NAME
check() {
    local mode=$1 expectedErr=$2 folder=$3 report=$3/$4
    [ "$(cat "$work/status")" = "$status" ] || fail "$mode: status $(cat "$work/status"), expected $status"
    local err
    err=$(cat "$work/stderr")
    if [ "$expectedErr" = "-" ]; then
        [ -z "$err" ] || fail "$mode: unexpected diagnostic: $err"
    else
        [ "$err" = "$expectedErr" ] || fail "$mode: diagnostic [$err], expected [$expectedErr]"
    fi
    case $lastLine in
        "<none>")
            # Nothing created, and the answer file as it was.
            local left
            left=$(ls -A "$folder")
            [ -z "$left" ] || [ "$left" = hostile.ans ] || fail "$mode: a file was written"
            cmp -s "$work/inputs/hostile.ans" "$work/answer/hostile.ans" || fail "$mode: answer file changed"
            ;;
        "<empty>") [ -f "$report" ] && [ ! -s "$report" ] || fail "$mode: report not empty" ;;
        "<blank>") [ -f "$report" ] && [ -z "$(tail -n 1 "$report")" ] || fail "$mode: last line not blank" ;;
        *)
            [ -f "$report" ] || { fail "$mode: no report"; return; }
            [ "$(tail -n 1 "$report")" = "$lastLine" ] ||
                fail "$mode: report ends [$(tail -n 1 "$report")], expected [$lastLine]"
            [ -z "$(tail -c 1 "$report")" ] || fail "$mode: last report line unfinished"
            ;;
    esac
}

# From an answer file.
mkdir "$work/answer"
mkdir "$work/inputs"
printf '%b' "${replies//@LONG@/$long}" >"$work/inputs/hostile.ans"
if [[ $replies == *_LIMIT@* ]]; then
    blanks=$(printf '%65537s' '')
    while IFS= read -r line; do
        for marker in @TO_LIMIT@:65536 @BEYOND_LIMIT@:65537; do
            [[ $line == *${marker%:*}* ]] || continue
            rest=${line/${marker%:*}/}
            line=${line/${marker%:*}/${blanks:0:${marker#*:}-${#rest}}}
        done
        printf '%s\n' "$line"
    done <"$work/inputs/hostile.ans" >"$work/padded"
    mv "$work/padded" "$work/inputs/hostile.ans"
fi
cp "$work/inputs/hostile.ans" "$work/answer/"
reportName=$(head -n 1 "$work/answer/hostile.ans" | tr -d '\r')
if [ "$modes" != typed ]; then
    (cd "$work/answer" && printf 'y\nhostile.ans\n' | "$exe" >/dev/null 2>"$work/stderr")
    echo $? >"$work/status"
    check "answer file" "$answerErr" "$work/answer" "$reportName"
fi

# Typed: the same replies without the report name; the report is biflect.out.
if [ "$modes" != answer ]; then
    mkdir "$work/typed"
    { printf 'n\n'; tail -n +2 "$work/answer/hostile.ans"; } >"$work/typed.in"
    (cd "$work/typed" && "$exe" <"$work/typed.in" >/dev/null 2>"$work/stderr")
    echo $? >"$work/status"
    check typed "$typedErr" "$work/typed" biflect.out
    if [ "$modes" = both ] && [ -f "$work/answer/$reportName" ] && ! cmp -s "$work/answer/$reportName" "$work/typed/biflect.out"; then
        fail "the two reports differ"
    fi
fi
exit $failed
