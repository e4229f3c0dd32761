#!/usr/bin/env bash
# Files and streams under abuse: endless lines, a screen that goes away, a full disk,
# control characters in names, odd line ends and two runs at once. One case per call,
# each run from an answer file and, where it applies, typed.
#   abuse_test.sh BIFLECT E2E_DIR CASE
# The cases are the functions case_*; the reference files are those of the end-to-end
# cases typical_design and heavy_run, byte for byte.
set -u
export LC_ALL=C
exe=$1
e2e=$2
name=$3
typical=$e2e/typical_design
heavy=$e2e/heavy_run
# What a typed run of the typical design says last on standard error.
typed_files=" biflect: report in biflect.out; profiles in typical_sub.tic and typical_main.tic"
work=$(mktemp -d)
helpers=()
cleanup() {
    local pid
    for pid in "${helpers[@]}"; do kill -9 "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
# A run that ends early must fail its case, not kill this script at its next write.
trap '' PIPE
failed=0
label=$name
fail() {
    echo "--- $label: $*"
    failed=1
}

too_long=' *** biflect: line too long: a reply line holds at most 65536 characters'

# fresh NAME: an empty folder $work/NAME, made the current one.
fresh() {
    rm -rf "${work:?}/$1"
    mkdir "$work/$1"
    cd "$work/$1" || exit 2
}

# run ARGS...: biflect in the current folder, standard input from $in; leaves the screen,
# stderr, status, elapsed milliseconds and peak memory (kB) in $work. A run that hangs is
# ended after 10 s (status 124).
in=/dev/null
run() {
    local start
    start=$(date +%s%N)
    if [ -x /usr/bin/time ]; then
        /usr/bin/time -f %M -o "$work/memory" timeout 10 "$exe" "$@" <"$in" >"$work/screen" 2>"$work/err"
    else
        timeout 10 "$exe" "$@" <"$in" >"$work/screen" 2>"$work/err"
    fi
    echo $? >"$work/status"
    echo $((($(date +%s%N) - start) / 1000000)) >"$work/ms"
}

expect_status() {
    [ "$(cat "$work/status")" = "$1" ] || fail "status $(cat "$work/status"), expected $1"
}
expect_err() { # the whole of standard error
    [ "$(cat "$work/err")" = "$1" ] || fail "stderr [$(head -c 300 "$work/err")], expected [$1]"
}
expect_only() { # FILES...: exactly these files in the current folder
    local left
    left=$(ls -A | sort | tr '\n' ' ')
    [ "$left" = "$(for file in "$@"; do echo "$file"; done | sort | tr '\n' ' ')" ] ||
        fail "files [$left], expected [$*]"
}
expect_same() { # EXPECTED ACTUAL
    cmp -s "$1" "$2" || fail "$2 differs from $1"
}
# Well under a second, and no more memory than a run that reads nothing. Not in the
# sanitizer build, whose runs are slower and carry shadow memory.
expect_quick_and_small() {
    [ -z "${BIFLECT_SANITIZED:-}" ] || return 0
    local ms
    ms=$(cat "$work/ms")
    [ "$ms" -lt 1000 ] || fail "took $ms ms"
    [ -x /usr/bin/time ] || return 0
    local used baseline
    used=$(tail -n 1 "$work/memory")
    /usr/bin/time -f %M -o "$work/baseline" timeout 10 "$exe" --version >/dev/null 2>&1
    baseline=$(tail -n 1 "$work/baseline")
    [ $((used - baseline)) -lt 16384 ] || fail "peak memory $used kB, a bare run $baseline kB"
}
# No control character but the line end reaches the screen raw.
expect_clean_screen() {
    if tr -d '\n' <"$work/screen" | grep -q '[[:cntrl:]]'; then
        fail "a control character reached the screen: $(grep -a '[[:cntrl:]]' "$work/screen" | cat -v | head -n 3)"
    fi
}

# The typed replies of an answer file into $work/typed.in: n for the report's name line,
# then the rest.
typed_from() {
    { printf 'n\n'; tail -n +2 "$1"; } >"$work/typed.in"
}

case_dev_zero_as_answer_file() {
    label="/dev/zero named on the command line"
    fresh a
    run /dev/zero
    expect_status 1
    expect_err " *** biflect: /dev/zero:1:${too_long# \*\*\* biflect:}"
    expect_only
    expect_quick_and_small

    label="/dev/zero typed as the answer file's name"
    fresh b
    printf 'y\n/dev/zero\n' >"$work/typed.in"
    in=$work/typed.in run
    expect_status 1
    expect_err " *** biflect: /dev/zero:1:${too_long# \*\*\* biflect:}"
    expect_only
    expect_quick_and_small

    label="an answer file that turns into zeros on line 4"
    fresh c
    mkfifo zeros.ans
    { printf 'r.out\n100 60\n1\n'; cat /dev/zero; } >zeros.ans 2>/dev/null &
    helpers+=($!)
    run zeros.ans
    expect_status 1
    expect_err " *** biflect: zeros.ans:4:${too_long# \*\*\* biflect:}"
    expect_only r.out zeros.ans
    [ "$(tail -n 1 r.out)" = " Origin to Vertex:          43.3013" ] || fail "the report was not kept"
    expect_quick_and_small
}

case_dev_zero_as_standard_input() {
    label="/dev/zero as standard input"
    fresh a
    in=/dev/zero run
    expect_status 1
    expect_err "$too_long"
    expect_only
    expect_quick_and_small

    label="typed replies that turn into zeros on the third"
    fresh b
    mkfifo typed.in
    { printf 'n\n100 60\n1\n'; cat /dev/zero; } >typed.in 2>/dev/null &
    helpers+=($!)
    in=typed.in run
    expect_status 1
    expect_err "$too_long"
    expect_only biflect.out typed.in
    [ "$(tail -n 1 biflect.out)" = " Origin to Vertex:          43.3013" ] || fail "the report was not kept"
    expect_quick_and_small
}

# The heavy run's screen is far beyond a pipe's buffer, so head has gone long before the
# run ends: the pipe breaks every time.
case_screen_into_head() {
    local broken=' *** biflect: the screen cannot be written: Broken pipe; the run goes on'
    label="answer file | head -1"
    fresh a
    cp "$heavy/heavy.ans" .
    "$exe" heavy.ans 2>"$work/err" | head -n 1 >"$work/screen"
    echo "${PIPESTATUS[0]}" >"$work/status"
    expect_status 0
    expect_err "$broken"
    [ "$(cat "$work/screen")" = " Tessaroy" ] || fail "head saw [$(cat "$work/screen")]"
    for file in heavy.out heavy_sub.tic heavy_main.tic; do expect_same "$heavy/expected/$file" "$file"; done
    expect_only heavy.ans heavy.out heavy_sub.tic heavy_main.tic

    label="typed | head -1"
    fresh b
    typed_from "$heavy/heavy.ans"
    "$exe" <"$work/typed.in" 2>"$work/err" | head -n 1 >"$work/screen"
    echo "${PIPESTATUS[0]}" >"$work/status"
    expect_status 0
    expect_err "$broken"$'\n'" biflect: report in biflect.out; profiles in heavy_sub.tic and heavy_main.tic"
    expect_same "$heavy/expected/heavy.out" biflect.out
    for file in heavy_sub.tic heavy_main.tic; do expect_same "$heavy/expected/$file" "$file"; done
    expect_only biflect.out heavy_sub.tic heavy_main.tic
}

# A closed standard output must not lend its number to the report.
case_screen_closed_or_full() {
    local how reason
    for how in closed full; do
        reason="Bad file descriptor"
        [ $how = full ] && reason="No space left on device"
        label="answer file, standard output $how"
        fresh a
        cp "$typical/typical.ans" .
        if [ $how = closed ]; then
            "$exe" typical.ans </dev/null >&- 2>"$work/err"
        else
            "$exe" typical.ans </dev/null >/dev/full 2>"$work/err"
        fi
        echo $? >"$work/status"
        expect_status 0
        expect_err " *** biflect: the screen cannot be written: $reason; the run goes on"
        for file in typical.out typical_sub.tic typical_main.tic; do
            expect_same "$typical/expected/$file" "$file"
        done
        expect_only typical.ans typical.out typical_sub.tic typical_main.tic

        label="typed, standard output $how"
        fresh b
        typed_from "$typical/typical.ans"
        if [ $how = closed ]; then
            "$exe" <"$work/typed.in" >&- 2>"$work/err"
        else
            "$exe" <"$work/typed.in" >/dev/full 2>"$work/err"
        fi
        echo $? >"$work/status"
        expect_status 0
        expect_err " *** biflect: the screen cannot be written: $reason; the run goes on"$'\n'"$typed_files"
        expect_same "$typical/expected/typical.out" biflect.out
        for file in typical_sub.tic typical_main.tic; do expect_same "$typical/expected/$file" "$file"; done
        expect_only biflect.out typical_sub.tic typical_main.tic
    done
}

# The header block is the first record of the report: the run must end there, long
# before the sweep of 9801 rows it was asked for.
case_report_on_dev_full() {
    local replies='100 60\n1\n1\n10\n20 1000 0.1\n4\n'
    label="answer file naming /dev/full"
    fresh a
    printf "/dev/full\\n$replies" >full.ans
    run full.ans
    expect_status 1
    expect_err ' *** biflect: cannot write report file "/dev/full": No space left on device'
    grep -q "Origin to Vertex" "$work/screen" && fail "the run went on after the first record"
    expect_only full.ans
    expect_quick_and_small

    # a link under the report's name is replaced, not written through
    label="typed, biflect.out a link to /dev/full"
    fresh b
    ln -s /dev/full biflect.out
    printf "n\\n$replies" >"$work/typed.in"
    in=$work/typed.in run
    expect_status 0
    [ -L biflect.out ] && fail "biflect.out is still a link"
    grep -q "Origin to Vertex" biflect.out || fail "the report is not in biflect.out"
    expect_quick_and_small
}

# A file-size limit of 1 KiB fills the disk in the middle of a sweep: the run ends at the
# record that met it. Every record goes to the screen before the report, so the screen
# ends with that record and holds nothing after it.
case_report_full_in_a_sweep() {
    local replies='100 60\n1\n1\n10\n20 1000 0.1\n4\n' report mode
    for mode in answer typed; do
        label="$mode, report limited to 1024 bytes"
        fresh "$mode"
        if [ $mode = answer ]; then
            printf "r.out\\n$replies" >sweep.ans
            report=r.out
            (ulimit -f 1 && exec "$exe" sweep.ans </dev/null 2>"$work/err") | cat >"$work/screen"
        else
            report=biflect.out
            printf "n\\n$replies" >"$work/typed.in"
            (ulimit -f 1 && exec "$exe" <"$work/typed.in" 2>"$work/err") | cat >"$work/screen"
        fi
        echo "${PIPESTATUS[0]}" >"$work/status"
        expect_status 1
        expect_err " *** biflect: cannot write report file \"$report\": File too large"
        [ "$(wc -c <"$report")" = 1024 ] || fail "the report holds $(wc -c <"$report") bytes"
        # The whole report of the run without a limit, and its record holding byte 1025.
        fresh "$mode-whole"
        printf "n\\n$replies" | "$exe" >/dev/null 2>&1
        cmp -s -n 1024 biflect.out "$work/$mode/$report" || fail "the report is not the start of the whole one"
        local failing
        failing=$(awk '{ bytes += length($0) + 1 } bytes > 1024 { print; exit }' biflect.out)
        [ "$(tail -n 1 "$work/screen")" = "$failing" ] ||
            fail "the screen ends with [$(tail -n 1 "$work/screen")], not the record [$failing]"
    done
}

case_names_with_control_characters() {
    # Report-name line (printf %b), then the name as the diagnostic shows it.
    local line shown
    while IFS=$'\t' read -r line shown; do
        label="report name $shown"
        fresh a
        printf "$line"'\n100 60\n1\n4\n' >names.ans
        run names.ans
        expect_status 1
        expect_err " *** biflect: names.ans:1: cannot open report file \"$shown\": the name holds a control character"
        expect_only names.ans
        expect_clean_screen
        grep -qF "Enter output file $shown" "$work/screen" || fail "the echo does not show $shown"
    done <<'TABLE'
r\033]0;owned\007.out	r\x1b]0;owned\x07.out
r.out\t	r.out\x09
\033[2Jr.out	\x1b[2Jr.out
r\177.out	r\x7f.out
TABLE

    # The profile names, the first after the yes/no reply with an escape sequence.
    local design='100 60\n1\n0\n10\n30\n10\n0\n\033]0;x\007y\n'
    label="subreflector profile name with ESC, from the answer file"
    fresh b
    printf "r.out\\n${design}sub\\033[2J.tic\\n" >names.ans
    run names.ans
    expect_status 1
    expect_err ' *** biflect: names.ans:10: cannot open "sub\x1b[2J.tic": the name holds a control character'
    expect_only names.ans r.out
    expect_clean_screen
    grep -qF '\x1b]0;x\x07y' "$work/screen" || fail "the yes/no echo is not escaped"

    label="main profile name with a TAB, typed"
    fresh c
    printf "n\\n${design}sub.tic\\nmain.tic\\t\\n" >"$work/typed.in"
    in=$work/typed.in run
    expect_status 1
    expect_err ' *** biflect: cannot open "main.tic\x09": the name holds a control character'
    expect_only biflect.out sub.tic
    expect_clean_screen

    label="answer file name with CR, on the command line"
    fresh d
    cp "$typical/typical.ans" $'typical\r.ans'
    run $'typical\r.ans'
    expect_status 1
    expect_err ' *** biflect: cannot open answer file "typical\x0d.ans": the name holds a control character'
    expect_only $'typical\r.ans'

    label="answer file name with ESC, typed"
    cp "$typical/typical.ans" $'typical\e.ans'
    printf 'y\ntypical\033.ans\n' >"$work/typed.in"
    in=$work/typed.in run
    expect_status 1
    expect_err ' *** biflect: cannot open answer file "typical\x1b.ans": the name holds a control character'
    expect_clean_screen
}

# run_converted ANSWER_SED TYPED_SED: the typical design, its answer file and its typed
# replies rewritten by the sed scripts; screen and files must be those of the plain run.
run_converted() {
    label="$label, answer file"
    fresh a
    sed "$1" "$typical/typical.ans" >typical.ans
    run typical.ans
    expect_status 0
    expect_err ""
    expect_same "$typical/expected/screen" "$work/screen"
    for file in typical.out typical_sub.tic typical_main.tic; do expect_same "$typical/expected/$file" "$file"; done
    expect_only typical.ans typical.out typical_sub.tic typical_main.tic

    label="${label%, answer file}, typed"
    fresh b
    typed_from "$typical/typical.ans"
    sed -i "$2" "$work/typed.in"
    in=$work/typed.in run
    expect_status 0
    expect_err "$typed_files"
    expect_same "$typical/expected/typical.out" biflect.out
    for file in typical_sub.tic typical_main.tic; do expect_same "$typical/expected/$file" "$file"; done
    expect_only biflect.out typical_sub.tic typical_main.tic
}

case_byte_order_mark_and_crlf() {
    label="BOM and CR LF"
    run_converted '1s/^/\xef\xbb\xbf/; s/$/\r/' 's/$/\r/'
}

case_cr_only_line_ends() {
    label="CR-only line ends"
    local join=':a; N; $!ba; s/\n/\r/g; s/$/\r/'
    run_converted "$join" "$join"
}

# A first run holds biflect.out while it waits for a reply on a FIFO; a second run that
# names that file is refused and leaves it as it is; the first then ends normally.
case_second_run_on_a_held_report() {
    fresh held
    mkfifo replies
    "$exe" <replies >"$work/first.screen" 2>"$work/first.err" &
    local first=$!
    helpers+=("$first")
    exec 3>replies
    printf 'n\n100 60\n1\n' >&3
    # as long as a loaded machine needs to start it
    local deadline=$((SECONDS + 60))
    until grep -q "Origin to Vertex" biflect.out 2>/dev/null || [ $SECONDS -ge $deadline ]; do
        sleep 0.05
    done
    kill -0 "$first" 2>/dev/null || fail "the first run did not wait"
    cp biflect.out "$work/held.snapshot"

    label="second run from an answer file"
    printf 'biflect.out\n100 60\n1\n4\n' >second.ans
    run second.ans
    expect_status 1
    expect_err ' *** biflect: second.ans:1: cannot open report file "biflect.out": another run is writing it'

    label="second run typed"
    printf 'n\n100 60\n1\n4\n' >"$work/typed.in"
    in=$work/typed.in run
    expect_status 1
    expect_err ' *** biflect: cannot open report file "biflect.out": another run is writing it'

    label="second run naming it as a profile file"
    printf 'other.out\n100 60\n1\n0\n10\n30\n10\n0\ny\nbiflect.out\n' >second.ans
    run second.ans
    expect_status 1
    expect_err ' *** biflect: second.ans:10: cannot open "biflect.out": another run is writing it'
    cmp -s "$work/held.snapshot" biflect.out || fail "the held report was changed"

    label="the first run, ending"
    printf '4\n' >&3
    exec 3>&-
    wait "$first"
    echo $? >"$work/status"
    expect_status 0
    [ "$(cat "$work/first.err")" = " biflect: report in biflect.out" ] ||
        fail "the first run said $(cat "$work/first.err")"
    cmp -s "$work/held.snapshot" biflect.out || fail "the first run's report is not whole"

    label="a third run, once the file is free"
    printf 'biflect.out\n100 60\n1\n4\n' >second.ans
    run second.ans
    expect_status 0
    expect_same "$work/held.snapshot" biflect.out
}

declare -F "case_$name" >/dev/null || {
    echo "no case $name"
    exit 2
}
"case_$name"
exit $failed
