#!/usr/bin/env bash
# biflect-noise end to end, in one test: the typical design at 10 GHz (quick, and large
# enough for its pattern to hold the power it radiates),
# its files and numbers, then command lines refused with the usage, one line and status 2,
# nothing written.
#   run_noise.sh BIFLECT_NOISE
set -u
exe=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../helpers.sh
. "$here/../../helpers.sh"
typical="--diameter 100 --rim-angle 60 --k 1 --sub-centre 10 --feed-position 30 --beamwidth 60 --level -10 --unit in"

# shellcheck disable=SC2086
run $typical --frequency 10 --elevations 0:90:45 --receiver-temperature 50 --feed-loss 0.5 \
    --ground-emissivity 1 --out result
expect_status 0
actual=$(cd "$work/result" && ls | sort | tr '\n' ' ')
expected="index.html noise.csv pattern-sphere.csv pattern-sphere.svg temperatures.svg "
[ "$actual" = "$expected" ] || fail "files [$actual], expected [$expected]"
lines "$work/result/noise.csv" 4
[ "$(head -n 1 "$work/result/noise.csv")" = "elevation_deg,antenna_temperature_k,main_beam_k,feed_spill_k,sub_spill_k,ground_k,sky_k,system_temperature_k,g_over_t_db_per_k,sefd_jy" ] ||
    fail "noise.csv header"
# the parts add up; at the horizon half of every cone about the beam is the black ground
# and half the sky at and just above the horizon; the system as the formula says
python3 - "$work/result/noise.csv" <<'PY' || fail "noise.csv's numbers"
import csv, math, sys
rows = list(csv.DictReader(open(sys.argv[1])))
ok = [r["elevation_deg"] for r in rows] == ["0", "45", "90"]
for r in rows:
    v = {k: float(x) for k, x in r.items()}
    ok = ok and abs(v["main_beam_k"] + v["feed_spill_k"] + v["sub_spill_k"] - v["antenna_temperature_k"]) < 0.003
    ok = ok and abs(v["ground_k"] + v["sky_k"] - v["antenna_temperature_k"]) < 0.003
    loss = 10 ** 0.05
    tsys = v["antenna_temperature_k"] / loss + 290 * (1 - 1 / loss) + 50
    ok = ok and abs(tsys - v["system_temperature_k"]) < 0.003
ok = ok and abs(float(rows[0]["ground_k"]) - 145) < 0.75
ok = ok and float(rows[2]["antenna_temperature_k"]) < float(rows[0]["antenna_temperature_k"])
sys.exit(0 if ok else 1)
PY
# the sphere from 0 to 180 degrees; no cell nan or inf, an empty one explained
python3 - "$work/result/pattern-sphere.csv" <<'PY' || fail "pattern-sphere.csv"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1])))
ok = rows[0]["angle_deg"] == "0.0000" and rows[-1]["angle_deg"] == "180.0000"
for r in rows:
    cells = [v for k, v in r.items() if k != "remark"]
    ok = ok and not any(c.lower() in ("nan", "inf", "-inf") for c in cells)
    ok = ok and (all(cells) or r["remark"] != "")
sys.exit(0 if ok else 1)
PY
svg_text "$work/result/temperatures.svg" "System temperature against elevation at 10 GHz" ||
    fail "temperatures.svg's title"
check_folder "$work/result" temperatures.svg pattern-sphere.svg

# refused command lines: "message<TAB>arguments", @ for the typical design
while IFS=$'\t' read -r message args; do
    args=${args/#@/$typical}
    rm -rf "${work:?}"/* && printf 'kept\n' >"$work/existing"
    # shellcheck disable=SC2086
    run $args
    expect_status 2
    [ -s "$work/stdout" ] && fail "unexpected stdout: $(cat "$work/stdout")"
    head -n 1 "$work/stderr" | grep -q "^Usage: biflect-noise " || fail "no usage line first: $message"
    [ "$(sed -n 2p "$work/stderr")" = "biflect-noise: $message" ] ||
        fail "stderr [$(sed -n 2p "$work/stderr")], expected [biflect-noise: $message]"
    [ "$(ls -A "$work" | tr '\n' ' ')" = "existing stderr stdout " ] ||
        fail "files written: $(ls -A "$work" | tr '\n' ' ')"
done <<'CASES'
--elevations: 95 is not an elevation from 0 to 90 degrees	@ --frequency 10 --elevations 0:95:5
--receiver-temperature: -5 is not a temperature from 0 to 100000 K	@ --frequency 10 --receiver-temperature -5
--zenith-opacity: 40 is not an opacity from 0 to 36 nepers (beyond, the sky is opaque to rounding)	@ --frequency 10 --zenith-opacity 40
--zenith-opacity: -0.1 is not an opacity from 0 to 36 nepers (beyond, the sky is opaque to rounding)	@ --frequency 10 --zenith-opacity -0.1
--ground-emissivity: 1.5 is not an emissivity from 0 to 1	@ --frequency 10 --ground-emissivity 1.5
--feed-loss: -1 is not a loss from 0 to 30 dB	@ --frequency 10 --feed-loss -1
--feed-loss: -3 is not a temperature from 0 to 100000 K	@ --frequency 10 --feed-loss 1:-3
--frequency: "5:10:5" is not a number	@ --frequency 5:10:5
--frequency needs --unit, the unit of the lengths	--diameter 100 --rim-angle 60 --k 1 --sub-centre 10 --feed-position 30 --beamwidth 60 --level -10 --frequency 10
CASES

# feed files refused as biflect-diffraction refuses them (the same reader): one line naming
# the file and what is wrong, status 2, nothing written
place="--diameter 100 --rim-angle 60 --k 1 --sub-centre 10 --feed-position 30 --unit in --frequency 10"
while IFS='|' read -r file text message; do
    rm -rf "${work:?}"/*
    [ -n "$text" ] && printf '%b' "$text" >"$work/$file"
    # shellcheck disable=SC2086
    run $place --feed-pattern "$file" --out result
    expect_status 2
    [ "$(cat "$work/stderr")" = "biflect-noise: $message" ] ||
        fail "stderr [$(cat "$work/stderr")], expected [biflect-noise: $message]"
    [ -e "$work/result" ] && fail "$file: the folder was made"
done <<'CASES'
horn.txt|0 0 0\n40 -12 -12\n20 -3 -3\n|horn.txt:3: angle 20 out of order: after 40
horn.txt|0 0 0\n10 -1 -1\n20 -3 -3\n|horn.txt:3: the table ends at 20 degrees, short of the subreflector's edge at 32.2 degrees
absent.txt||absent.txt: No such file or directory
/dev/zero||/dev/zero: larger than 4 MiB
CASES
exit $failed
