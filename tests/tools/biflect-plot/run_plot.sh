#!/usr/bin/env bash
# Runs biflect-plot in a scratch folder on reports of the end-to-end cases.
#   run_plot.sh BIFLECT_PLOT E2E_DIR CASE
# Expected counts come from the reports themselves: the typical design prints a feed table
# of 7 rows, a loss sweep of 5, the distribution of 201 and a pattern of 11.
set -u
exe=$1
e2e=$2
name=$3
# shellcheck source=../../helpers.sh
. "$(dirname "$0")/../../helpers.sh"

expect_one_error_line() {
    [ "$(wc -l <"$work/stderr")" = 1 ] || fail "stderr is not one line: $(cat "$work/stderr")"
    grep -q '^biflect-plot: ' "$work/stderr" || fail "stderr does not name the program"
}

case $name in
typical_design)
    cp "$e2e"/typical_design/expected/typical.out "$e2e"/typical_design/expected/typical_*.tic "$work"/
    run typical.out typical_sub.tic typical_main.tic
    expect_status 0
    [ -s "$work/stderr" ] && fail "unexpected stderr: $(cat "$work/stderr")"
    folder=$work/typical.out.figures
    expected="01-feed-table.csv 01-feed-table.svg 02-loss-sweep.csv 02-loss-sweep.svg
03-distribution.csv 03-distribution.svg 04-pattern.csv 04-pattern.svg 05-geometry.svg index.html"
    actual=$(cd "$folder" && ls | sort | tr '\n' ' ' | sed 's/ $//')
    [ "$actual" = "$(echo $expected)" ] || fail "files [$actual], expected [$(echo $expected)]"
    lines "$folder/01-feed-table.csv" 8
    lines "$folder/02-loss-sweep.csv" 6
    lines "$folder/03-distribution.csv" 202
    lines "$folder/04-pattern.csv" 12
    # the report names inches ("in.") in its directivity block
    [ "$(head -n 2 "$folder/03-distribution.csv")" = "radius_in,voltage,voltage_db
13.8564,1.0000,0.00" ] || fail "distribution CSV does not start as the report's table"
    [ "$(sed -n 2p "$folder/01-feed-table.csv")" = "0.000,0.000,0.662,0.0000,33.301,0.000" ] ||
        fail "feed table CSV row 1 is not the report's"
    [ "$(tail -n 1 "$folder/04-pattern.csv")" = "10.0000,-45.48" ] ||
        fail "pattern CSV does not end with the report's last row"
    [ "$(head -n 1 "$folder/02-loss-sweep.csv")" = "beamwidth_deg,spillover_db,taper_db,total_db" ] ||
        fail "loss sweep CSV header"
    # the text of the figures is written as character references
    python3 - "$folder" <<'PY' || fail "a figure lacks its title or the pattern its beamwidth"
import html, re, sys
def text(name):
    svg = open(sys.argv[1] + "/" + name, encoding="utf-8").read()
    return html.unescape(re.sub(r"<[^>]*>", "", svg))
ok = "Half-power beamwidth: about" in text("04-pattern.svg")
ok = ok and "Far-field pattern, normalized" in text("04-pattern.svg")
ok = ok and "Best total: -2.104 dB at 70.00" in text("02-loss-sweep.svg")
ok = ok and "Antenna cross-section, to scale" in text("05-geometry.svg")
ok = ok and "Prime focus" in text("05-geometry.svg")
sys.exit(0 if ok else 1)
PY
    check_folder "$folder"
    ;;
absolute_patterns)
    # two absolute patterns, the second a heading without rows; two length units named
    cp "$e2e"/pattern_absolute/expected/pattern.out "$work"/
    run pattern.out
    expect_status 0
    folder=$work/pattern.out.figures
    lines "$folder/03-pattern.csv" 6
    lines "$folder/04-pattern.csv" 1
    [ "$(sed -n 2p "$folder/03-pattern.csv")" = "2.0000,20.94" ] || fail "pattern CSV row 1"
    [ -f "$folder/04-pattern.svg" ] || fail "no figure for the pattern without rows"
    check_folder "$folder"
    ;;
every_report)
    for report in "$e2e"/*/expected/*.out; do
        cp "$report" "$work/r.out"
        rm -rf "$work/r.out.figures"
        run r.out
        expect_status 0
        [ -s "$work/stderr" ] && fail "$report: stderr $(cat "$work/stderr")"
        if [ -d "$work/r.out.figures" ]; then
            check_folder "$work/r.out.figures"
            [ "$(ls "$work"/r.out.figures/*.csv | wc -l)" = "$(ls "$work"/r.out.figures/*.svg | wc -l)" ] ||
                fail "$report: not one CSV per figure"
            count=$(ls "$work"/r.out.figures/*.svg | wc -l)
            noun=figures
            [ "$count" = 1 ] && noun=figure
            grep -qx "biflect-plot: $count $noun in \"r.out.figures\"" "$work/stdout" ||
                fail "$report: says $(cat "$work/stdout") for $count figures"
        else
            grep -q 'nothing written' "$work/stdout" || fail "$report: no folder and no word why"
        fi
    done
    ;;
mask)
    # the typical pattern (45.94 dBi, 100 in. at 10 GHz) meets ITU-R S.465 by the least at
    # 9 degrees: 32 - 25 log10(9) - (45.94 - 44.31) = 6.51 dB
    cp "$e2e"/typical_design/expected/typical.out "$e2e"/position_sweeps/expected/sweeps.out \
        "$e2e"/pattern_zero_frequency/expected/zero.out "$work"/
    run --mask s465 typical.out
    expect_status 0
    grep -q '^biflect-plot: 04-pattern at 10 GHz: ITU-R S.465 met: smallest margin 6.51 dB at 9 deg' \
        "$work/stdout" || fail "no verdict: $(cat "$work/stdout")"
    lines "$work/typical.out.figures/04-mask.csv" 12
    [ "$(sed -n 11p "$work/typical.out.figures/04-mask.csv")" = "9.0000,1.63,8.144,6.514," ] ||
        fail "mask CSV row at 9 degrees: $(sed -n 11p "$work/typical.out.figures/04-mask.csv")"
    svg_text "$work/typical.out.figures/04-pattern.svg" 'Mask less the directivity, 45.94 dBi' ||
        fail "the figure does not say the mask is shifted"
    # no pattern, and a pattern at no frequency: refused, nothing written
    for report in sweeps.out zero.out; do
        run --mask s465 "$report"
        expect_status 2
        expect_one_error_line
        grep -q -e '--mask: ' "$work/stderr" || fail "$report: $(cat "$work/stderr")"
        [ -e "$work/$report.figures" ] && fail "$report: a folder was made"
    done
    run --mask missing.txt typical.out
    expect_status 2
    expect_one_error_line
    ;;
not_a_report)
    cp "$e2e"/typical_design/expected/typical_sub.tic "$work"/
    run typical_sub.tic
    expect_status 1
    expect_one_error_line
    grep -q 'is not a report of biflect' "$work/stderr" || fail "no word that it is no report"
    [ -e "$work/typical_sub.tic.figures" ] && fail "a folder was made for a non-report"
    ;;
unreadable_report)
    run missing.out
    expect_status 1
    expect_one_error_line
    grep -q 'cannot read report "missing.out"' "$work/stderr" || fail "no word of the missing report"
    mkdir "$work/folder.out"
    run folder.out
    expect_status 1
    expect_one_error_line
    grep -q 'cannot read report "folder.out"' "$work/stderr" || fail "no word of the folder"
    ;;
no_table)
    cp "$e2e"/answers_end_early/expected/early.out "$work"/
    run early.out
    expect_status 0
    [ -e "$work/early.out.figures" ] && fail "a folder was made for a report without tables"
    grep -q 'no table' "$work/stdout" || fail "the run does not say that there is no table"
    ;;
help)
    run --help
    expect_status 0
    grep -q '^Usage: biflect-plot \[--mask s465|s580|FILE\] REPORT \[SUBPROFILE MAINPROFILE\]' "$work/stdout" || fail "no usage"
    ;;
wrong_arguments)
    # arguments (| between them, \xNN a byte, "none" for none), then the line after the
    # usage; status 2 and nothing written for each
    while IFS=$'\t' read -r arguments message; do
        args=()
        [ "$arguments" = none ] || IFS='|' read -r -a args <<<"$(printf '%b' "$arguments")"
        run "${args[@]}"
        expect_status 2
        [ -s "$work/stdout" ] && fail "${args[*]}: unexpected stdout: $(cat "$work/stdout")"
        [ "$(cat "$work/stderr")" = "Usage: biflect-plot [--mask s465|s580|FILE] REPORT [SUBPROFILE MAINPROFILE] (see --help)
biflect-plot: $message" ] || fail "${args[*]}: stderr [$(cat "$work/stderr")], expected [$message]"
        [ "$(ls -A "$work" | tr '\n' ' ')" = "stderr stdout " ] ||
            fail "${args[*]}: files written: $(ls -A "$work")"
    done <<'TABLE'
none	expected REPORT or REPORT SUBPROFILE MAINPROFILE
a.out|b.tic	expected REPORT or REPORT SUBPROFILE MAINPROFILE
a.out|b.tic|c.tic|d.tic	unexpected argument "d.tic"
--bogus	unknown option "--bogus"
a.out|-x	unknown option "-x"
--version=2	--version takes no value
r\x1b[2J.out	the name "r\x1b[2J.out" holds a control character
TABLE
    ;;
profiles_swapped)
    cp "$e2e"/typical_design/expected/typical.out "$e2e"/typical_design/expected/typical_*.tic "$work"/
    run typical.out typical_main.tic typical_sub.tic
    expect_status 1
    expect_one_error_line
    [ -e "$work/typical.out.figures" ] && fail "figures were written despite the error"
    ;;
endless_input)
    # a device that never ends a line, as the report and as a profile file: refused once
    # past 64 MiB, in bounded memory (checked where the sanitizers do not reserve memory
    # of their own), status 2, one line naming the file, nothing written
    cp "$e2e"/typical_design/expected/typical.out "$e2e"/typical_design/expected/typical_*.tic "$work"/
    limit=:
    [ "${BIFLECT_SANITIZED:-0}" = 1 ] || limit="ulimit -v 1000000"
    for args in "/dev/zero|report" "typical.out typical_sub.tic /dev/zero|profile file"; do
        what=${args#*|}
        read -r -a files <<<"${args%|*}"
        (cd "$work" && $limit && timeout 60 "$exe" "${files[@]}" >"$work/stdout" 2>"$work/stderr")
        status=$?
        expect_status 2
        [ "$(cat "$work/stderr")" = "biflect-plot: $what \"/dev/zero\" is larger than 64 MiB, more than biflect-plot reads" ] ||
            fail "${files[*]}: stderr [$(cat "$work/stderr")]"
        [ -e "$work/typical.out.figures" ] && fail "${files[*]}: figures were written"
    done
    ;;
profile_files)
    # line ends of every kind in the report and the profile files draw the same antenna;
    # a point that is not a finite decimal number is refused naming its file and line
    expected=$e2e/typical_design/expected
    run_with() { # TRANSFORM: the report and profile files through sed TRANSFORM
        for f in typical.out typical_sub.tic typical_main.tic; do
            LC_ALL=C sed -e "$1" "$expected/$f" >"$work/$f"
        done
        rm -rf "$work/typical.out.figures"
        run typical.out typical_sub.tic typical_main.tic
    }
    for ends in 's/$/\r/' ':a;N;$!ba;s/\n/\r/g'; do
        run_with "$ends"
        expect_status 0
        [ -s "$work/stderr" ] && fail "line ends $ends: stderr $(cat "$work/stderr")"
        lines "$work/typical.out.figures/01-feed-table.csv" 8
        [ -f "$work/typical.out.figures/05-geometry.svg" ] || fail "line ends $ends: no geometry"
    done
    while IFS=$'\t' read -r point message; do
        cp "$expected"/typical.out "$expected"/typical_main.tic "$work"/
        # the subreflector's fourth point (line 6) replaced
        LC_ALL=C sed -e "6s/.*/$point/" "$expected/typical_sub.tic" >"$work/typical_sub.tic"
        rm -rf "$work/typical.out.figures"
        run typical.out typical_sub.tic typical_main.tic
        expect_status 1
        [ "$(cat "$work/stderr")" = "biflect-plot: typical_sub.tic:6: $message" ] ||
            fail "$point: stderr [$(cat "$work/stderr")]"
        [ -e "$work/typical.out.figures" ] && fail "$point: figures were written"
    done <<'TABLE'
  0.5196152687E+01               NaN	axial coordinate "NaN" is not a finite decimal number
  0.5196152687E+01              -inf	axial coordinate "-inf" is not a finite decimal number
  0x1.4c8dc2e423p+2  0.3364301682E+02	radial coordinate "0x1.4c8dc2e423p+2" is not a finite decimal number
  0.5196152687E+01  0.3364301682E+400	axial coordinate "0.3364301682E+400" is not a finite decimal number
  0.5196152687E+01	point 4: expected two numbers, the radial and the axial coordinate, found 1
TABLE
    # finite numbers that no drawing to scale can hold: refused in words before anything is
    # written, PLplot saying nothing
    cp "$expected"/typical.out "$expected"/typical_main.tic "$work"/
    LC_ALL=C sed -e "6s/.*/  0.5196152687E+300  0.3364301682E+02/" "$expected/typical_sub.tic" >"$work/typical_sub.tic"
    rm -rf "$work/typical.out.figures"
    run typical.out typical_sub.tic typical_main.tic
    expect_status 1
    expect_one_error_line
    grep -q "^biflect-plot: cannot draw \"typical.out.figures/05-geometry.svg\": the profile files' points span .* too unlike to draw to scale$" "$work/stderr" ||
        fail "a drawing too wide for its depth: $(cat "$work/stderr")"
    [ -e "$work/typical.out.figures" ] && fail "files were written for a drawing that cannot be made"
    ;;
earlier_files_replaced)
    cp "$e2e"/typical_design/expected/typical.out "$work"/
    mkdir "$work/typical.out.figures"
    echo old >"$work/typical.out.figures/09-pattern.svg"
    echo old >"$work/typical.out.figures/01-feed-table.csv"
    echo mine >"$work/typical.out.figures/notes.txt"
    run typical.out
    expect_status 0
    folder=$work/typical.out.figures
    [ -e "$folder/09-pattern.svg" ] && fail "a figure of an earlier run was left"
    [ -f "$folder/notes.txt" ] || fail "a file that is not the tool's was removed"
    lines "$folder/01-feed-table.csv" 8
    [ -e "$folder/05-geometry.svg" ] && fail "geometry drawn without profile files"
    check_folder "$folder"
    ;;
*)
    echo "no case $name"
    exit 2
    ;;
esac
exit $failed
