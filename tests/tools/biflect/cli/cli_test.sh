#!/usr/bin/env bash
# The command line of biflect and biflect-plot, one case per call.
#   cli_test.sh CASE BIFLECT BIFLECT_PLOT SOURCE_DIR VERSION_HEADER
# BIFLECT_PLOT is where biflect-plot is built when PLplot is at hand; VERSION_HEADER is
# the header the build wrote the version and revision into.
# Cases: help, version, bad_command_lines, plot_options, and answer_file (every
# end-to-end case started with y and an answer file's name, run again with that name as
# the argument and nothing typed: the expected screen, status and files must not change).
set -u
case_name=$1
exe=$2
plot=$3
source_dir=$4
version_header=${5:-}
e2e=$source_dir/tests/tools/biflect/e2e
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "--- $*"
    failed=1
}

# run DIR ARGS...: runs biflect in DIR with nothing typed; leaves out, err, status in $work.
run() {
    local dir=$1
    shift
    (cd "$dir" && "$exe" "$@" </dev/null >"$work/out" 2>"$work/err")
    echo $? >"$work/status"
}
expect_status() {
    [ "$(cat "$work/status")" = "$1" ] || fail "$label: status $(cat "$work/status"), expected $1"
}
expect_empty() {
    [ ! -s "$work/$1" ] || fail "$label: $1 not empty: $(head -c 300 "$work/$1")"
}

# The line --version prints: the version the project declares and the revision the
# build found, if any (none in a copy without .git or where git describe fails).
check_version_output() { # PROGRAM
    local version revision expected
    version=$(sed -n 's/^project(biflect VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
    [ -n "$version" ] || fail "no project version in CMakeLists.txt"
    grep -qF "projectVersion[] = \"$version\";" "$version_header" ||
        fail "$label: $version_header does not hold version $version"
    revision=$(sed -n 's/.*gitRevision\[\] = "\(.*\)";/\1/p' "$version_header")
    expected="$1 $version"
    if [ -n "$revision" ]; then
        expected+=" (git $revision)"
        [[ $revision =~ ^[0-9a-f]{7,}(-dirty)?$ ]] || fail "$label: revision \"$revision\" is no commit id"
        if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1 &&
            ! git -C "$source_dir" cat-file -e "${revision%-dirty}^{commit}" 2>/dev/null; then
            fail "$label: revision $revision is not a commit of the checkout"
        fi
    fi
    [ "$(wc -l <"$work/out")" = 1 ] && [ "$(cat "$work/out")" = "$expected" ] ||
        fail "$label: \"$(cat "$work/out")\", expected \"$expected\" and a line end"
}

# expect_unwritable_help PROGRAM: --help and --version into a full disk or a closed
# standard output end with status 1 and one line on stderr giving the reason.
expect_unwritable_help() {
    local option target reason
    for option in --help --version; do
        for target in full closed; do
            label="$1 $option into a $target standard output"
            if [ $target = full ]; then
                reason="No space left on device"
                "$exe" "$option" </dev/null >/dev/full 2>"$work/err"
            else
                reason="Bad file descriptor"
                "$exe" "$option" </dev/null >&- 2>"$work/err"
            fi
            echo $? >"$work/status"
            expect_status 1
            [ "$(cat "$work/err")" = "$1: cannot write to standard output: $reason" ] ||
                fail "$label: stderr [$(cat "$work/err")]"
        done
    done
}

usage_lines='Usage: biflect [ANSWERFILE]
       biflect --help | --version'

case $case_name in
help)
    for option in --help -h; do
        label="biflect $option"
        mkdir "$work/cwd"
        run "$work/cwd" "$option"
        expect_status 0
        expect_empty err
        [ "$(head -n 2 "$work/out")" = "$usage_lines" ] || fail "$label: does not start with the usage"
        for needed in ANSWERFILE --help --version "current folder" biflect.out "Exit status" \
            "0 after task 4" "2 for a"; do
            grep -qF -- "$needed" "$work/out" || fail "$label: does not mention \"$needed\""
        done
        [ -z "$(ls -A "$work/cwd")" ] || fail "$label: wrote $(ls -A "$work/cwd")"
        rm -rf "$work/cwd"
    done
    expect_unwritable_help biflect
    ;;
version)
    label="biflect --version"
    run "$work" --version
    expect_status 0
    expect_empty err
    check_version_output biflect
    ;;
bad_command_lines)
    # Arguments (one per field, | between them), then the line expected after the usage.
    while IFS=$'\t' read -r arguments message; do
        IFS='|' read -r -a args <<<"$arguments"
        label="biflect ${args[*]}"
        mkdir "$work/cwd"
        cp "$e2e/typical_design/typical.ans" "$work/cwd/"
        run "$work/cwd" "${args[@]}"
        expect_status 2
        expect_empty out
        [ "$(head -n 2 "$work/err")" = "$usage_lines" ] || fail "$label: no usage first on stderr"
        [ "$(tail -n +3 "$work/err")" = "$message" ] ||
            fail "$label: stderr after the usage is \"$(tail -n +3 "$work/err")\", expected \"$message\""
        [ "$(ls -A "$work/cwd")" = typical.ans ] || fail "$label: wrote $(ls -A "$work/cwd")"
        rm -rf "$work/cwd"
    done <<'TABLE'
--bogus	biflect: unknown option "--bogus"
-x	biflect: unknown option "-x"
-	biflect: unknown option "-"
--Help	biflect: unknown option "--Help"
--version=1	biflect: unknown option "--version=1"
typical.ans|typical.ans	biflect: one answer file at most, 2 arguments given
--help|--version	biflect: one answer file at most, 2 arguments given
typical.ans|--help	biflect: one answer file at most, 2 arguments given
a|b|c	biflect: one answer file at most, 3 arguments given
TABLE
    ;;
answer_file)
    cases=0
    for case_dir in "$e2e"/*/; do
        case_dir=${case_dir%/}
        [ "$(sed -n 1p "$case_dir/stdin" | tr -d '\r')" = y ] || continue
        answers=$(sed -n 2p "$case_dir/stdin" | tr -d '\r')
        [ -f "$case_dir/$answers" ] || continue
        # The typical design is run again with its answer file in a folder of its own:
        # the files are written in the current folder all the same.
        wheres=here
        [ "$(basename "$case_dir")" = typical_design ] && wheres="here elsewhere"
        for where in $wheres; do
            label="$(basename "$case_dir") ($where)"
            mkdir "$work/cwd"
            cp -R "$case_dir"/. "$work/cwd"/
            rm -rf "$work/cwd/expected" "$work/cwd/stdin"
            name=$answers
            if [ $where = elsewhere ]; then
                mkdir "$work/cwd/answers"
                mv "$work/cwd/$answers" "$work/cwd/answers/"
                name=answers/$answers
            fi
            (cd "$work/cwd" && find . -type f | sort) >"$work/inputs"
            run "$work/cwd" "$name"
            cmp -s "$case_dir/expected/screen" "$work/out" ||
                { fail "$label: screen differs"; diff "$case_dir/expected/screen" "$work/out" | head -n 10; }
            cmp -s "$case_dir/expected/status" "$work/status" || fail "$label: status $(cat "$work/status")"
            if [ -f "$case_dir/expected/stderr" ]; then
                cmp -s "$case_dir/expected/stderr" "$work/err" || fail "$label: stderr $(cat "$work/err")"
            else
                expect_empty err
            fi
            for expected in "$case_dir"/expected/*; do
                file=$(basename "$expected")
                case $file in screen | status | stderr) continue ;; esac
                cmp -s "$expected" "$work/cwd/$file" || fail "$label: $file differs or is missing"
            done
            (cd "$work/cwd" && find . -type f | sort) >"$work/after"
            for made in $(comm -13 "$work/inputs" "$work/after"); do
                [ -f "$case_dir/expected/$(basename "$made")" ] && [ "$(dirname "$made")" = . ] ||
                    fail "$label: unexpected file $made"
            done
            rm -rf "$work/cwd"
            cases=$((cases + 1))
        done
    done
    [ $cases -ge 10 ] || fail "only $cases answer-file runs found"
    # A missing answer file: what the typed route says, status 1.
    label="missing answer file"
    mkdir "$work/cwd"
    (cd "$work/cwd" && printf 'y\nnone.ans\n' | "$exe" >"$work/typed.out" 2>"$work/typed.err")
    typed_status=$?
    run "$work/cwd" none.ans
    expect_status "$typed_status"
    [ "$typed_status" = 1 ] || fail "$label: the typed route gives status $typed_status"
    cmp -s "$work/typed.out" "$work/out" || fail "$label: screen differs from the typed route"
    cmp -s "$work/typed.err" "$work/err" || fail "$label: stderr differs from the typed route"
    ;;
plot_options)
    if [ ! -x "$plot" ]; then
        echo "biflect-plot is not built"
        exit 0
    fi
    exe=$plot
    label="biflect-plot --version"
    run "$work" --version
    expect_status 0
    expect_empty err
    check_version_output biflect-plot
    label="biflect-plot --help"
    run "$work" --help
    expect_status 0
    expect_empty err
    for needed in "Usage: biflect-plot" --version REPORT.figures "Exit status"; do
        grep -qF -- "$needed" "$work/out" || fail "$label: does not mention \"$needed\""
    done
    expect_unwritable_help biflect-plot
    label="biflect-plot --bogus"
    run "$work" --bogus
    expect_status 2
    expect_empty out
    [ "$(cat "$work/err")" = 'Usage: biflect-plot [--mask s465|s580|FILE] REPORT [SUBPROFILE MAINPROFILE] (see --help)
biflect-plot: unknown option "--bogus"' ] || fail "$label: stderr $(cat "$work/err")"
    ;;
*)
    fail "no case $case_name"
    ;;
esac
exit $failed
