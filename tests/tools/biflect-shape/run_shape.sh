#!/usr/bin/env bash
# Runs biflect-shape in a scratch folder for one case.
#   run_shape.sh BIFLECT_SHAPE CASE
set -u
exe=$1
name=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../helpers.sh
. "$here/../../helpers.sh"
example="--diameter 100 --sub-diameter 10 --sub-angle 30 --f-over-d 0.3 --form cassegrain --beamwidth 60 --level -10"

case $name in
worked_example)
    # the issue's example: uniform law, rho0 5 (the default, Ds/2), 10 GHz
    # shellcheck disable=SC2086
    run $example --frequency 10 --unit in --out result
    expect_status 0
    [ -s "$work/stderr" ] && fail "stderr [$(cat "$work/stderr")]"
    actual=$(cd "$work/result" && ls | sort | tr '\n' ' ')
    expected="aperture.svg index.html main.tic mapping.svg profiles.csv profiles.svg sub.tic summary.csv summary.txt "
    [ "$actual" = "$expected" ] || fail "files [$actual], expected [$expected]"
    lines "$work/result/profiles.csv" 402
    lines "$work/result/summary.csv" 2
    lines "$work/result/sub.tic" 403
    # the screen is summary.txt after the program's name, then where the files went
    [ "$(head -n -1 "$work/stdout")" = "biflect-shape: $(cat "$work/result/summary.txt")" ] ||
        fail "the screen is not summary.txt"
    python3 - "$work/result/summary.csv" <<'PY' || fail "summary.csv against the worked example"
import csv, sys
row = next(csv.DictReader(open(sys.argv[1])))
expected = {"path_constant_in": (55.339746, 5e-7), "sub_vertex_z_in": (6.66463, 5e-6),
            "main_inner_rho_in": (5, 1e-9), "main_inner_z_in": (-20.77936, 5e-6),
            "go_spillover": (0.90670, 5e-6), "go_illumination": (0.99000, 5e-6),
            "go_aperture_efficiency": (0.89763, 5e-6),
            "classical_go_aperture_efficiency": (0.78024, 5e-6),
            "go_directivity_dbi": (48.034, 5e-4), "classical_go_directivity_dbi": (47.426, 5e-4)}
bad = [k for k, (v, tol) in expected.items() if abs(float(row[k]) - v) > tol]
bad += [] if float(row["path_error_in"]) < 1e-7 else ["path_error_in"]
bad += [] if row["remark"] == "" else ["remark"]
sys.exit(", ".join(bad) if bad else 0)
PY
    grep -q "^Verification: 400 rays" "$work/result/summary.txt" || fail "no verification"
    grep -q "^Shaping gains 0.61 dB" "$work/result/summary.txt" || fail "no gain over classical"
    grep -q "^angle_deg,mapping_rho_in,sub_x_in,sub_z_in,sub_slope,main_rho_in,main_z_in,main_slope$" \
        "$work/result/profiles.csv" || fail "profiles.csv header"
    [ "$(head -n 2 "$work/result/main.tic")" = " Gen. Main Dia: 100.000 THMAX:  79.61 k: 1.000 n: 0.097 f: 0.319
 401   1   0" ] || fail "main.tic header"
    check_folder "$work/result" profiles.svg mapping.svg aperture.svg
    ;;
refused)
    # each refused with the usage and one line, status 2, nothing written
    while IFS='|' read -r message args; do
        # shellcheck disable=SC2086
        run $args --out refused
        expect_status 2
        [ "$(tail -n 1 "$work/stderr")" = "biflect-shape: $message" ] ||
            fail "[$args]: $(tail -n 1 "$work/stderr"), expected $message"
        [ -e "$work/refused" ] && fail "[$args] wrote its folder"
    done <<EOT
--sub-diameter: 100 is not below the main reflector's diameter, 100|--diameter 100 --sub-diameter 100 --sub-angle 30 --f-over-d 0.3 --form cassegrain --beamwidth 60 --level -10
--form: "conic" is not one of cassegrain, gregorian|--diameter 100 --sub-diameter 10 --sub-angle 30 --f-over-d 0.3 --form conic --beamwidth 60 --level -10
--aperture: -60 is not an edge level above 0 and up to 40 dB in size, either sign|$example --aperture pedestal:-60
--frequency needs --unit, the unit of the lengths|$example --frequency 10
the ray from the feed at 85 degrees would graze the subreflector|--diameter 100 --sub-diameter 10 --sub-angle 85 --f-over-d 0.2 --form cassegrain --beamwidth 60 --level -10
EOT
    # shellcheck disable=SC2086
    run $example --aperture missing.txt
    expect_status 2
    [ "$(cat "$work/stderr")" = "biflect-shape: missing.txt: No such file or directory" ] ||
        fail "missing law file: $(cat "$work/stderr")"
    run --help
    expect_status 0
    grep -q "^Usage: biflect-shape " "$work/stdout" || fail "--help"
    ;;
*)
    fail "no case $name"
    ;;
esac
exit $failed
