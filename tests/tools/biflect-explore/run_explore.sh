#!/usr/bin/env bash
# End-to-end cases of biflect-explore, each in a scratch folder.
#   run_explore.sh BIFLECT_EXPLORE BIFLECT CASE
# Expected numbers come from the worked typical design (diameter 100, rim angle 60, k 1,
# sub-centre 10, feed 30, angle step 10, feed 60 deg at -10 dB) and from biflect itself,
# run on the answer file the explorer writes.
set -u
exe=$1
biflect=$2
name=$3
# shellcheck source=../../helpers.sh
. "$(dirname "$0")/../../helpers.sh"
command -v python3 >/dev/null || { echo "python3 is needed"; exit 1; }

typical="--diameter 100 --rim-angle 60 --k 1 --beamwidth 60 --level -10"

# files FOLDER NAMES...: the folder holds exactly these files
files() {
    local folder=$1
    shift
    local actual expected
    actual=$(cd "$folder" && ls | sort | tr '\n' ' ')
    expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
    [ "$actual" = "$expected" ] || fail "files [$actual], expected [$expected]"
}

# report_matches REPORT BEST_CSV: the numbers biflect prints for the design of best.ans
# (the refined best, with a frequency the PO refined best) are its row of best.csv at
# biflect's printed precision (the float the shortest text reads back to, rounded half
# away from zero, as the fixed-point fields round).
report_matches() {
    python3 - "$1" "$2" <<'PY' || fail "biflect's report differs from best.csv's refined row"
import csv, struct, sys
from decimal import Decimal, ROUND_HALF_UP

def fixed(text, d):
    x = struct.unpack("f", struct.pack("f", float(text)))[0]
    return str(Decimal(x).quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_UP))

report = open(sys.argv[1]).read().splitlines()
rows = list(csv.reader(open(sys.argv[2])))
names = [r[0] for r in rows[1:]]
assert names in (["grid best", "refined best"],
                 ["grid best", "GO refined best", "PO refined best"]), names
refined = dict(zip(rows[0], rows[-1]))

def printed(label):
    lines = [l for l in report if l.startswith(label)]
    assert len(lines) == 1, (label, lines)
    return lines[0][len(label):].split()[0]

ok = True
checks = [(" Spillover Loss dB = ", "spillover_db", 3),
          (" Amplitude Taper   = ", "taper_db", 3),
          (" Subreflector diameter:   ", next(k for k in refined if k.startswith("sub_diameter")), 4),
          (" Feed subtended angle:    ", "subtended_angle_deg", 3),
          (" Inner feed angle due to blockage: ", "inner_feed_angle_deg", 2)]
directivity = "biflect_directivity_db"
if directivity not in refined:
    directivity = "directivity_db"
    assert refined[directivity] == "", refined[directivity]
if refined[directivity]:
    checks.append((" Directivity:         ", directivity, 2))
for label, column, d in checks:
    want = fixed(refined[column], d)
    got = printed(label)
    print(f"{label.strip()} {got}, best.csv {refined[column]} -> {want}")
    ok = ok and got == want
sys.exit(0 if ok else 1)
PY
}

# physical_columns DESIGNS_CSV BEST_CSV GHZ: in every row, the subreflector in wavelengths
# is its diameter over c/f in inches, the physical directivity biflect's printed one with
# the blocked area charged once, -10 log10(1 - (d/100)^2) more; no best lies under the
# floor of 10 wavelengths.
physical_columns() {
    python3 - "$@" <<'PY' || fail "the wavelength or physical directivity columns are wrong"
import csv, math, sys
lam = 0.299792458 / float(sys.argv[3]) / 0.0254
n = 0
for path in sys.argv[1:3]:
    for r in csv.DictReader(open(path)):
        d = float(r["sub_diameter_in"])
        assert abs(float(r["sub_diameter_wavelengths"]) - d / lam) <= 1e-5 * d / lam, r
        if r["go_directivity_dbi"]:
            want = float(r["biflect_directivity_db"]) - 10 * math.log10(1 - (d / 100) ** 2)
            assert abs(float(r["go_directivity_dbi"]) - want) < 2e-5, r
            n += 1
        if "design" in r:
            assert float(r["sub_diameter_wavelengths"]) >= 10 - 1e-6, r
print(n, "rows with a directivity")
assert n > 0
PY
}

case $name in
typical_row)
    # shellcheck disable=SC2086
    run $typical --sub-centre -20:20:0.5 --feed-position 5:60:0.5 --angle-step 10
    expect_status 0
    [ -s "$work/stderr" ] && fail "unexpected stderr: $(cat "$work/stderr")"
    files "$work/explore" designs.csv best.csv best.ans total-loss.svg sub-diameter.svg \
        subtended-angle.svg index.html
    # 81 sub-centres by 111 feed positions, and a header
    [ "$(wc -l <"$work/explore/designs.csv")" = 8992 ] || fail "designs.csv is not 8992 lines"
    grep -q '^Grid: 81 sub-centres x 111 feed positions = 8991 designs' "$work/stdout" ||
        fail "summary lacks the grid size: $(cat "$work/stdout")"
    # the row of the typical design shows what examples/typical.ans prints
    python3 - "$work/explore/designs.csv" <<'PY' || fail "the typical row differs"
import csv, struct, sys
from decimal import Decimal, ROUND_HALF_UP
def fixed(text, d):
    x = struct.unpack("f", struct.pack("f", float(text)))[0]
    return str(Decimal(x).quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_UP))
rows = [r for r in csv.reader(open(sys.argv[1])) if r[:2] == ["10", "30"]]
assert len(rows) == 1, rows
r = rows[0]
got = [r[2], fixed(r[3], 4), fixed(r[4], 3), fixed(r[5], 2), fixed(r[6], 3), fixed(r[7], 3), r[9]]
want = ["realizable", "27.7128", "64.408", "9.15", "-1.312", "-0.907", ""]
print(got)
sys.exit(0 if got == want else 1)
PY
    check_folder "$work/explore" total-loss.svg sub-diameter.svg subtended-angle.svg
    ;;
best_through_biflect | best_with_pattern)
    extra=""
    [ "$name" = best_with_pattern ] && extra="--frequency 10 --unit in --po-grid 5"
    # shellcheck disable=SC2086
    run $typical --sub-centre -12:12:1 --feed-position 5:30:1 --angle-step 2 \
        --max-sub-diameter 20 $extra --out plane
    expect_status 0
    [ -f "$work/plane/best.ans" ] || { fail "no best.ans"; exit 1; }
    (cd "$work/plane" && printf 'y\nbest.ans\n' | "$biflect" >screen 2>errors)
    [ $? = 0 ] || fail "biflect failed on best.ans: $(tail -n 3 "$work/plane/screen")"
    [ -s "$work/plane/errors" ] && fail "biflect wrote errors: $(cat "$work/plane/errors")"
    for f in best.out best_sub.tic best_main.tic; do
        [ -s "$work/plane/$f" ] || fail "$f not written by biflect"
    done
    grep -q 'un-realizable' "$work/plane/best.out" && fail "the refined best is unrealizable"
    report_matches "$work/plane/best.out" "$work/plane/best.csv"
    if [ "$name" = best_with_pattern ]; then
        grep -q ' Pattern Angle  Amplitude dB' "$work/plane/best.out" || fail "no pattern"
        files "$work/plane" designs.csv best.csv best.ans go-directivity.svg po-directivity.svg \
            total-loss.svg sub-diameter.svg subtended-angle.svg index.html best.out \
            best_sub.tic best_main.tic screen errors
        physical_columns "$work/plane/designs.csv" "$work/plane/best.csv" 10
        check_folder "$work/plane" go-directivity.svg po-directivity.svg total-loss.svg \
            sub-diameter.svg subtended-angle.svg
    fi
    ;;
best_on_an_edge)
    # no floor: geometric optics drives the subreflector down to the lowest feed position
    # (1.6, 5 of the README's plane); physical optics leaves it for a larger one
    # shellcheck disable=SC2086
    run $typical --sub-centre 0:4:0.5 --feed-position 5:12:1 --angle-step 2 --frequency 10 \
        --unit in --min-sub-wavelengths 0 --po-grid 3
    expect_status 0
    edge="at the lower edge of the feed positions: widen the range"
    python3 - "$work/explore/best.csv" "$edge" <<'PY' || fail "best.csv's edges"
import csv, sys
rows = {r["design"]: r for r in csv.DictReader(open(sys.argv[1]))}
go, po = rows["GO refined best"], rows["PO refined best"]
print(go["feed_position_in"], go["edge"], "|", po["feed_position_in"], po["edge"])
assert float(go["feed_position_in"]) <= 5.01 and go["edge"] == sys.argv[2]
assert float(po["feed_position_in"]) > 5.01 and po["edge"] == ""
# the PO refined best is never worse than the GO refined best by physical optics
assert float(po["po_directivity_dbi"]) >= float(go["po_directivity_dbi"])
PY
    grep -qF "    $edge" "$work/stdout" || fail "the screen does not flag the edge: $(cat "$work/stdout")"
    for map in total-loss.svg po-directivity.svg; do
        svg_text "$work/explore/$map" "Refined best by geometric optics $edge" ||
            fail "$map does not flag the edge"
    done
    [ "$(grep -c '^Smallest subreflector' "$work/stdout")" = 0 ] || fail "a floor of 0 is said"

    # without a frequency the smallest total drives it to the same edge, and it is said;
    # a smallest diameter in the unit of the lengths holds the best off it
    # shellcheck disable=SC2086
    run $typical --sub-centre 0:4:0.5 --feed-position 5:12:1 --angle-step 2 --out geometry
    expect_status 0
    grep -qF "    $edge" "$work/stdout" || fail "no edge without a frequency: $(cat "$work/stdout")"
    svg_text "$work/geometry/total-loss.svg" "Refined best $edge" ||
        fail "the map does not flag the edge without a frequency"
    # shellcheck disable=SC2086
    run $typical --sub-centre 0:4:0.5 --feed-position 5:12:1 --angle-step 2 \
        --min-sub-diameter 10 --out floor
    expect_status 0
    grep -q '^Smallest subreflector diameter: 10$' "$work/stdout" || fail "the floor is not said"
    svg_text "$work/floor/total-loss.svg" "Subreflector diameter 10 (smallest allowed)" ||
        fail "the map does not draw the floor"
    python3 - "$work/geometry/best.csv" "$work/floor/best.csv" "$edge" <<'PY' ||
import csv, sys
free = {r["design"]: r for r in csv.DictReader(open(sys.argv[1]))}
floor = {r["design"]: r for r in csv.DictReader(open(sys.argv[2]))}
assert free["refined best"]["edge"] == sys.argv[3]
assert float(free["refined best"]["sub_diameter"]) < 10
for r in floor.values():
    assert float(r["sub_diameter"]) >= 10, r
PY
        fail "best.csv without a frequency: edges or the floor"
    ;;
no_realizable_design)
    # a sphere seen to 120 deg: the aperture radius stops growing, no table is fitted
    mkdir -p "$work/explore"
    echo stale >"$work/explore/best.ans"
    run --diameter 100 --rim-angle 120 --k 0 --sub-centre -10:10:5 --feed-position 10:30:5 \
        --beamwidth 60 --level -10 --angle-step 10
    expect_status 0
    files "$work/explore" designs.csv best.csv total-loss.svg sub-diameter.svg \
        subtended-angle.svg index.html
    grep -q '25 designs, 0 realizable (0.0%)' "$work/stdout" || fail "summary: $(cat "$work/stdout")"
    grep -q '^No realizable design in the grid' "$work/stdout" || fail "summary does not say so"
    [ "$(sed -n 2p "$work/explore/designs.csv")" = "-10,10,not fitted,$(sed -n 2p "$work/explore/designs.csv" | cut -d, -f4-5),,,,,,," ] ||
        fail "a row without a table has no empty loss cells: $(sed -n 2p "$work/explore/designs.csv")"
    [ "$(wc -l <"$work/explore/best.csv")" = 1 ] || fail "best.csv has rows"
    check_folder "$work/explore" total-loss.svg sub-diameter.svg subtended-angle.svg

    # every realizable design beyond the largest subreflector diameter
    # shellcheck disable=SC2086
    run $typical --sub-centre -10:10:5 --feed-position 10:30:5 --angle-step 10 \
        --max-sub-diameter 0.001 --out limited
    expect_status 0
    grep -q '^No realizable design within the largest subreflector diameter' "$work/stdout" ||
        fail "summary does not say so: $(cat "$work/stdout")"
    [ -e "$work/limited/best.ans" ] && fail "best.ans written"
    ;;
refused_quickly)
    # The README's plane at 200 GHz with a map of 201 x 201 designs: days of physical
    # optics on any machine, refused from a sample of the map's designs before any other
    # is made (it took 20 s and more to design the whole map first). More threads than the
    # machine runs at once are the machine's: --threads 256 is refused as --threads with
    # its count, which the message names.
    cores=$(getconf _NPROCESSORS_ONLN)
    said="on $cores threads and"
    [ "$cores" = 1 ] && said="on 1 thread and"
    for threads in 256 "$cores"; do
        start=$(date +%s%N)
        # shellcheck disable=SC2086
        run $typical --sub-centre -20:20:0.2 --feed-position 5:60:0.25 --frequency 200 \
            --unit in --po-grid 201 --threads "$threads"
        elapsed=$((($(date +%s%N) - start) / 1000000))
        expect_status 2
        [ "$elapsed" -lt 5000 ] || fail "--threads $threads: refused after $elapsed ms"
        grep -q "^biflect-explore: the run (the grid, the physical-optics map and its refinement) would take about .* $said .* of memory, beyond the limits of 60 minutes and 4 GiB" "$work/stderr" ||
            fail "--threads $threads: $(cat "$work/stderr")"
        [ -e "$work/explore" ] && fail "--threads $threads: the folder was made"
        cp "$work/stderr" "$work/stderr-$threads"
    done
    cmp -s "$work/stderr-256" "$work/stderr-$cores" || fail "--threads 256 and $cores differ"
    ;;
own_files_only)
    mkdir -p "$work/explore"
    echo mine >"$work/explore/notes.txt"
    echo old >"$work/explore/total-loss.svg"
    # shellcheck disable=SC2086
    run $typical --sub-centre -10:10:5 --feed-position 10:30:5 --angle-step 10 --threads 1
    expect_status 0
    [ "$(cat "$work/explore/notes.txt")" = mine ] || fail "notes.txt was touched"
    grep -q '<svg' "$work/explore/total-loss.svg" || fail "total-loss.svg was not replaced"
    cp "$work/explore/designs.csv" "$work/one-thread.csv"
    # shellcheck disable=SC2086
    run $typical --sub-centre -10:10:5 --feed-position 10:30:5 --angle-step 10 --threads 2
    cmp -s "$work/explore/designs.csv" "$work/one-thread.csv" ||
        fail "designs.csv differs between one thread and two"
    ;;
feed_models)
    # the typical plane with a Gaussian: the feed named, the spillover in its parts adding
    # up to the whole (1 - past - blocked = used), best.ans without a feed
    place="--diameter 100 --rim-angle 60 --k 1 --sub-centre 5:15:5 --feed-position 25:35:5 --angle-step 10"
    # shellcheck disable=SC2086
    run $place --gaussian-taper -12:35 --out gauss
    expect_status 0
    grep -q "feed Gaussian -12 dB at 35 deg" "$work/stdout" || fail "summary does not name the feed"
    [ "$(grep -c ",Gaussian -12 dB at 35 deg$" "$work/gauss/best.csv")" = 2 ] ||
        fail "best.csv does not name the feed on each row"
    python3 - "$work/gauss/designs.csv" <<'PY' || fail "the spillover's parts do not add up"
import csv, sys
rows = [r for r in csv.DictReader(open(sys.argv[1])) if r["verdict"] == "realizable"]
def fraction(db):
    return 10 ** (float(db) / 10)
ok = len(rows) > 0
for r in rows:
    past = 1 - fraction(r["spillover_past_edge_db"])
    blocked = 1 - fraction(r["spillover_blocked_cone_db"])
    ok = ok and abs(1 - past - blocked - fraction(r["spillover_db"])) < 1e-5
sys.exit(0 if ok else 1)
PY
    [ "$(tail -n 3 "$work/gauss/best.ans" | tr '\n' ' ')" = "n n 4 " ] ||
        fail "best.ans asks for a distribution: $(tail -n 3 "$work/gauss/best.ans")"
    # a table to 10 degrees: short of every edge of the plane (the nearest, 11.0 degrees off
    # the axis, of sub-centre 5 and feed 35), so no design has losses
    printf '0 0 0\n5 -3 -3\n10 -12 -12\n' >"$work/short.txt"
    # shellcheck disable=SC2086
    run $place --feed-pattern short.txt --out short
    expect_status 0
    grep -q "feed tabulated short.txt" "$work/stdout" || fail "summary does not name the file"
    grep -q "^9 designs see the subreflector's edge past the feed table's last angle, 10 deg" \
        "$work/stdout" || fail "summary does not say why there are no losses"
    [ -e "$work/short/best.ans" ] && fail "a best without losses"
    # a file that breaks a rule: one line with its name and line, nothing written
    printf '0 0 0\n10 -3 -3\n10 -4 -4\n' >"$work/repeated.txt"
    # shellcheck disable=SC2086
    run $place --feed-pattern repeated.txt --out refused
    expect_status 2
    [ "$(cat "$work/stderr")" = "biflect-explore: repeated.txt:3: angle 10 repeated" ] ||
        fail "stderr [$(cat "$work/stderr")]"
    [ -e "$work/refused" ] && fail "a refused feed file wrote the folder"
    ;;
levels_either_sign)
    # only the size of a level shapes a feed: 10 and -10 dB, a taper of 12 and -12 dB, give
    # the same files, each naming the level below 0
    place="--diameter 100 --rim-angle 60 --k 1 --sub-centre 5:15:5 --feed-position 25:35:5 --angle-step 10"
    for feed in "--beamwidth 60 --level" "--gaussian-taper"; do
        for sign in "" -; do
            value=10
            [ "$feed" = --gaussian-taper ] && value=12:35
            # shellcheck disable=SC2086
            run $place $feed "$sign$value" --out "out$sign"
            expect_status 0
        done
        for f in designs.csv best.csv best.ans; do
            cmp -s "$work/out/$f" "$work/out-/$f" || fail "$feed: $f differs with the sign"
        done
    done
    grep -q ",Gaussian -12 dB at 35 deg$" "$work/out/best.csv" || fail "the taper not held below 0"
    ;;
feed_line_ends)
    # a feed table with CR-only line ends (old Mac OS) is read row by row, as with LF
    place="--diameter 100 --rim-angle 60 --k 1 --sub-centre 5:15:5 --feed-position 25:35:5 --angle-step 10"
    for ends in lf:'\n' crlf:'\r\n' cr:'\r'; do
        e=${ends#*:}
        printf "0 0 0${e}20 -3 -3${e}40 -12 -12${e}60 -30 -30${e}" >"$work/horn.txt"
        # shellcheck disable=SC2086
        run $place --feed-pattern horn.txt --out "${ends%%:*}"
        expect_status 0
    done
    for f in designs.csv best.csv; do
        cmp -s "$work/lf/$f" "$work/crlf/$f" || fail "CR LF: $f differs from LF"
        cmp -s "$work/lf/$f" "$work/cr/$f" || fail "CR: $f differs from LF"
    done
    grep -q ",realizable," "$work/lf/designs.csv" || fail "no realizable design with the table"
    ;;
help_and_version)
    run --help
    expect_status 0
    head -n 1 "$work/stdout" | grep -q '^Usage: biflect-explore' || fail "--help: $(head -n 1 "$work/stdout")"
    run --version
    expect_status 0
    [ "$(wc -l <"$work/stdout")" = 1 ] && grep -q '^biflect-explore' "$work/stdout" ||
        fail "--version: $(cat "$work/stdout")"
    [ -e "$work/explore" ] && fail "--help or --version wrote the folder"
    expect_unwritable_help biflect-explore
    ;;
*)
    echo "unknown case $name"
    exit 1
    ;;
esac
exit $failed
