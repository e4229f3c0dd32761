#!/usr/bin/env bash
# The files of biflect-plot, biflect-explore, biflect-diffraction and biflect-noise under
# abuse: a file-size limit, a folder another run holds, a link under a file name, a
# standard output that cannot be written, a path that is not a folder. One case per call:
#   files_abuse_test.sh PROGRAM_FILE PROGRAM E2E_DIR CASE
# The cases are the functions case_*. Each program has two runs, A and B, that write the
# same files with different contents into the folder out_dir (the table below); a case
# compares what a run leaves there with the files of A and of B written undisturbed.
set -u
export LC_ALL=C
exe=$1
program=$2
e2e=$3
name=$4
work=$(mktemp -d)
holders=()
cleanup() {
    local pid
    for pid in "${holders[@]}"; do kill -9 "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
# A run that ends early must fail its case, not kill this script at its next write.
trap '' PIPE
failed=0
label=$name
fail() {
    echo "--- $program, $label: $*"
    failed=1
}

# The table: the runs A and B, the folder and the files each writes.
#   inputs_a / inputs_b: copies the run's input files into the current folder
#   args_a / args_b: the run's arguments
#   args_long: a run into the same folder that works for a second or more before it
#   writes, none for biflect-plot (what biflect can write is drawn sooner)
case $program in
biflect-plot)
    out_dir=typical.out.figures
    inputs_a() { cp "$e2e"/typical_design/expected/typical{.out,_sub.tic,_main.tic} .; }
    args_a=(typical.out typical_sub.tic typical_main.tic)
    # another report under the same name: its figures go into the same folder
    inputs_b() {
        cp "$e2e"/heavy_run/expected/heavy.out typical.out
        cp "$e2e"/heavy_run/expected/heavy_sub.tic typical_sub.tic
        cp "$e2e"/heavy_run/expected/heavy_main.tic typical_main.tic
    }
    args_b=(typical.out typical_sub.tic typical_main.tic)
    args_long=()
    ;;
biflect-explore)
    out_dir=out
    inputs_a() { :; }
    inputs_b() { :; }
    grid="--diameter 100 --rim-angle 60 --k 1 --beamwidth 60 --level -10 --unit in --out out"
    read -ra args_a <<<"$grid --sub-centre 5:15:5 --feed-position 25:35:5"
    read -ra args_b <<<"$grid --sub-centre 5:15:2.5 --feed-position 25:35:2.5"
    read -ra args_long <<<"$grid --sub-centre -20:20:0.2 --feed-position 5:60:0.2 --threads 1"
    ;;
biflect-diffraction)
    out_dir=out
    inputs_a() { :; }
    inputs_b() { :; }
    design="--diameter 100 --rim-angle 60 --k 1 --sub-centre 10 --feed-position 30"
    design="$design --beamwidth 60 --level -10 --unit in --angles 0:2:1 --out out"
    read -ra args_a <<<"$design --frequency 3"
    read -ra args_b <<<"$design --frequency 4"
    read -ra args_long <<<"$design --frequency 100 --threads 1"
    ;;
biflect-noise)
    out_dir=out
    inputs_a() { :; }
    inputs_b() { :; }
    design="--diameter 100 --rim-angle 60 --k 1 --sub-centre 10 --feed-position 30"
    design="$design --beamwidth 60 --level -10 --unit in --elevations 10:90:40 --out out"
    read -ra args_a <<<"$design --frequency 5"
    read -ra args_b <<<"$design --frequency 6"
    read -ra args_long <<<"$design --frequency 45 --threads 1"
    ;;
*)
    echo "no program $program"
    exit 2
    ;;
esac

# fresh NAME: an empty folder $work/NAME, made the current one.
fresh() {
    rm -rf "${work:?}/$1"
    mkdir "$work/$1"
    cd "$work/$1" || exit 2
}

# run ARGS...: the program in the current folder; leaves $status, $work/out and $work/err.
# A run that hangs is ended after 60 s (status 124).
run() {
    timeout 60 "$exe" "$@" </dev/null >"$work/out" 2>"$work/err"
    status=$?
}

# The lines the program writes on stderr whatever happens (the frequencies of
# biflect-diffraction) are left out of $work/said.
said() { # without the frequency lines and the caution of the small subreflector at 3 GHz
    grep -v -e '^biflect-diffraction: [0-9.e+]* GHz ([0-9]* of [0-9]*)$' \
        -e '^biflect-diffraction: warning at [0-9.e+]* GHz: subreflector' "$work/err" >"$work/said"
    cat "$work/said"
}

expect_status() {
    [ "$status" = "$1" ] || fail "status $status, expected $1 (stderr: $(head -c 300 "$work/err"))"
}
expect_said() { # the whole of stderr but the frequency lines, one line
    [ "$(said)" = "$1" ] || fail "stderr [$(head -c 300 "$work/said")], expected [$1]"
}
# A run's listing and files, undisturbed, in $work/reference/RUN: written once per case.
reference() {
    local run=$1
    [ -d "$work/reference/$run" ] && return
    fresh "reference-$run"
    "inputs_$run"
    local -n args="args_$run"
    run "${args[@]}"
    [ "$status" = 0 ] || {
        fail "the undisturbed run $run ended with $status: $(cat "$work/err")"
        return
    }
    mkdir -p "$work/reference"
    cp -r "$out_dir" "$work/reference/$run"
    cp "$work/out" "$work/reference/$run.out"
}
# expect_files RUN: the folder holds exactly the files of RUN, byte for byte.
expect_files() {
    diff -r "$work/reference/$1" "$out_dir" >/dev/null ||
        fail "the folder is not run $1's: $(diff -rq "$work/reference/$1" "$out_dir" | head -n 3)"
}

# A limit of 20 KiB lets the CSV files through and stops at the first figure (biflect-noise:
# at its sphere's table). Over the
# files of A, run B: the run ends at the first file past the limit, with its name and
# the reason; each file is then A's or B's, whole, and no temporary file stays.
case_file_size_limit() {
    reference a
    reference b
    fresh limited
    "inputs_a"
    cp -r "$work/reference/a" "$out_dir"
    "inputs_b"
    (ulimit -f 20 && exec "$exe" "${args_b[@]}" </dev/null >"$work/out" 2>"$work/err")
    status=$?
    expect_status 1
    local line file
    line=$(said)
    local pattern="^$program: cannot write \"$out_dir/\([^\"/]*\)\": File too large\$"
    file=$(printf '%s' "$line" | sed -n "s|$pattern|\1|p")
    if [ -z "$file" ]; then
        fail "stderr [$line], expected one line naming the file and \"File too large\""
    elif ! cmp -s "$work/reference/a/$file" "$out_dir/$file"; then
        fail "$file is not as it was"
    fi
    local entry
    for entry in $(ls -A "$out_dir"); do
        cmp -s "$work/reference/a/$entry" "$out_dir/$entry" ||
            cmp -s "$work/reference/b/$entry" "$out_dir/$entry" ||
            fail "$entry is neither the earlier file nor the whole new one"
    done
    [ -s "$work/out" ] && fail "the screen says it was written: $(head -n 1 "$work/out")"

    label="file-size limit, into a folder the run makes"
    fresh new
    "inputs_a"
    (ulimit -f 20 && exec "$exe" "${args_a[@]}" </dev/null >"$work/out" 2>"$work/err")
    status=$?
    expect_status 1
    for entry in $(ls -A "$out_dir" 2>/dev/null); do
        cmp -s "$work/reference/a/$entry" "$out_dir/$entry" || fail "$entry is cut"
    done
}

# The test holds the folder's lock as a running program would: the run is refused at
# once and the folder is left as it was; once the lock goes, the run writes its files.
case_folder_held_by_another_run() {
    reference a
    reference b
    fresh held
    "inputs_a"
    cp -r "$work/reference/a" "$out_dir"
    "inputs_b"
    exec 9<"$out_dir"
    flock -n 9 || fail "the test cannot lock the folder"
    run "${args_b[@]}"
    expect_status 1
    expect_said "$program: cannot write into the folder \"$out_dir\": another run is writing it"
    expect_files a
    [ -s "$work/out" ] && fail "the refused run wrote on the screen: $(head -n 1 "$work/out")"
    exec 9<&-

    label="the same run once the folder is free"
    run "${args_b[@]}"
    expect_status 0
    expect_files b
}

# The program's own runs: a long one holds its folder while it works, and a second run
# into that folder is refused while the first goes on to write whole files. Status 77
# (skipped) for a program without a long run.
case_two_runs_into_one_folder() {
    [ ${#args_long[@]} -gt 0 ] || exit 77
    reference a
    fresh two
    "$exe" "${args_long[@]}" </dev/null >"$work/first.out" 2>"$work/first.err" &
    local first=$!
    holders+=("$first")
    # the folder is held from the moment it is made; a moment more for a loaded machine
    local deadline=$((SECONDS + 60))
    until [ -d "$out_dir" ] || [ $SECONDS -ge $deadline ]; do sleep 0.02; done
    sleep 0.2
    run "${args_a[@]}"
    kill -0 "$first" 2>/dev/null || fail "the first run ended before the second started"
    expect_status 1
    expect_said "$program: cannot write into the folder \"$out_dir\": another run is writing it"
    wait "$first"
    status=$?
    label="the first of two runs"
    expect_status 0
    local file
    for file in $(ls "$work/reference/a"); do
        [ -f "$out_dir/$file" ] || fail "the first run did not write $file"
    done
    for file in "$out_dir"/*.svg; do
        [ "$(tail -n 1 "$file")" = "</svg>" ] || fail "$file is not whole"
    done
    [ "$program" != biflect-explore ] || {
        local designs
        designs=$(sed -n 's/^Grid: .* = \([0-9]*\) designs.*/\1/p' "$work/first.out")
        [ -n "$designs" ] && [ "$(wc -l <"$out_dir/designs.csv")" = $((designs + 1)) ] ||
            fail "designs.csv has $(wc -l <"$out_dir/designs.csv") lines for [$designs] designs"
    }
}

# A link under one of the file names, to a file elsewhere: the link is replaced by the
# file, and what it pointed to is left alone.
case_link_under_a_file_name() {
    reference a
    fresh linked
    "inputs_a"
    mkdir "$out_dir"
    echo "not the program's" >"$work/elsewhere"
    ln -s "$work/elsewhere" "$out_dir/index.html"
    ln -s "$work/missing" "$out_dir/$(ls "$work/reference/a" | head -n 1)"
    run "${args_a[@]}"
    expect_status 0
    [ "$(cat "$work/elsewhere")" = "not the program's" ] ||
        fail "the file behind the link was written"
    [ -e "$work/missing" ] && fail "the dangling link's target was made"
    [ -L "$out_dir/index.html" ] && fail "index.html is still a link"
    expect_files a
}

# Standard output full or closed: said once, the files whole, status 0.
case_standard_output_lost() {
    reference a
    local how reason
    for how in full closed; do
        label="standard output $how"
        fresh "$how"
        "inputs_a"
        if [ $how = full ]; then
            reason="No space left on device"
            "$exe" "${args_a[@]}" </dev/null >/dev/full 2>"$work/err"
        else
            reason="Bad file descriptor"
            "$exe" "${args_a[@]}" </dev/null >&- 2>"$work/err"
        fi
        status=$?
        expect_status 0
        expect_said "$program: standard output cannot be written: $reason"
        expect_files a
    done

    label="standard output into head -c 1"
    fresh head
    "inputs_a"
    "$exe" "${args_a[@]}" </dev/null 2>"$work/err" | head -c 1 >"$work/out"
    status=${PIPESTATUS[0]}
    expect_status 0
    expect_files a
}

# The folder's path names a file: refused with the reason, the file left as it was. For
# biflect-plot, whose folder is named after the report; the others check --out with the
# rest of their command line (status 77, skipped).
case_path_is_not_a_folder() {
    [ "$program" = biflect-plot ] || exit 77
    fresh file
    "inputs_a"
    echo "a file" >"$out_dir"
    run "${args_a[@]}"
    expect_status 1
    expect_said "$program: cannot write into \"$out_dir\": it exists and is not a folder"
    [ "$(cat "$out_dir")" = "a file" ] || fail "the file was changed"
}

declare -F "case_$name" >/dev/null || {
    echo "no case $name"
    exit 2
}
"case_$name"
exit $failed
