#!/usr/bin/env bash
# Runs biflect-diffraction in a scratch folder for one case of cases.txt.
#   run_diffraction.sh BIFLECT_DIFFRACTION CASE
set -u
exe=$1
name=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../helpers.sh
. "$here/../../helpers.sh"
typical="--diameter 100 --rim-angle 60 --k 1 --sub-centre 10 --feed-position 30 --beamwidth 60 --level -10 --unit in"

header="frequency_ghz,wavelengths_across_subreflector,directivity_go_db,directivity_po_db,diffraction_loss_db,spill_past_subreflector_db,spill_past_main_db,hpbw_go_deg,hpbw_po_deg,first_sidelobe_go_db,first_sidelobe_po_db,peak_cross_polar_db,remark"

case $name in
typical_design)
    # shellcheck disable=SC2086
    run $typical --frequency 10 --angles 0:5:0.01 --out result
    expect_status 0
    # standard error is not a terminal: no bar, a line per frequency
    [ "$(cat "$work/stderr")" = "biflect-diffraction: 10 GHz (1 of 1)" ] ||
        fail "stderr [$(cat "$work/stderr")], expected the frequency's line"
    actual=$(cd "$work/result" && ls | sort | tr '\n' ' ')
    expected="aperture-amplitude.svg aperture-phase.svg aperture.csv index.html pattern.csv pattern.svg summary.csv "
    [ "$actual" = "$expected" ] || fail "files [$actual], expected [$expected]"
    lines "$work/result/summary.csv" 2
    lines "$work/result/pattern.csv" 502
    [ "$(head -n 1 "$work/result/summary.csv")" = "$header" ] || fail "summary.csv header"
    # 10 GHz in inches: 27.7128 / 1.1802855 = 23.480 wavelengths; the directivity without
    # diffraction is biflect's 45.94 dB with the blocked area charged once (+0.347 dB)
    python3 - "$work/result/summary.csv" <<'PY' || fail "summary row of 10 GHz"
import csv, sys
row = next(csv.DictReader(open(sys.argv[1])))
ok = row["frequency_ghz"] == "10" and row["wavelengths_across_subreflector"] == "23.480"
ok = ok and abs(float(row["directivity_go_db"]) - 46.284) < 0.01
ok = ok and -0.30 < float(row["diffraction_loss_db"]) < -0.24
sys.exit(0 if ok else 1)
PY
    [ "$(sed -n 2p "$work/result/pattern.csv" | cut -d, -f1)" = "0.0000" ] || fail "first angle"
    [ "$(tail -n 1 "$work/result/pattern.csv" | cut -d, -f1)" = "5.0000" ] || fail "last angle"
    grep -q "^radius,go_amplitude_db,go_phase_deg," "$work/result/aperture.csv" ||
        fail "aperture.csv header"
    grep -q "biflect prints 45.94 dB" "$work/stdout" || fail "screen lacks biflect's directivity"
    check_folder "$work/result" aperture-amplitude.svg aperture-phase.svg pattern.svg
    ;;
frequency_range)
    # shellcheck disable=SC2086
    run $typical --frequency 5:15:5 --angles 0:2:0.5
    expect_status 0
    [ "$(cat "$work/stderr")" = "biflect-diffraction: 5 GHz (1 of 3)
biflect-diffraction: 10 GHz (2 of 3)
biflect-diffraction: 15 GHz (3 of 3)" ] || fail "stderr [$(cat "$work/stderr")], expected a line per frequency"
    lines "$work/diffraction/summary.csv" 4
    lines "$work/diffraction/pattern.csv" 6
    [ -f "$work/diffraction/diffraction-loss.svg" ] || fail "no diffraction-loss.svg"
    # the loss shrinks in magnitude as the frequency rises
    python3 - "$work/diffraction/summary.csv" <<'PY' || fail "loss does not shrink"
import csv, sys
losses = [float(r["diffraction_loss_db"]) for r in csv.DictReader(open(sys.argv[1]))]
sys.exit(0 if all(a < b < 0 for a, b in zip(losses, losses[1:])) else 1)
PY
    check_folder "$work/diffraction" aperture-amplitude.svg aperture-phase.svg pattern.svg \
        diffraction-loss.svg
    ;;
outside_the_method)
    # 0.01 GHz: 1180 inches a wavelength, the subreflector 27.7128 / 1180.3 = 0.023 of one;
    # 5.01 GHz: 11.763 wavelengths, within the method's range
    # shellcheck disable=SC2086
    run $typical --frequency 0.01:5.01:5 --angles 0:1:0.5 --out part
    expect_status 0
    python3 - "$work/part/summary.csv" <<'PY' || fail "summary rows"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1])))
low, high = rows
ok = low["wavelengths_across_subreflector"] == "0.023" and low["directivity_po_db"] == ""
ok = ok and "outside the method's range" in low["remark"] and high["remark"] == ""
ok = ok and high["wavelengths_across_subreflector"] == "11.763"
sys.exit(0 if ok else 1)
PY
    grep -q "outside the method's range" "$work/stderr" || fail "stderr does not say why"
    grep -qi "nan\|inf" "$work/part/summary.csv" "$work/part/pattern.csv" "$work/part/aperture.csv" &&
        fail "a CSV holds nan or inf"
    # every frequency outside: status 1, the summary says why, no figures
    # shellcheck disable=SC2086
    run $typical --frequency 0.01 --out none
    expect_status 1
    actual=$(cd "$work/none" && ls | sort | tr '\n' ' ')
    [ "$actual" = "index.html summary.csv " ] || fail "files [$actual], expected the summary only"
    grep -q "No frequency gives results within the method's range" "$work/stdout" ||
        fail "screen does not say that nothing is within range"
    ;;
help)
    run --help
    expect_status 0
    head -n 1 "$work/stdout" | grep -q "^Usage: biflect-diffraction " || fail "no usage line"
    grep -q -- "--frequency GHZ" "$work/stdout" || fail "help lacks --frequency"
    [ -s "$work/stderr" ] && fail "unexpected stderr"
    expect_unwritable_help biflect-diffraction
    ;;
version)
    run --version
    expect_status 0
    grep -q "^biflect-diffraction [0-9]" "$work/stdout" || fail "no version line"
    ;;
*)
    row=$(grep -P "^$name\t" "$here/cases.txt")
    [ -n "$row" ] || { echo "no case $name"; exit 1; }
    message=$(printf '%s' "$row" | cut -f2)
    args=$(printf '%b' "$(printf '%s' "$row" | cut -f3 | sed "s/^@/$typical/")")
    printf 'kept\n' >"$work/existing"
    # shellcheck disable=SC2086
    run $args
    expect_status 2
    [ -s "$work/stdout" ] && fail "unexpected stdout: $(cat "$work/stdout")"
    [ "$(wc -l <"$work/stderr")" = 2 ] || fail "stderr is not two lines: $(cat "$work/stderr")"
    head -n 1 "$work/stderr" | grep -q "^Usage: biflect-diffraction " || fail "no usage line first"
    [ "$(sed -n 2p "$work/stderr")" = "biflect-diffraction: $message" ] ||
        fail "stderr [$(sed -n 2p "$work/stderr")], expected [biflect-diffraction: $message]"
    [ "$(ls -A "$work" | tr '\n' ' ')" = "existing stderr stdout " ] ||
        fail "files written: $(ls -A "$work" | tr '\n' ' ')"
    [ "$(cat "$work/existing")" = kept ] || fail "the existing file was changed"
    ;;
esac
exit $failed
